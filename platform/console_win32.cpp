#include <windows.h>

#include "common/run_error.h"
#include "platform/console.h"
#include "platform/terminal_codes.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

// How standard error takes clearing, cursor and colours: not at all (a file
// or a pipe), as the VT sequences of POSIX terminals, or through the
// console API where the console refuses virtual-terminal mode.
enum class Control { kNone, kVirtualTerminal, kConsoleApi };

struct Console {
  HANDLE handle = nullptr;
  Control control = Control::kNone;
  DWORD mode = 0;    // as found at start-up
  WORD colours = 0;  // as found at start-up
};

const Console& TheConsole() {
  static const Console console = [] {
    Console found;
    found.handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (found.handle == nullptr || found.handle == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(found.handle, &mode)) {
      return found;
    }
    found.mode = mode;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(found.handle, &info)) found.colours = info.wAttributes;
    // Tried once here; each sequence switches the mode on and back off, so
    // that the console is left as it was found.
    const DWORD terminalMode = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if (SetConsoleMode(found.handle, terminalMode)) {
      SetConsoleMode(found.handle, mode);
      found.control = Control::kVirtualTerminal;
    } else {
      found.control = Control::kConsoleApi;
    }
    return found;
  }();
  return console;
}

void WriteControl(const Console& console, const Text<32>& sequence) {
  SetConsoleMode(console.handle,
                 console.mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  WriteAll(console.handle, sequence.Data(), sequence.Length());
  SetConsoleMode(console.handle, console.mode);
}

bool Window(const Console& console, CONSOLE_SCREEN_BUFFER_INFO& info) {
  return GetConsoleScreenBufferInfo(console.handle, &info) != 0;
}

SHORT Clamp(int value, SHORT low, SHORT high) {
  return static_cast<SHORT>(value < low ? low : value > high ? high : value);
}

}  // namespace

const char kConsoleLineEnd[] = "\r\n";

// A missing standard handle becomes NUL, inheritable, so that the started
// programs find one there too. Windows sends no signal for a pipe whose
// reader has gone: the write itself fails, and that is reported as a write
// error.
void SetUpConsole() {
  const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (DWORD kind : kinds) {
    HANDLE handle = GetStdHandle(kind);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE null =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(kind, null);
  }
}

void ClearConsole() {
  const Console& console = TheConsole();
  if (console.control == Control::kVirtualTerminal) return WriteControl(console, terminal::Clear());
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console.control != Control::kConsoleApi || !Window(console, info)) return;
  // The visible window, as the VT sequence clears it.
  const SMALL_RECT& window = info.srWindow;
  DWORD width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    COORD start = {window.Left, row};
    DWORD done = 0;
    FillConsoleOutputCharacterA(console.handle, ' ', width, start, &done);
    FillConsoleOutputAttribute(console.handle, info.wAttributes, width, start, &done);
  }
  SetConsoleCursorPosition(console.handle, COORD{window.Left, window.Top});
}

void PlaceCursor(int column, int row) {
  const Console& console = TheConsole();
  if (console.control == Control::kVirtualTerminal) {
    return WriteControl(console, terminal::PlaceCursor(column, row));
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console.control != Control::kConsoleApi || !Window(console, info)) return;
  const SMALL_RECT& window = info.srWindow;
  COORD place = {Clamp(window.Left + column - 1, window.Left, window.Right),
                 Clamp(window.Top + row - 1, window.Top, window.Bottom)};
  SetConsoleCursorPosition(console.handle, place);
}

void SetConsoleColours(int foreground, int background) {
  const Console& console = TheConsole();
  if (console.control == Control::kVirtualTerminal) {
    return WriteControl(console, terminal::SetColours(foreground, background));
  }
  // The console's attributes are the text palette itself.
  if (console.control == Control::kConsoleApi) {
    SetConsoleTextAttribute(console.handle,
                            static_cast<WORD>((foreground & 15) | (background & 7) << 4));
  }
}

void RestoreConsoleColours() {
  const Console& console = TheConsole();
  if (console.control == Control::kVirtualTerminal)
    return WriteControl(console, terminal::RestoreColours());
  if (console.control == Control::kConsoleApi)
    SetConsoleTextAttribute(console.handle, console.colours);
}

void WriteConsoleLine(const char* text, std::size_t length) {
  ConsoleLineText line(text, length < kLongestConsoleLine ? length : kLongestConsoleLine);
  line.Append(kConsoleLineEnd);
  // The console is best effort: a closed standard error must not end a run.
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), line.Data(), line.Length());
}

int WriteStandardOutput(const char* data, std::size_t length) {
  return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), data, length);
}

}  // namespace platform
