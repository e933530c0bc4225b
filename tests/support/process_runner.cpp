/*
 * Gives the tests their file helpers: UTF-8 path conversion, a self-deleting temporary directory,
 * whole-file reading and writing, and permission changes. The other functions take paths as UTF-8
 * strings and pass them through PathOf before they touch the file system. Failed reads and writes
 * throw, while RemoveTree ignores errors so that destructors can call it.
 */
#include "tests/support/process_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) {
  // A path built from char8_t is taken as UTF-8; from plain char, Windows would use the code page.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TemporaryDirectory::TemporaryDirectory() {
  static std::atomic<unsigned> made{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::ostringstream name;
    name << "rankvold-test-" << std::hex << stamp << '-' << made++;
    fs::path candidate = fs::temp_directory_path() / name.str();
    // Returns false when the directory already exists, so one made by another process is not
    // adopted and the next number is tried.
    if (fs::create_directory(candidate)) {
      path_ = Utf8Of(candidate);
      return;
    }
  }
  throw std::runtime_error("no temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() { RemoveTree(path_); }

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(PathOf(path), ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Windows refuses to delete read-only files, so write permission is added first.
    // symlink_status looks at the link itself, so a link's target outside the tree keeps its mode.
    if (it->symlink_status(ignored).type() == fs::file_type::regular) {
      fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(PathOf(path), ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open as well as a failed write.
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  // Binary, so CR LF reaches the comparison unchanged on Windows.
  std::ifstream file(PathOf(path), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string CopyRunnableByAll(const std::string& path, const TemporaryDirectory& dir) {
  constexpr fs::perms kRunnable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
  // The mode is 0755; the directory needs it too, since other users must pass through it to reach
  // the copy.
  fs::permissions(PathOf(dir.path()), kRunnable);
  std::string copy = dir / fs::path(PathOf(path)).filename().string();
  WriteFile(copy, ReadFile(path));
  // Set after writing, because a newly written file has no execute permission.
  fs::permissions(PathOf(copy), kRunnable);
  return copy;
}

std::string ReadFileIfAny(const std::string& path) {
  // A link whose target is gone counts as existing here, so ReadFile throws for it.
  return FileExists(path) ? ReadFile(path) : std::string();
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(PathOf(path), ignored));
}

std::vector<std::string> ListTree(const std::string& directory) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(PathOf(directory))) {
    // The generic form has "/" between parts on Windows too: an entry GAME1\A.DAT is listed as
    // GAME1/A.DAT.
    std::u8string relative = fs::relative(entry.path(), PathOf(directory)).generic_u8string();
    entries.emplace_back(relative.begin(), relative.end());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

void SetReadOnly(const std::string& path, bool readOnly) {
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Other permission bits stay. Giving back adds all three write bits, not the earlier mode: on
  // POSIX 0644 becomes 0444 and then 0666.
  fs::permissions(PathOf(path), kWrite,
                  readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

bool IsReadOnly(const std::string& path) {
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (fs::status(PathOf(path)).permissions() & kWrite) == fs::perms::none;
}

std::string ShellWords(const std::string& program) {
  std::string words;
  for (const std::string& word : StartWords(program)) {
    if (!words.empty()) words += ' ';
    words += '\'';
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    for (char c : word) words += c == '\'' ? std::string("'\\''") : std::string(1, c);
    words += '\'';
  }
  return words;
}
