#include "core/ConsoleOptions.h"

#include <cstdint>
#include <optional>

#include "core/Text.h"

namespace core {

namespace {

enum class Id { Overwrite, Into, Create, Exclude, Profiles, FollowLinks, DryRun, From, Jobs, Retry, Wait, Report,
                Json, Quiet, Version, Help };

struct OptionInfo {
  wchar_t shortName;  // 0: long form only
  const wchar_t* longName;
  bool takesValue;
  Id id;
};

constexpr OptionInfo kOptions[] = {
    {L'o', L"overwrite", false, Id::Overwrite},   {L'i', L"into", true, Id::Into},
    {0, L"create", false, Id::Create},            {L'x', L"exclude", true, Id::Exclude},
    {0, L"profiles", false, Id::Profiles},        {0, L"follow-links", false, Id::FollowLinks},
    {L'n', L"dry-run", false, Id::DryRun},        {0, L"from", true, Id::From},
    {L'j', L"jobs", true, Id::Jobs},              {0, L"retry", true, Id::Retry},
    {0, L"wait", true, Id::Wait},                 {0, L"report", true, Id::Report},
    {0, L"json", false, Id::Json},                {L'q', L"quiet", false, Id::Quiet},
    {L'V', L"version", false, Id::Version},       {L'h', L"help", false, Id::Help},
};

const OptionInfo* FindLong(std::wstring_view name) {
  for (const auto& option : kOptions) {
    if (name == option.longName) return &option;
  }
  return nullptr;
}

const OptionInfo* FindShort(wchar_t name) {
  for (const auto& option : kOptions) {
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

// Seconds as "2", "0.5" or "1.25" (to the millisecond), at most a day.
std::optional<std::chrono::milliseconds> Seconds(std::wstring_view text) {
  const size_t dot = text.find(L'.');
  const std::wstring_view whole = text.substr(0, dot);
  std::wstring_view fraction = dot == std::wstring_view::npos ? std::wstring_view() : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (dot != std::wstring_view::npos && fraction.empty()) return std::nullopt;
  constexpr std::uint64_t kDay = 86400;
  const auto secs = whole.empty() ? std::optional<std::uint64_t>(0) : WholeNumber(whole, kDay);
  if (!secs) return std::nullopt;
  std::uint64_t millis = *secs * 1000;
  if (!fraction.empty()) {
    // Digits past the third are checked but do not count.
    for (wchar_t c : fraction) {
      if (c < L'0' || c > L'9') return std::nullopt;
    }
    std::uint64_t scale = 100;
    for (size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10) millis += static_cast<std::uint64_t>(fraction[i] - L'0') * scale;
  }
  if (millis > kDay * 1000) return std::nullopt;
  return std::chrono::milliseconds(millis);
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
    case Id::Overwrite: o.overwrite = true; break;
    case Id::Into: o.into = value; break;
    case Id::Create: o.createSubPath = true; break;
    case Id::Exclude: o.exclude.push_back(value); break;
    case Id::Profiles: break;  // added after the other patterns, see ParseCommandLine
    case Id::FollowLinks: o.followLinks = true; break;
    case Id::DryRun: o.dryRun = true; break;
    case Id::From:
      if (value.empty()) return Name(option) + L" needs a file name (or - for standard input)";
      o.fromLists.push_back(value);
      break;
    case Id::Jobs: {
      const auto n = WholeNumber(value, kMaxJobs);
      if (!n || *n == 0) return Name(option) + L" takes a number from 1 to " + std::to_wstring(kMaxJobs) + L", not '" + value + L"'";
      o.jobs = static_cast<unsigned>(*n);
      break;
    }
    case Id::Retry: {
      const auto n = WholeNumber(value, 100000);
      if (!n) return Name(option) + L" takes a number of retries from 0 to 100000, not '" + value + L"'";
      o.retries = static_cast<unsigned>(*n);
      break;
    }
    case Id::Wait: {
      const auto ms = Seconds(value);
      if (!ms) return Name(option) + L" takes seconds from 0 to 86400 (such as 2 or 0.5), not '" + value + L"'";
      o.wait = *ms;
      break;
    }
    case Id::Report: {
      const auto format = FormatByExtension(value);
      if (!format) return Name(option) + L" needs a file ending in .csv or .json, not '" + value + L"'";
      o.report = value;
      o.reportFormat = *format;
      break;
    }
    case Id::Json: o.json = true; break;
    case Id::Quiet: o.quiet = true; break;
    case Id::Version: kind = ParsedCommand::Kind::Version; break;
    case Id::Help: kind = ParsedCommand::Kind::Help; break;
  }
  return std::nullopt;
}

}  // namespace

const std::vector<std::wstring>& SpecialProfileNames() {
  static const std::vector<std::wstring> names = {L"Default", L"Default User", L"Public", L"All Users",
                                                  L"defaultuser0"};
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
      if (!option->takesValue && eq != std::wstring::npos) return Error(Name(*option) + L" takes no value");
      std::wstring value;
      if (option->takesValue) {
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
        if (option->takesValue) {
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
      if (option->id == Id::Profiles) profiles = true;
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
  if (o.starts.empty() && o.fromLists.empty()) return Error(L"no START folder given");
  if (profiles) o.exclude.insert(o.exclude.end(), SpecialProfileNames().begin(), SpecialProfileNames().end());
  return result;
}

}  // namespace core
