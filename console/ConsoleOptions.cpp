#include "console/ConsoleOptions.h"

#include <cstdint>
#include <optional>

#include "core/Paths.h"
#include "core/Text.h"

namespace core {

namespace {

const OptionInfo* FindLong(std::wstring_view name) {
  for (const auto& option : OptionTable()) {
    if (name == option.longName) return &option;
  }
  return nullptr;
}

bool TakesValue(const OptionInfo& option) { return option.value != nullptr; }

const OptionInfo* FindShort(wchar_t name) {
  for (const auto& option : OptionTable()) {
    if (option.shortName != 0 && option.shortName == name) return &option;
  }
  return nullptr;
}

// A whole number from decimal digits only, at most `limit`.
std::optional<std::uint64_t> WholeNumber(std::wstring_view text, std::uint64_t limit) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    if (value > limit) return std::nullopt;
  }
  return value;
}

// Seconds as "2", "0.5" or "1.25" (to the millisecond), at most kMaxWait.
std::optional<std::chrono::milliseconds> Seconds(std::wstring_view text) {
  const size_t dot = text.find(L'.');
  const std::wstring_view whole = text.substr(0, dot);
  std::wstring_view fraction = dot == std::wstring_view::npos ? std::wstring_view() : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (dot != std::wstring_view::npos && fraction.empty()) return std::nullopt;
  const auto secs = whole.empty() ? std::optional<std::uint64_t>(0) : WholeNumber(whole, kMaxWait.count());
  if (!secs) return std::nullopt;
  std::chrono::milliseconds wait = std::chrono::seconds(*secs);
  if (!fraction.empty()) {
    // Digits past the millisecond are checked but do not count.
    for (wchar_t c : fraction) {
      if (c < L'0' || c > L'9') return std::nullopt;
    }
    constexpr size_t kMillisecondDigits = 3;
    std::chrono::milliseconds digit = std::chrono::milliseconds(100);
    for (size_t i = 0; i < fraction.size() && i < kMillisecondDigits; ++i, digit /= 10) wait += (fraction[i] - L'0') * digit;
  }
  if (wait > kMaxWait) return std::nullopt;
  return wait;
}

std::optional<ReportFormat> FormatByExtension(std::wstring_view path) {
  const size_t dot = path.find_last_of(L".\\/:");
  if (dot == std::wstring_view::npos || path[dot] != L'.') return std::nullopt;
  const std::wstring_view ext = path.substr(dot + 1);
  if (SameText(ext, L"csv")) return ReportFormat::Csv;
  if (SameText(ext, L"json")) return ReportFormat::Json;
  return std::nullopt;
}

ParsedCommand Error(std::wstring text) {
  ParsedCommand result;
  result.kind = ParsedCommand::Kind::UsageError;
  result.error = std::move(text);
  return result;
}

std::wstring Name(const OptionInfo& option) { return std::wstring(L"--") + option.longName; }

// Applies one option; an error text when its value is not acceptable.
std::optional<std::wstring> Apply(const OptionInfo& option, const std::wstring& value, ConsoleOptions& o,
                                  ParsedCommand::Kind& kind) {
  switch (option.id) {
    case OptionId::Overwrite: o.overwrite = true; break;
    case OptionId::Update:
    case OptionId::Verify:
    case OptionId::Remove: {
      const Verb verb = option.id == OptionId::Update ? Verb::Update : option.id == OptionId::Verify ? Verb::Verify : Verb::Remove;
      if (o.verb != Verb::Copy && o.verb != verb) return std::wstring(L"give only one of --update, --verify and --remove");
      o.verb = verb;
      break;
    }
    case OptionId::Force: o.force = true; break;
    case OptionId::Into:
      // Only a path that stays below each target: anything else would copy elsewhere or fail
      // every folder alike.
      if (!SubPathSegments(value)) {
        return Name(option) + L" takes a relative path that stays below each folder, such as AppData\\Roaming\\Vendor, not '" +
               value + L"'";
      }
      o.into = value;
      break;
    case OptionId::Create: o.createSubPath = true; break;
    case OptionId::Exclude:
      if (value.empty()) return Name(option) + L" needs a name pattern";
      o.exclude.push_back(value);
      break;
    case OptionId::Include:
      if (value.empty()) return Name(option) + L" needs a name pattern";
      o.include.push_back(value);
      break;
    case OptionId::Profiles: break;  // added after the other patterns, see ParseCommandLine
    case OptionId::ProfileList: o.profileList = true; break;
    case OptionId::FollowLinks: o.followLinks = true; break;
    case OptionId::DryRun: o.dryRun = true; break;
    case OptionId::From:
      if (value.empty()) return Name(option) + L" needs a file name (or - for standard input)";
      o.fromLists.push_back(value);
      break;
    case OptionId::Jobs: {
      const auto n = WholeNumber(value, kMaxJobs);
      if (!n || *n == 0) return Name(option) + L" takes a number from 1 to " + std::to_wstring(kMaxJobs) + L", not '" + value + L"'";
      o.jobs = static_cast<unsigned>(*n);
      break;
    }
    case OptionId::Retry: {
      const auto n = WholeNumber(value, kMaxRetries);
      if (!n) return Name(option) + L" takes a number of retries from 0 to " + std::to_wstring(kMaxRetries) + L", not '" + value + L"'";
      o.retries = static_cast<unsigned>(*n);
      break;
    }
    case OptionId::Wait: {
      const auto ms = Seconds(value);
      if (!ms) {
        return Name(option) + L" takes seconds from 0 to " + std::to_wstring(kMaxWait.count()) + L" (such as 2 or 0.5), not '" +
               value + L"'";
      }
      o.wait = *ms;
      break;
    }
    case OptionId::Report: {
      const auto format = FormatByExtension(value);
      if (!format) return Name(option) + L" needs a file ending in .csv or .json, not '" + value + L"'";
      o.report = value;
      o.reportFormat = *format;
      break;
    }
    case OptionId::Log:
      if (value.empty()) return Name(option) + L" needs a file name";
      o.log = value;
      break;
    case OptionId::Json: o.json = true; break;
    case OptionId::Quiet: o.quiet = true; break;
    case OptionId::Version: kind = ParsedCommand::Kind::Version; break;
    case OptionId::Help: kind = ParsedCommand::Kind::Help; break;
  }
  return std::nullopt;
}

}  // namespace

const std::vector<OptionInfo>& OptionTable() {
  static const std::vector<OptionInfo> table = {
      {L'o', L"overwrite", nullptr, L"replace existing copies (safely); without it they are kept", OptionId::Overwrite,
       nullptr},
      {L'u', L"update", nullptr,
       L"like --overwrite, but a copy identical to FILE is left untouched (\"current\")", OptionId::Update, nullptr},
      {0, L"verify", nullptr,
       L"change nothing: report each copy as \"current\" (identical to FILE), \"differs\" or \"missing\"",
       OptionId::Verify, nullptr},
      {0, L"remove", nullptr,
       L"delete each copy that is identical to FILE (\"removed\"); another file under its name is left "
       L"(\"differs\")",
       OptionId::Remove, nullptr},
      {0, L"force", nullptr,
       L"with -o or -u also replace read-only, hidden and system copies; with --remove also delete those, and "
       L"files that differ",
       OptionId::Force, nullptr},
      {L'i', L"into", L"SUBPATH",
       L"copy into SUBPATH below each target folder, e.g. AppData\\Roaming\\Vendor (a relative path that stays "
       L"below it)",
       OptionId::Into, nullptr},
      {0, L"create", nullptr, L"create SUBPATH where it is missing (else: \"sub-path missing\")", OptionId::Create,
       nullptr},
      {L'x', L"exclude", L"PATTERN",
       L"skip folders whose name matches PATTERN (* and ?, any case); may be given more than once",
       OptionId::Exclude, nullptr},
      {0, L"include", L"PATTERN",
       L"work only on folders whose name matches PATTERN (* and ?, any case); may be given more than once; "
       L"--exclude still applies",
       OptionId::Include, nullptr},
      {0, L"profiles", nullptr, L"also skip Default, Default User, Public, All Users and defaultuser*",
       OptionId::Profiles, nullptr},
      {0, L"profile-list", nullptr,
       L"also copy into each user profile folder that this machine's registry lists (not those of the system's own "
       L"accounts); START is then optional",
       OptionId::ProfileList, nullptr},
      {0, L"follow-links", nullptr, L"also copy into subfolders that are links (junctions, symbolic links)",
       OptionId::FollowLinks, nullptr},
      {L'n', L"dry-run", nullptr,
       L"report what would happen and change nothing; ends with the exit code the real run would end with",
       OptionId::DryRun, nullptr},
      {0, L"from", L"FILE",
       L"read more START folders from FILE, one per line (- is standard input); blank lines and lines starting "
       L"with # are ignored",
       OptionId::From, nullptr},
      {L'j', L"jobs", L"N",
       L"work on N folders at once (default " + std::to_wstring(kDefaultJobs) + L", at most " +
           std::to_wstring(kMaxJobs) + L")",
       OptionId::Jobs, nullptr},
      {0, L"retry", L"N", L"retry a copy that fails because a file is in use N times (default 0)", OptionId::Retry,
       nullptr},
      {0, L"wait", L"SECONDS", L"... SECONDS apart (default 0, e.g. 2 or 0.5)", OptionId::Wait, nullptr},
      {0, L"report", L"FILE", L"write every outcome to FILE: CSV or JSON by its extension", OptionId::Report, nullptr},
      {0, L"log", L"FILE",
       L"append a readable record of the run to FILE (UTF-8): start time, command line, every outcome, summary",
       OptionId::Log, nullptr},
      {0, L"json", nullptr, L"print outcomes as JSON lines instead of text", OptionId::Json, nullptr},
      {L'q', L"quiet", nullptr,
       L"print only failures (with --verify also copies that differ or are missing) and the summary", OptionId::Quiet,
       nullptr},
      {L'V', L"version", nullptr, L"print the version", OptionId::Version, nullptr},
      {L'h', L"help", nullptr, L"print this help", OptionId::Help, L"/?"},
  };
  return table;
}

const std::vector<std::wstring>& SpecialProfileNames() {
  // Windows leaves defaultuser0, defaultuser100000 and the like behind its setup.
  static const std::vector<std::wstring> names = {L"Default", L"Default User", L"Public", L"All Users",
                                                  L"defaultuser*"};
  return names;
}

ParsedCommand ParseCommandLine(const std::vector<std::wstring>& args) {
  ParsedCommand result;
  ConsoleOptions& o = result.options;
  std::vector<std::wstring> operands;
  bool profiles = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (optionsEnded || arg.size() < 2 || (arg[0] != L'-' && arg != L"/?")) {
      operands.push_back(arg);
      continue;
    }
    if (arg == L"--") {
      optionsEnded = true;
      continue;
    }
    if (arg == L"/?" || arg == L"-?") return ParsedCommand{ParsedCommand::Kind::Help, {}, {}};

    // The options named by this argument, each with its value.
    std::vector<std::pair<const OptionInfo*, std::wstring>> named;
    if (arg[1] == L'-') {
      const size_t eq = arg.find(L'=');
      const std::wstring name = arg.substr(2, eq == std::wstring::npos ? std::wstring::npos : eq - 2);
      const OptionInfo* option = FindLong(name);
      if (!option) return Error(L"unknown option '--" + name + L"'");
      if (!TakesValue(*option) && eq != std::wstring::npos) return Error(Name(*option) + L" takes no value");
      std::wstring value;
      if (TakesValue(*option)) {
        if (eq != std::wstring::npos) {
          value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return Error(Name(*option) + L" needs a value");
        }
      }
      named.emplace_back(option, value);
    } else {
      for (size_t k = 1; k < arg.size(); ++k) {
        const OptionInfo* option = FindShort(arg[k]);
        if (!option) return Error(L"unknown option '-" + std::wstring(1, arg[k]) + L"'");
        std::wstring value;
        if (TakesValue(*option)) {
          if (k + 1 < arg.size()) {
            value = arg.substr(k + 1);
          } else if (i + 1 < args.size()) {
            value = args[++i];
          } else {
            return Error(std::wstring(L"-") + option->shortName + L" needs a value");
          }
          named.emplace_back(option, value);
          break;
        }
        named.emplace_back(option, value);
      }
    }
    for (const auto& [option, value] : named) {
      if (option->id == OptionId::Profiles) profiles = true;
      if (auto problem = Apply(*option, value, o, result.kind)) return Error(*problem);
      // Help and version answer at once, whatever else the line holds.
      if (result.kind != ParsedCommand::Kind::Run) return ParsedCommand{result.kind, {}, {}};
    }
  }
  if (operands.empty()) return Error(L"no FILE given");
  o.file = operands.front();
  if (o.file.empty()) return Error(L"the FILE name is empty");
  o.starts.assign(operands.begin() + 1, operands.end());
  for (const auto& start : o.starts) {
    if (start.empty()) return Error(L"a START folder name is empty");
  }
  if (o.starts.empty() && o.fromLists.empty() && !o.profileList) return Error(L"no START folder given");
  if ((o.verb == Verb::Verify || o.verb == Verb::Remove) && o.overwrite) {
    return Error(std::wstring(L"--overwrite does not go with ") + (o.verb == Verb::Verify ? L"--verify" : L"--remove"));
  }
  if ((o.verb == Verb::Verify || o.verb == Verb::Remove) && o.createSubPath) {
    return Error(std::wstring(L"--create does not go with ") + (o.verb == Verb::Verify ? L"--verify" : L"--remove"));
  }
  if (o.force && !o.overwrite && o.verb != Verb::Update && o.verb != Verb::Remove) {
    return Error(L"--force goes with --overwrite, --update or --remove");
  }
  if (o.verb == Verb::Update) o.overwrite = true;
  if (profiles) o.exclude.insert(o.exclude.end(), SpecialProfileNames().begin(), SpecialProfileNames().end());
  return result;
}

}  // namespace core
