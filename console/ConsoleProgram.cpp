#include "console/ConsoleProgram.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "console/ConsoleStream.h"
#include "console/ProgressLine.h"
#include "console/ReportFile.h"
#include "console/RunLog.h"
#include "console/StartListSource.h"
#include "console/StopSignal.h"
#include "console/SystemMessage.h"
#include "core/ConsoleOptions.h"
#include "core/ConsoleUsage.h"
#include "core/RunTally.h"
#include "core/StartList.h"
#include "core/Utf8.h"
#include "engine/CopyRun.h"
#include "platform/ProfileList.h"

#ifndef FANLET_VERSION
#define FANLET_VERSION L"?"
#endif

namespace console {

namespace {

engine::CopyOptions EngineOptions(const core::ConsoleOptions& o,
                                  const std::function<void(const std::wstring&)>& beforeCopy) {
  engine::CopyOptions e;
  e.file = o.file;
  e.verb = o.verb;
  e.overwrite = o.overwrite;
  e.force = o.force;
  e.subPath = o.into;
  e.createSubPath = o.createSubPath;
  e.include = o.include;
  e.exclude = o.exclude;
  e.followLinks = o.followLinks;
  e.dryRun = o.dryRun;
  e.jobs = o.jobs;
  e.retries = o.retries;
  e.retryWait = o.wait;
  e.beforeCopy = beforeCopy;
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

// What an exception that broke the run off says, in words.
std::wstring ExceptionText(const std::exception_ptr& caught) {
  try {
    std::rethrow_exception(caught);
  } catch (const std::bad_alloc&) {
    return L"out of memory";
  } catch (const std::exception& e) {
    return core::FromUtf8(e.what());
  } catch (...) {
  }
  return L"an error of unknown kind";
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

  // Declared before anything can break the run off, so that they are finished on every way out.
  std::optional<RunLog> log;
  std::optional<ReportFile> report;
  core::RunTally tally(options.verb);
  ProgressLine progress(err);
  const auto started = std::chrono::steady_clock::now();
  auto secondsSoFar = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  // With --json, standard output holds only JSON lines; the summary goes beside it.
  ConsoleStream& summaryStream = options.json ? err : out;
  // An error that makes the command unusable; once the log is open, it holds it too.
  auto refuse = [&](const std::wstring& text) {
    if (log) {
      log->Line(L"fanlet: " + text);
      log->Finish(core::kExitUsage);
    }
    return usageError(text);
  };

  try {
    // The run is made again while the chosen file is in use (it is opened once per run).
    auto run = std::make_unique<engine::CopyRun>(EngineOptions(options, beforeCopy_));
    std::atomic<engine::CopyRun*> current{run.get()};
    std::vector<std::unique_ptr<engine::CopyRun>> retired;  // kept while the signal handler may hold one
    StopSignal stop([&current] { current.load()->RequestStop(); });

    // Everything that can make the command unusable is checked before the first copy.
    std::vector<std::wstring> starts = options.starts;
    for (const auto& list : options.fromLists) {
      const StartListSource source = StartListSource::Read(list);
      if (source.error != 0) {
        return refuse(L"cannot read the list of start folders '" + list + L"'" + Because(source.error));
      }
      for (auto& line : core::StartListLines(source.bytes)) starts.push_back(std::move(line));
    }
    if (starts.empty() && !options.profileList) return refuse(L"no START folder given (the --from list holds none)");

    // The user profiles are targets themselves; an entry that names no folder is a failure of its own.
    std::vector<engine::TargetFolder> profiles;
    std::vector<core::OutcomeRecord> unreadableProfiles;
    if (options.profileList) {
      platform::ProfileList list = platform::ProfileList::Read();
      if (list.error != 0) {
        return refuse(std::wstring(L"cannot read the list of user profiles '") + platform::ProfileList::KeyName() + L"'" +
                      Because(list.error));
      }
      for (auto& entry : list.entries) {
        if (entry.problem.empty()) {
          profiles.push_back({entry.key, entry.folder});
        } else {
          unreadableProfiles.push_back(
              {entry.key, entry.key, {}, core::CopyOutcome::Failed, ERROR_INVALID_DATA, entry.problem});
        }
      }
    }

    const DWORD attributes = ::GetFileAttributesW(options.file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return refuse(L"FILE '" + options.file + L"' is a folder; give the file to copy");
    }
    // A chosen file still held by another program (being written, scanned) fails every copy alike:
    // with --retry it is waited for like a copy in use.
    std::uint32_t sourceError = run->CheckSource();
    for (unsigned attempt = 0; IsInUse(sourceError) && attempt < options.retries && !stop.Raised(); ++attempt) {
      if (!WaitUnlessStopped(options.wait, stop)) break;
      auto next = std::make_unique<engine::CopyRun>(EngineOptions(options, beforeCopy_));
      current.store(next.get());
      std::swap(run, next);
      retired.push_back(std::move(next));
      if (stop.Raised()) run->RequestStop();  // the signal may have reached the old one
      sourceError = run->CheckSource();
    }
    if (sourceError != 0 && !stop.Raised()) {
      return refuse(L"cannot read FILE '" + options.file + L"'" + Because(sourceError));
    }

    if (!options.log.empty()) {
      log.emplace(options.log);
      if (const std::uint32_t error = log->Begin(::GetCommandLineW()); error != 0) {
        log.reset();
        return refuse(L"cannot write the log '" + options.log + L"'" + Because(error));
      }
    }
    if (options.reportFormat != core::ReportFormat::None) {
      report.emplace(options.report, options.reportFormat);
      if (const std::uint32_t error = report->Open(); error != 0) {
        report.reset();
        return refuse(L"cannot write the report '" + options.report + L"'" + Because(error));
      }
    }

    auto take = [&](const core::OutcomeRecord& record) {
      tally.Add(record.outcome);
      if (report) report->Add(record);
      if (log) log->Line(record.TextLine());
      if (!options.quiet || core::IsFailure(record.outcome, options.verb)) {
        progress.Clear();
        out.WriteLine(options.json ? record.JsonLine() : record.TextLine());
      }
      progress.Update(tally.Progress());
    };
    auto sink = [&](const engine::FolderResult& result) {
      take({result.start, result.folder, result.destination, result.outcome, result.error,
            result.error != 0 ? SystemMessage(result.error) : std::wstring()});
    };
    if (!stop.Raised()) {
      for (const auto& record : unreadableProfiles) take(record);
      run->Run(profiles, starts, sink);
    }

    const bool stopped = stop.Raised() || run->StopRequested();
    progress.Clear();
    out.Flush();
    const std::wstring summary = tally.Summary(secondsSoFar(), options.dryRun, stopped);
    summaryStream.WriteLine(summary);
    if (log) log->Line(summary);
    int code = tally.ExitCodeFor(stopped);
    auto incomplete = [&](const wchar_t* what, const std::wstring& path, std::uint32_t error) {
      out.Flush();
      const std::wstring text = std::wstring(L"fanlet: the ") + what + L" '" + path + L"' is incomplete" + Because(error);
      err.WriteLine(text);
      if (code == core::kExitDone) code = core::kExitFailures;
      return text;
    };
    if (report) {
      const std::uint32_t error = report->Finish();
      report.reset();
      if (error != 0) {
        const std::wstring text = incomplete(L"report", options.report, error);
        if (log) log->Line(text);
      }
    }
    if (log) {
      const std::uint32_t error = log->Finish(code);
      log.reset();
      if (error != 0) incomplete(L"log", options.log, error);
    }
    return code;
  } catch (...) {
    // Whatever broke the run off: the copies in hand were finished or rolled back by the engine;
    // what was done is told, and the files are finished with it.
    const std::exception_ptr caught = std::current_exception();
    try {
      progress.Clear();
      out.Flush();
      summaryStream.WriteLine(tally.Summary(secondsSoFar(), options.dryRun, false));
      const std::wstring text = L"fanlet: unexpected error, the run broke off: " + ExceptionText(caught);
      out.Flush();
      err.WriteLine(text);
      if (report) report->Finish();
      if (log) {
        log->Line(tally.Summary(secondsSoFar(), options.dryRun, false));
        log->Line(text);
        log->Finish(core::kExitUnexpected);
      }
    } catch (...) {
      // Even telling it failed (no memory left): the exit code still says it.
    }
    return core::kExitUnexpected;
  }
}

}  // namespace console
