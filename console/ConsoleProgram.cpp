#include "console/ConsoleProgram.h"

#include <windows.h>

#include <new>

#include "console/ConsoleUsage.h"
#include "console/StartList.h"
#include "console/StartListSource.h"
#include "console/StopSignal.h"
#include "console/SystemMessage.h"
#include "console/Utf8.h"
#include "engine/CopyRun.h"
#include "platform/FileSystem.h"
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

// What the copy goes into: the user profiles (each a target itself, with the entries that name
// no folder as failures of their own) and the start folders.
struct ConsoleProgram::Targets {
  std::vector<engine::TargetFolder> profiles;
  std::vector<core::OutcomeRecord> unreadableProfiles;
  std::vector<std::wstring> starts;
};

int ConsoleProgram::Run() {
  core::ParsedCommand command = core::ParseCommandLine(args_);
  switch (command.kind) {
    case core::ParsedCommand::Kind::Help: return ShowHelp();
    case core::ParsedCommand::Kind::Version: return ShowVersion();
    case core::ParsedCommand::Kind::UsageError: return UsageError(command.error);
    case core::ParsedCommand::Kind::Run: break;
  }
  options_ = std::move(command.options);
  tally_ = core::RunTally(options_.verb);
  return Copy();
}

int ConsoleProgram::ShowHelp() {
  const std::wstring usage = core::UsageText();
  for (size_t begin = 0, end; begin < usage.size(); begin = end + 1) {
    end = usage.find(L'\n', begin);
    if (end == std::wstring::npos) end = usage.size();
    out_.WriteLine(std::wstring_view(usage).substr(begin, end - begin));
  }
  return core::kExitDone;
}

int ConsoleProgram::ShowVersion() {
  out_.WriteLine(std::wstring(L"fanlet ") + FANLET_VERSION);
  return core::kExitDone;
}

int ConsoleProgram::UsageError(const std::wstring& text) {
  err_.WriteLine(L"fanlet: " + text);
  err_.WriteLine(L"Try 'fanlet --help' for more.");
  return core::kExitUsage;
}

int ConsoleProgram::Copy() {
  started_ = std::chrono::steady_clock::now();
  try {
    engine::CopyRun run(EngineOptions(options_, beforeCopy_));
    // From here Ctrl+C, Ctrl+Break and the console being closed stop the run instead of ending
    // the program: the copies in hand finish or roll back, and what was done is told.
    StopSignal stop([&run] { run.RequestStop(); });

    // Everything that can make the command unusable is checked before the first copy.
    Targets targets;
    std::optional<std::wstring> problem = ReadStarts(targets);
    if (!problem) problem = ReadProfiles(targets);
    if (!problem) problem = CheckFile(run);
    if (!problem) problem = OpenRecords();
    if (problem) return Refuse(*problem);

    if (!run.StopRequested()) CopyInto(run, targets);
    return Finish(run.StopRequested());
  } catch (...) {
    return BreakOff(std::current_exception());
  }
}

std::optional<std::wstring> ConsoleProgram::ReadStarts(Targets& targets) const {
  targets.starts = options_.starts;
  for (const auto& list : options_.fromLists) {
    const StartListSource source = StartListSource::Read(list);
    if (source.error != 0) return L"cannot read the list of start folders '" + list + L"'" + Because(source.error);
    for (auto& line : core::StartListLines(source.bytes)) targets.starts.push_back(std::move(line));
  }
  if (targets.starts.empty() && !options_.profileList) return L"no START folder given (the --from list holds none)";
  return std::nullopt;
}

std::optional<std::wstring> ConsoleProgram::ReadProfiles(Targets& targets) const {
  if (!options_.profileList) return std::nullopt;
  platform::ProfileList list = platform::ProfileList::Read();
  if (list.error != 0) {
    return std::wstring(L"cannot read the list of user profiles '") + platform::ProfileList::KeyName() + L"'" +
           Because(list.error);
  }
  for (auto& entry : list.entries) {
    if (entry.problem.empty()) {
      targets.profiles.push_back({entry.key, entry.folder});
    } else {
      targets.unreadableProfiles.push_back(
          {entry.key, entry.key, {}, core::CopyOutcome::Failed, ERROR_INVALID_DATA, entry.problem});
    }
  }
  return std::nullopt;
}

// A chosen file still held by another program (being written, scanned) fails every copy alike:
// the run waits for it as --retry asks, as for a copy in use.
std::optional<std::wstring> ConsoleProgram::CheckFile(engine::CopyRun& run) const {
  if (platform::DirectoryExists(options_.file)) {
    return L"FILE '" + options_.file + L"' is a folder; give the file to copy";
  }
  const std::uint32_t error = run.CheckSource();
  // Stopped while waiting: a stopped run, not an unusable command.
  if (error != 0 && !run.StopRequested()) return L"cannot read FILE '" + options_.file + L"'" + Because(error);
  return std::nullopt;
}

// The log and the report are opened before the first copy, so that one that cannot be written
// is known before anything is done.
std::optional<std::wstring> ConsoleProgram::OpenRecords() {
  if (!options_.log.empty()) {
    log_.emplace(options_.log);
    if (const std::uint32_t error = log_->Begin(::GetCommandLineW()); error != 0) {
      log_.reset();
      return L"cannot write the log '" + options_.log + L"'" + Because(error);
    }
  }
  if (options_.reportFormat != core::ReportFormat::None) {
    report_.emplace(options_.report, options_.reportFormat);
    if (const std::uint32_t error = report_->Open(); error != 0) {
      report_.reset();
      return L"cannot write the report '" + options_.report + L"'" + Because(error);
    }
  }
  return std::nullopt;
}

// An error that makes the command unusable; once the log is open, it holds it too.
int ConsoleProgram::Refuse(const std::wstring& text) {
  if (log_) {
    log_->Line(L"fanlet: " + text);
    log_->Finish(core::kExitUsage);
    log_.reset();
  }
  return UsageError(text);
}

void ConsoleProgram::CopyInto(engine::CopyRun& run, const Targets& targets) {
  for (const auto& record : targets.unreadableProfiles) Take(record);
  run.Run(targets.profiles, targets.starts, [this](const engine::FolderResult& result) {
    Take({result.start, result.folder, result.destination, result.outcome, result.error,
          result.error != 0 ? SystemMessage(result.error) : std::wstring()});
  });
}

// One outcome: counted, added to the report and the log, and shown (with --quiet only a failure).
void ConsoleProgram::Take(const core::OutcomeRecord& record) {
  tally_.Add(record.outcome);
  if (report_) report_->Add(record);
  if (log_) log_->Line(record.TextLine());
  if (!options_.quiet || core::IsFailure(record.outcome, options_.verb)) {
    progress_.Clear();
    out_.WriteLine(options_.json ? record.JsonLine() : record.TextLine());
  }
  progress_.Update(tally_.Progress());
}

// The summary, then the report and the log finished; the exit code.
int ConsoleProgram::Finish(bool stopped) {
  progress_.Clear();
  out_.Flush();
  const std::wstring summary = tally_.Summary(SecondsSoFar(), options_.dryRun, stopped);
  SummaryStream().WriteLine(summary);
  if (log_) log_->Line(summary);
  int code = tally_.ExitCodeFor(stopped);
  if (report_) {
    const std::uint32_t error = report_->Finish();
    report_.reset();
    if (error != 0) {
      const std::wstring text = Incomplete(L"report", options_.report, error, code);
      if (log_) log_->Line(text);
    }
  }
  if (log_) {
    const std::uint32_t error = log_->Finish(code);
    log_.reset();
    if (error != 0) Incomplete(L"log", options_.log, error, code);
  }
  return code;
}

// Says that a record could not be finished: a run otherwise done ends as one with failures.
std::wstring ConsoleProgram::Incomplete(const wchar_t* what, const std::wstring& path, std::uint32_t error, int& code) {
  out_.Flush();
  const std::wstring text = std::wstring(L"fanlet: the ") + what + L" '" + path + L"' is incomplete" + Because(error);
  err_.WriteLine(text);
  if (code == core::kExitDone) code = core::kExitFailures;
  return text;
}

// Whatever broke the run off: the copies in hand were finished or rolled back by the engine;
// what was done is told, and the files are finished with it.
int ConsoleProgram::BreakOff(const std::exception_ptr& caught) {
  try {
    progress_.Clear();
    out_.Flush();
    const std::wstring summary = tally_.Summary(SecondsSoFar(), options_.dryRun, false);
    SummaryStream().WriteLine(summary);
    const std::wstring text = L"fanlet: unexpected error, the run broke off: " + ExceptionText(caught);
    out_.Flush();
    err_.WriteLine(text);
    if (report_) report_->Finish();
    if (log_) {
      log_->Line(summary);
      log_->Line(text);
      log_->Finish(core::kExitUnexpected);
    }
  } catch (...) {
    // Even telling it failed (no memory left): the exit code still says it.
  }
  return core::kExitUnexpected;
}

double ConsoleProgram::SecondsSoFar() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

}  // namespace console
