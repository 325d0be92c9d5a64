#pragma once
// The --report file: every outcome of the run, as CSV (UTF-8 with its mark, which spreadsheet
// programs need to read names outside the code page; CR LF line ends) or as a JSON array of
// the objects that --json prints.
#include <cstdint>
#include <string>

#include "console/ConsoleOptions.h"
#include "console/OutcomeRecord.h"
#include "console/Utf8File.h"

namespace console {

class ReportFile {
 public:
  ReportFile(std::wstring path, core::ReportFormat format) : path_(std::move(path)), format_(format) {}
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Creates (or empties) the file and writes its head; 0 or the platform's error code.
  std::uint32_t Open();
  void Add(const core::OutcomeRecord& record);
  // Writes the rest and closes the file; 0, or the first error met on the way.
  std::uint32_t Finish();

 private:
  std::wstring path_;
  core::ReportFormat format_;
  Utf8File file_;
  bool first_ = true;
};

}  // namespace console
