#include "console/OutcomeRecord.h"

#include <algorithm>

#include "console/CsvText.h"
#include "console/JsonText.h"

namespace core {

namespace {
// The longest outcome texts ("skipped (hidden)", "sub-path missing") and a blank.
constexpr size_t kOutcomeColumn = 17;
}  // namespace

std::wstring OutcomeRecord::TextLine() const {
  std::wstring line(OutcomeText(outcome));
  line.resize(std::max(line.size() + 1, kOutcomeColumn), L' ');
  line += destination.empty() ? folder : destination;
  if (error != 0) {
    line += L": ";
    if (!message.empty()) line += message + L" ";
    line += L"(error " + std::to_wstring(error) + L")";
  }
  return line;
}

std::wstring OutcomeRecord::JsonLine() const {
  return L"{\"start\":" + JsonString(start) + L",\"folder\":" + JsonString(folder) + L",\"destination\":" +
         JsonString(destination) + L",\"outcome\":" + JsonString(OutcomeText(outcome)) +
         L",\"error\":" + std::to_wstring(error) + L",\"message\":" + JsonString(message) + L"}";
}

std::wstring OutcomeRecord::CsvRow() const {
  return CsvField(start) + L"," + CsvField(folder) + L"," + CsvField(destination) + L"," +
         CsvField(OutcomeText(outcome)) + L"," + std::to_wstring(error) + L"," + CsvField(message);
}

std::wstring OutcomeRecord::CsvHeader() { return L"start,folder,destination,outcome,error,message"; }

}  // namespace core
