#include "console/ReportFile.h"

#include <windows.h>

#include "core/Utf8.h"

namespace console {

std::uint32_t ReportFile::Open() {
  file_.reset(::CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) return error_ = ::GetLastError();
  if (format_ == core::ReportFormat::Csv) {
    pending_ = "\xEF\xBB\xBF";
    Put(core::OutcomeRecord::CsvHeader() + L"\r\n");
  } else {
    Put(L"[");
  }
  return 0;
}

void ReportFile::Add(const core::OutcomeRecord& record) {
  if (format_ == core::ReportFormat::Csv) {
    Put(record.CsvRow() + L"\r\n");
  } else {
    Put((first_ ? L"\r\n" : L",\r\n") + record.JsonLine());
  }
  first_ = false;
}

std::uint32_t ReportFile::Finish() {
  if (!file_) return error_;
  if (format_ == core::ReportFormat::Json) Put(first_ ? L"]\r\n" : L"\r\n]\r\n");
  Drain();
  if (error_ == 0 && !::FlushFileBuffers(file_.get())) error_ = ::GetLastError();
  file_.reset();
  return error_;
}

void ReportFile::Put(const std::wstring& text) {
  pending_ += core::ToUtf8(text);
  if (pending_.size() >= 64 * 1024) Drain();
}

void ReportFile::Drain() {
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
}

}  // namespace console
