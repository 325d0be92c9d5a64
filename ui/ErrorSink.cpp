#include "ui/ErrorSink.h"

namespace ui {

namespace {
// The program's windows live on one thread, and so does the sink that reports their errors.
ErrorSink*& Installed() {
  static ErrorSink* sink = nullptr;
  return sink;
}
}  // namespace

ErrorSink::ErrorSink(std::function<void()> report) : report_(std::move(report)), previous_(Installed()) {
  Installed() = this;
}

ErrorSink::~ErrorSink() { Installed() = previous_; }

void ErrorSink::ReportCurrent() {
  if (ErrorSink* sink = Installed(); sink && sink->report_) sink->report_();
}

}  // namespace ui
