#pragma once
// One line of the console program's output or report: what happened to one entry, in the forms
// it is written in.
#include <cstdint>
#include <string>

#include "core/CopyOutcome.h"

namespace core {

struct OutcomeRecord {
  std::wstring start;        // the start folder as given
  std::wstring folder;       // the subfolder (for Unlisted: the start folder)
  std::wstring destination;  // the copy's path; empty where none applies
  CopyOutcome outcome = CopyOutcome::Failed;
  std::uint32_t error = 0;   // the platform's code for Failed and Unlisted
  std::wstring message;      // the platform's text for it

  // "failed            C:\Users\anna\f.txt: Access denied. (error 5)": the outcome in a column
  // of its own, then the destination (the folder where there is none), then the error if any.
  std::wstring TextLine() const;
  // {"start":...,"folder":...,"destination":...,"outcome":"copied","error":0,"message":""}
  std::wstring JsonLine() const;
  // The CSV row, fields in the order of CsvHeader, without line end.
  std::wstring CsvRow() const;
  static std::wstring CsvHeader();
};

}  // namespace core
