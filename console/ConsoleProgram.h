#pragma once
// The console program's body: reads the command line, runs the copy and reports every outcome,
// the summary and the exit code.
#include <string>
#include <vector>

namespace console {

class ConsoleProgram {
 public:
  // The arguments without the program's name.
  explicit ConsoleProgram(std::vector<std::wstring> args) : args_(std::move(args)) {}
  // The exit code (see core::ExitCode).
  int Run();

 private:
  std::vector<std::wstring> args_;
};

}  // namespace console
