// Length-counted text of at most N single-byte characters. Every way of
// putting characters in cuts what does not fit, so no caller can overrun it,
// and remembers that it did (Cut), so that a path is never used cut. It
// lives wholly inside its owner: no heap.
#pragma once

#include <cstddef>
#include <cstring>

template <std::size_t N>
class Text {
  static_assert(N >= 1 && N <= 8192, "Text capacity out of range");

 public:
  static constexpr std::size_t kCapacity = N;

  // Only the characters in use are ever written or copied: texts are made
  // and copied often, and most are short.
  Text() { data_[0] = '\0'; }
  Text(const char* s) : Text() { Append(s, std::strlen(s)); }  // NOLINT: literals convert
  Text(const char* s, std::size_t n) : Text() { Append(s, n); }
  Text(const Text& other) : Text() {
    Append(other.Data(), other.Length());
    cut_ = other.cut_;
  }
  template <std::size_t M>
  Text(const Text<M>& other) : Text() {  // NOLINT: shorter and longer texts convert, cutting
    Append(other.Data(), other.Length() < M ? other.Length() : M);
    cut_ = cut_ || other.Cut();
  }
  Text& operator=(const Text& other) {
    if (&other != this) {
      Clear();
      Append(other.Data(), other.Length());
      cut_ = other.cut_;
    }
    return *this;
  }

  Text& operator=(const char* s) {
    Clear();
    Append(s, std::strlen(s));
    return *this;
  }
  template <std::size_t M>
  Text& operator=(const Text<M>& other) {
    if (static_cast<const void*>(&other) == static_cast<const void*>(this)) return *this;
    Clear();
    Append(other.Data(), other.Length() < M ? other.Length() : M);
    cut_ = cut_ || other.Cut();
    return *this;
  }

  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  // Whether characters were ever left out for want of room.
  bool Cut() const { return cut_; }
  const char* Data() const { return data_; }
  // Always NUL-terminated, for the operating system's path calls.
  const char* CStr() const { return data_; }
  // Zero-based, unlike the 1-based positions of Substring.
  unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(data_[i]); }

  void Clear() {
    length_ = 0;
    data_[0] = '\0';
    cut_ = false;
  }
  Text& Append(char c) {
    if (length_ < N) {
      data_[length_++] = c;
      data_[length_] = '\0';
    } else {
      cut_ = true;
    }
    return *this;
  }
  Text& Append(const char* s, std::size_t n) {
    if (n > N - length_) {
      n = N - length_;
      cut_ = true;
    }
    std::memcpy(data_ + length_, s, n);
    length_ += n;
    data_[length_] = '\0';
    return *this;
  }
  Text& Append(const char* s) { return Append(s, std::strlen(s)); }
  template <std::size_t M>
  Text& Append(const Text<M>& t) {
    if (t.Cut()) cut_ = true;
    return Append(t.Data(), t.Length() < M ? t.Length() : M);
  }
  Text& AppendRepeated(char c, std::size_t count) {
    for (std::size_t i = 0; i < count && length_ < N; ++i) Append(c);
    return *this;
  }

  template <typename T>
  Text& operator+=(const T& t) {
    return Append(t);
  }

  bool Equals(const char* s, std::size_t n) const {
    return n == length_ && std::memcmp(data_, s, n) == 0;
  }
  bool operator==(const char* s) const { return Equals(s, std::strlen(s)); }
  template <std::size_t M>
  bool operator==(const Text<M>& t) const {
    return Equals(t.Data(), t.Length());
  }

 private:
  std::size_t length_ = 0;
  bool cut_ = false;
  char data_[N + 1];
};

// The texts of the game's own files and boards are at most 255 characters.
using LineText = Text<255>;
// A path as long as the systems take one (PATH_MAX less its NUL). A path
// that does not fit is never used cut: it fails as a name too long.
using PathText = Text<4095>;

// The characters of `text` from 1-based position `start` on, at most `count`
// of them. A start below 1 counts as 1, a count below 0 as 0.
template <std::size_t N>
Text<N> Substring(const Text<N>& text, long start, long count) {
  if (start < 1) start = 1;
  if (count < 0) count = 0;
  const auto length = static_cast<long>(text.Length());
  if (start > length) return Text<N>();
  long available = length - start + 1;
  if (count > available) count = available;
  return Text<N>(text.Data() + (start - 1), static_cast<std::size_t>(count));
}
