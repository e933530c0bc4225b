#include "platform/account.h"

namespace platform {

// Windows starts every program as the launcher's own user.
int AccountFor(const PathText&, const PathText&, Account& account) {
  account.own = true;
  return 0;
}

}  // namespace platform
