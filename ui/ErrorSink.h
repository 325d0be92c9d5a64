#pragma once
// Where an error goes that reached the framework from a handler (a window procedure, an observer,
// an event) and may not pass on: to the report that the program body installs for as long as this
// object lives (the default error box), or nowhere when none is installed. The window base knows
// nothing of who shows the error.
#include <functional>

namespace ui {

class ErrorSink {
 public:
  // Installs `report` in place of the sink installed before, which is put back at the end.
  explicit ErrorSink(std::function<void()> report);
  ~ErrorSink();
  ErrorSink(const ErrorSink&) = delete;
  ErrorSink& operator=(const ErrorSink&) = delete;

  // Inside a catch block: hands the exception being handled to the installed report.
  static void ReportCurrent();

 private:
  std::function<void()> report_;
  ErrorSink* previous_;
};

}  // namespace ui
