#include "console/ReportFile.h"

namespace console {

std::uint32_t ReportFile::Open() {
  if (const std::uint32_t error = file_.Open(path_, Utf8File::Mode::Replace)) return error;
  if (format_ == core::ReportFormat::Csv) {
    file_.PutBytes("\xEF\xBB\xBF");
    file_.Put(core::OutcomeRecord::CsvHeader() + L"\r\n");
  } else {
    file_.Put(L"[");
  }
  return 0;
}

void ReportFile::Add(const core::OutcomeRecord& record) {
  if (format_ == core::ReportFormat::Csv) {
    file_.Put(record.CsvRow() + L"\r\n");
  } else {
    file_.Put((first_ ? L"\r\n" : L",\r\n") + record.JsonLine());
  }
  first_ = false;
}

std::uint32_t ReportFile::Finish() {
  if (format_ == core::ReportFormat::Json) file_.Put(first_ ? L"]\r\n" : L"\r\n]\r\n");
  return file_.Close();
}

}  // namespace console
