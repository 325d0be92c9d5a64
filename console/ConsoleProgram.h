#pragma once
// The console program's body: reads the command line, runs the copy and reports every outcome,
// the summary and the exit code.
#include <functional>
#include <string>
#include <vector>

namespace console {

class ConsoleProgram {
 public:
  // The arguments without the program's name. `beforeCopy` sees every destination just before
  // it is written and may throw (the engine's seam; tests make a run break off with it).
  explicit ConsoleProgram(std::vector<std::wstring> args,
                          std::function<void(const std::wstring& destination)> beforeCopy = {})
      : args_(std::move(args)), beforeCopy_(std::move(beforeCopy)) {}
  // The exit code (see core::ExitCode).
  int Run();

 private:
  std::vector<std::wstring> args_;
  std::function<void(const std::wstring& destination)> beforeCopy_;
};

}  // namespace console
