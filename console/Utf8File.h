#pragma once
// A file that the program writes text to as UTF-8, gathered and written in blocks. The first
// error met is kept, and later writes are dropped, so that the caller asks once, at the end.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Unique.h"

namespace console {

class Utf8File {
 public:
  enum class Mode {
    Replace,  // created, or emptied when it exists
    Append,   // created when missing; what it holds stays, and text goes after it
  };

  Utf8File() = default;
  Utf8File(const Utf8File&) = delete;
  Utf8File& operator=(const Utf8File&) = delete;

  // 0 or the platform's error code.
  std::uint32_t Open(const std::wstring& path, Mode mode);
  // Whether the file held nothing when it was opened.
  bool WasEmpty() const { return wasEmpty_; }
  void Put(std::wstring_view text);
  void PutBytes(std::string_view bytes);
  // Writes what is gathered; the first error met so far, or 0.
  std::uint32_t Flush();
  // Writes the rest, makes it durable and closes the file; the first error met, or 0.
  std::uint32_t Close();

 private:
  platform::UniqueFile file_;
  std::string pending_;
  bool wasEmpty_ = true;
  std::uint32_t error_ = 0;
};

}  // namespace console
