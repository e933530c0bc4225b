// The stand-in for CPLAYER.EXE and HOST.EXE on Windows. It appends to
// starts.log, in the directory that DOOR_NOTES names, the line
//   PATH in CWD: [WORD] [WORD]...
// with PATH the program name of its command line. The computer player reads
// its command tail as DOS programs do, split at blanks and tabs; every other
// program takes its arguments as the C run-time splits them (the host's one
// argument, its directory). The raw command line goes to commandlines.log.
// Then it does what NAME.behaviour there says, one "key value"
// a line: "mark FILE" makes FILE, "wait FILE" waits for it (10 s at most),
// "probe FILE" writes its error mode into FILE, "handles FILE" what its
// standard handles are, "errorlog FILE" copies FILE to Error.Log in the
// folder its last argument names (as a host leaves its game's log),
// "remove NAME" deletes NAME in its current folder, "killed 1" ends it as
// a crash would, "exit N" gives its exit code.
// windows.h first: shellapi.h needs what it defines.
#include <windows.h>

#include <shellapi.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                  0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes,
                      nullptr, nullptr);
  return text;
}

std::wstring FileName(const std::wstring& path) {
  std::size_t end = path.find_last_of(L"\\/");
  return end == std::wstring::npos ? path : path.substr(end + 1);
}

// "none" for a missing handle, else what kind of file it is.
std::string KindOf(DWORD standard) {
  HANDLE handle = GetStdHandle(standard);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return "none";
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      return "char";
    case FILE_TYPE_DISK:
      return "disk";
    case FILE_TYPE_PIPE:
      return "pipe";
    default:
      return "unknown";
  }
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Append(const std::wstring& path, const std::string& line) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::app);
  out << line << "\n";
}

// The command tail: what follows the program name and its one blank.
std::wstring Tail(const std::wstring& line) {
  std::size_t at = 0;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    if (line[at] == L'"') quoted = !quoted;
    if (!quoted && (line[at] == L' ' || line[at] == L'\t')) break;
  }
  return at < line.size() ? line.substr(at + 1) : std::wstring();
}

}  // namespace

int main() {
  wchar_t module[32768];
  DWORD length = GetModuleFileNameW(nullptr, module, 32768);
  std::wstring self(module, length);
  wchar_t notes[32768];
  DWORD notesLength = GetEnvironmentVariableW(L"DOOR_NOTES", notes, 32768);
  std::wstring outside(notes, notesLength < 32768 ? notesLength : 0);
  std::wstring line = GetCommandLineW();
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(line.c_str(), &count);

  std::wstring name = FileName(self);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  std::string record = (count > 0 ? Utf8(arguments[0]) : std::string());
  wchar_t directory[32768];
  DWORD directoryLength = GetCurrentDirectoryW(32768, directory);
  record += " in " + Utf8(std::wstring(directory, directoryLength)) + ":";
  if (name == L"CPLAYER.EXE") {
    std::wstring word;
    for (wchar_t c : Tail(line) + L' ') {
      if (c != L' ' && c != L'\t') {
        word += c;
      } else if (!word.empty()) {
        record += " [" + Utf8(word) + "]";
        word.clear();
      }
    }
  } else {
    for (int i = 1; i < count; ++i) record += " [" + Utf8(arguments[i]) + "]";
  }
  Append(outside + L"\\starts.log", record);
  Append(outside + L"\\commandlines.log", Utf8(line));

  int exitCode = 0;
  std::wifstream behaviour(std::filesystem::path(outside + L"\\" + FileName(self) + L".behaviour"));
  std::wstring key;
  std::wstring value;
  while (behaviour >> key >> value) {
    std::wstring file = outside + L"\\" + value;
    if (key == L"mark") {
      Append(file, "");
    } else if (key == L"wait") {
      for (int i = 0; i < 200 && !Exists(file); ++i) Sleep(50);
    } else if (key == L"probe") {
      Append(file, "error mode " + std::to_string(GetErrorMode()));
    } else if (key == L"handles") {
      Append(file, "handles " + KindOf(STD_INPUT_HANDLE) + " " + KindOf(STD_OUTPUT_HANDLE) + " " +
                       KindOf(STD_ERROR_HANDLE));
    } else if (key == L"errorlog") {
      if (count > 1) {
        std::wstring log = std::wstring(arguments[count - 1]) + L"\\Error.Log";
        CopyFileW(file.c_str(), log.c_str(), FALSE);
      }
    } else if (key == L"remove") {
      DeleteFileW(value.c_str());
    } else if (key == L"killed") {
      // As the system ends a program that crashed.
      TerminateProcess(GetCurrentProcess(), 0xC0000005);
    } else if (key == L"exit") {
      exitCode = std::stoi(value);
    }
  }
  return exitCode;
}
