#include "console/ConsoleProgram.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "console/ConsoleStream.h"
#include "console/ProgressLine.h"
#include "console/ReportFile.h"
#include "console/StartListSource.h"
#include "console/StopSignal.h"
#include "console/SystemMessage.h"
#include "core/ConsoleOptions.h"
#include "core/ConsoleUsage.h"
#include "core/RunTally.h"
#include "core/StartList.h"
#include "engine/CopyRun.h"

#ifndef FANLET_VERSION
#define FANLET_VERSION L"?"
#endif

namespace console {

namespace {

core::CopyOutcome ToCore(engine::Outcome outcome) {
  switch (outcome) {
    case engine::Outcome::Copied: return core::CopyOutcome::Copied;
    case engine::Outcome::Replaced: return core::CopyOutcome::Replaced;
    case engine::Outcome::Kept: return core::CopyOutcome::Kept;
    case engine::Outcome::SameFile: return core::CopyOutcome::SameFile;
    case engine::Outcome::SkippedHidden: return core::CopyOutcome::SkippedHidden;
    case engine::Outcome::SkippedSystem: return core::CopyOutcome::SkippedSystem;
    case engine::Outcome::SkippedLink: return core::CopyOutcome::SkippedLink;
    case engine::Outcome::Excluded: return core::CopyOutcome::Excluded;
    case engine::Outcome::SubPathMissing: return core::CopyOutcome::SubPathMissing;
    case engine::Outcome::Duplicate: return core::CopyOutcome::Duplicate;
    case engine::Outcome::Failed: return core::CopyOutcome::Failed;
    case engine::Outcome::Unlisted: return core::CopyOutcome::Unlisted;
  }
  return core::CopyOutcome::Failed;
}

engine::CopyOptions EngineOptions(const core::ConsoleOptions& o) {
  engine::CopyOptions e;
  e.file = o.file;
  e.overwrite = o.overwrite;
  e.subPath = o.into;
  e.createSubPath = o.createSubPath;
  e.exclude = o.exclude;
  e.followLinks = o.followLinks;
  e.dryRun = o.dryRun;
  e.jobs = o.jobs;
  e.retries = o.retries;
  e.retryWait = o.wait;
  return e;
}

// " (Access is denied.)" or "" for an error the platform has no text for.
std::wstring Because(std::uint32_t error) {
  const std::wstring message = SystemMessage(error);
  return message.empty() ? L" (error " + std::to_wstring(error) + L")" : L": " + message;
}

bool IsInUse(std::uint32_t error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// False when a stop came first.
bool WaitUnlessStopped(std::chrono::milliseconds wait, const StopSignal& stop) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!stop.Raised()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    ::Sleep(static_cast<DWORD>(std::min<long long>(left.count(), 20)));
  }
  return false;
}

}  // namespace

int ConsoleProgram::Run() {
  ConsoleStream out(STD_OUTPUT_HANDLE);
  ConsoleStream err(STD_ERROR_HANDLE);
  auto usageError = [&](const std::wstring& text) {
    err.WriteLine(L"fanlet: " + text);
    err.WriteLine(L"Try 'fanlet --help' for more.");
    return static_cast<int>(core::kExitUsage);
  };

  const core::ParsedCommand command = core::ParseCommandLine(args_);
  switch (command.kind) {
    case core::ParsedCommand::Kind::Help:
    {
      const std::wstring usage = core::UsageText();
      for (size_t begin = 0, end; begin < usage.size(); begin = end + 1) {
        end = usage.find(L'\n', begin);
        if (end == std::wstring::npos) end = usage.size();
        out.WriteLine(std::wstring_view(usage).substr(begin, end - begin));
      }
      return core::kExitDone;
    }
    case core::ParsedCommand::Kind::Version:
      out.WriteLine(std::wstring(L"fanlet ") + FANLET_VERSION);
      return core::kExitDone;
    case core::ParsedCommand::Kind::UsageError:
      return usageError(command.error);
    case core::ParsedCommand::Kind::Run:
      break;
  }
  const core::ConsoleOptions& options = command.options;

  // The run is made again while the chosen file is in use (it is opened once per run).
  auto run = std::make_unique<engine::CopyRun>(EngineOptions(options));
  std::atomic<engine::CopyRun*> current{run.get()};
  std::vector<std::unique_ptr<engine::CopyRun>> retired;  // kept while the signal handler may hold one
  StopSignal stop([&current] { current.load()->RequestStop(); });
  const auto started = std::chrono::steady_clock::now();

  // Everything that can make the command unusable is checked before the first copy.
  std::vector<std::wstring> starts = options.starts;
  for (const auto& list : options.fromLists) {
    const StartListSource source = StartListSource::Read(list);
    if (source.error != 0) {
      return usageError(L"cannot read the list of start folders '" + list + L"'" + Because(source.error));
    }
    for (auto& line : core::StartListLines(source.bytes)) starts.push_back(std::move(line));
  }
  if (starts.empty()) return usageError(L"no START folder given (the --from list holds none)");

  const DWORD attributes = ::GetFileAttributesW(options.file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return usageError(L"FILE '" + options.file + L"' is a folder; give the file to copy");
  }
  // A chosen file still held by another program (being written, scanned) fails every copy alike:
  // with --retry it is waited for like a copy in use.
  std::uint32_t sourceError = run->CheckSource();
  for (unsigned attempt = 0; IsInUse(sourceError) && attempt < options.retries && !stop.Raised(); ++attempt) {
    if (!WaitUnlessStopped(options.wait, stop)) break;
    auto next = std::make_unique<engine::CopyRun>(EngineOptions(options));
    current.store(next.get());
    std::swap(run, next);
    retired.push_back(std::move(next));
    if (stop.Raised()) run->RequestStop();  // the signal may have reached the old one
    sourceError = run->CheckSource();
  }
  if (sourceError != 0 && !stop.Raised()) {
    return usageError(L"cannot read FILE '" + options.file + L"'" + Because(sourceError));
  }

  std::optional<ReportFile> report;
  if (options.reportFormat != core::ReportFormat::None) {
    report.emplace(options.report, options.reportFormat);
    if (const std::uint32_t error = report->Open(); error != 0) {
      return usageError(L"cannot write the report '" + options.report + L"'" + Because(error));
    }
  }

  core::RunTally tally;
  ProgressLine progress(err);
  auto sink = [&](const engine::FolderResult& result) {
    core::OutcomeRecord record{result.start, result.folder, result.destination, ToCore(result.outcome),
                               result.error, result.error != 0 ? SystemMessage(result.error) : std::wstring()};
    tally.Add(record.outcome);
    if (report) report->Add(record);
    if (!options.quiet || core::IsFailure(record.outcome)) {
      progress.Clear();
      out.WriteLine(options.json ? record.JsonLine() : record.TextLine());
    }
    progress.Update(tally.Progress());
  };
  if (!stop.Raised()) run->Run(starts, sink);

  const bool stopped = stop.Raised() || run->StopRequested();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  progress.Clear();
  // With --json, standard output holds only JSON lines; the summary goes beside it.
  ConsoleStream& summaryStream = options.json ? err : out;
  out.Flush();
  summaryStream.WriteLine(tally.Summary(seconds, options.dryRun, stopped));
  int code = tally.ExitCodeFor(stopped);
  if (report) {
    if (const std::uint32_t error = report->Finish(); error != 0) {
      out.Flush();
      err.WriteLine(L"fanlet: the report '" + options.report + L"' is incomplete" + Because(error));
      if (code == core::kExitDone) code = core::kExitFailures;
    }
  }
  return code;
}

}  // namespace console
