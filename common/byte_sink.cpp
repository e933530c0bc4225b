/*
 * Gathers bytes and sends them on only when more arrive at a full buffer, so the last ones wait
 * for a call to Flush.
 */
#include "common/byte_sink.h"

int BufferedSink::Flush() {
  int error = used_ == 0 ? 0 : Send(buffer_, used_);
  // Emptied even when Send fails: those bytes are not sent again.
  used_ = 0;
  return error;
}

int BufferedSink::Take(const char* data, std::size_t length) {
  while (length > 0) {
    if (used_ == sizeof buffer_) {
      int error = Flush();
      if (error != 0) return error;
    }
    std::size_t part = sizeof buffer_ - used_ < length ? sizeof buffer_ - used_ : length;
    std::memcpy(buffer_ + used_, data, part);
    used_ += part;
    data += part;
    length -= part;
  }
  return 0;
}
