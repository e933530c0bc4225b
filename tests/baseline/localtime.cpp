// The yardstick for dailyhost: glibc's localtime reads the time zone into
// the heap on its own, once.
#include <ctime>

int main() {
  std::time_t now = std::time(nullptr);
  return std::localtime(&now) == nullptr ? 1 : 0;
}
