#pragma once
// The console program's body: reads the command line, runs the copy and reports every outcome,
// the summary and the exit code.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/ConsoleOptions.h"
#include "console/ConsoleStream.h"
#include "console/OutcomeRecord.h"
#include "console/ProgressLine.h"
#include "console/ReportFile.h"
#include "console/RunLog.h"
#include "console/RunTally.h"

namespace engine {
class CopyRun;
}

namespace console {

class ConsoleProgram {
 public:
  // The arguments without the program's name. `beforeCopy` sees every destination just before
  // it is written and may throw (the engine's seam; tests make a run break off with it).
  explicit ConsoleProgram(std::vector<std::wstring> args,
                          std::function<void(const std::wstring& destination)> beforeCopy = {})
      : args_(std::move(args)), beforeCopy_(std::move(beforeCopy)) {}
  ConsoleProgram(const ConsoleProgram&) = delete;
  ConsoleProgram& operator=(const ConsoleProgram&) = delete;
  // Once; the exit code (see core::ExitCode).
  int Run();

 private:
  struct Targets;

  int ShowHelp();
  int ShowVersion();
  int UsageError(const std::wstring& text);
  int Copy();
  // Each of these gives what makes the command unusable, or nothing.
  std::optional<std::wstring> ReadStarts(Targets& targets) const;
  std::optional<std::wstring> ReadProfiles(Targets& targets) const;
  std::optional<std::wstring> CheckFile(engine::CopyRun& run) const;
  std::optional<std::wstring> OpenRecords();
  int Refuse(const std::wstring& text);
  void CopyInto(engine::CopyRun& run, const Targets& targets);
  void Take(const core::OutcomeRecord& record);
  int Finish(bool stopped);
  std::wstring Incomplete(const wchar_t* what, const std::wstring& path, std::uint32_t error, int& code);
  int BreakOff(const std::exception_ptr& caught);
  ConsoleStream& SummaryStream() { return options_.json ? err_ : out_; }
  double SecondsSoFar() const;

  std::vector<std::wstring> args_;
  std::function<void(const std::wstring& destination)> beforeCopy_;
  core::ConsoleOptions options_;
  ConsoleStream out_{STD_OUTPUT_HANDLE};
  ConsoleStream err_{STD_ERROR_HANDLE};
  ProgressLine progress_{err_};
  core::RunTally tally_;
  std::optional<RunLog> log_;
  std::optional<ReportFile> report_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace console
