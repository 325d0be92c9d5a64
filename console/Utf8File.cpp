#include "console/Utf8File.h"

#include <windows.h>

#include <algorithm>

#include "console/Utf8.h"

namespace console {

namespace {
constexpr size_t kBlock = 64 * 1024;
}  // namespace

std::uint32_t Utf8File::Open(const std::wstring& path, Mode mode) {
  // Appending asks only for appending: whatever the file holds cannot be overwritten.
  const DWORD access = mode == Mode::Append ? FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE : GENERIC_WRITE;
  file_.reset(::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr,
                            mode == Mode::Append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) return error_ = ::GetLastError();
  LARGE_INTEGER size{};
  if (mode == Mode::Append) {
    if (!::GetFileSizeEx(file_.get(), &size)) {
      error_ = ::GetLastError();
      file_.reset();
      return error_;
    }
  }
  wasEmpty_ = size.QuadPart == 0;
  return 0;
}

void Utf8File::Put(std::wstring_view text) { PutBytes(core::ToUtf8(text)); }

void Utf8File::PutBytes(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kBlock) Flush();
}

std::uint32_t Utf8File::Flush() {
  std::string_view rest(pending_);
  while (!rest.empty() && error_ == 0 && file_) {
    DWORD written = 0;
    if (!::WriteFile(file_.get(), rest.data(), static_cast<DWORD>(std::min<size_t>(rest.size(), 1 << 20)), &written,
                     nullptr)) {
      error_ = ::GetLastError();
    } else if (written == 0) {
      error_ = ERROR_WRITE_FAULT;
    }
    rest.remove_prefix(written);
  }
  pending_.clear();
  return error_;
}

std::uint32_t Utf8File::Close() {
  if (!file_) return error_;
  Flush();
  if (error_ == 0 && !::FlushFileBuffers(file_.get())) error_ = ::GetLastError();
  file_.reset();
  return error_;
}

}  // namespace console
