#include "console/ConsoleOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <random>

#include "console/ConsoleUsage.h"

namespace {

using Args = std::vector<std::wstring>;
using Kind = core::ParsedCommand::Kind;

TEST(ConsoleOptions, DefaultsWithFileAndStart) {
  const auto parsed = core::ParseCommandLine({L"C:\\deploy\\v.ini", L"C:\\Users"});
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  const auto& o = parsed.options;
  EXPECT_EQ(o.file, L"C:\\deploy\\v.ini");
  EXPECT_EQ(o.starts, Args{L"C:\\Users"});
  EXPECT_FALSE(o.overwrite || o.createSubPath || o.followLinks || o.dryRun || o.json || o.quiet);
  EXPECT_TRUE(o.into.empty() && o.exclude.empty() && o.fromLists.empty() && o.report.empty());
  EXPECT_EQ(o.jobs, core::kDefaultJobs);
  EXPECT_EQ(o.retries, 0u);
  EXPECT_EQ(o.wait.count(), 0);
}

TEST(ConsoleOptions, LongShortGroupedAndAttachedFormsMeanTheSame) {
  const Args forms[] = {
      {L"--overwrite", L"--into", L"AppData\\Roaming\\V", L"--dry-run", L"--quiet", L"--jobs", L"8", L"f", L"s1", L"s2"},
      {L"-o", L"-i", L"AppData\\Roaming\\V", L"-n", L"-q", L"-j", L"8", L"f", L"s1", L"s2"},
      {L"-onq", L"-iAppData\\Roaming\\V", L"-j8", L"f", L"s1", L"s2"},
      {L"f", L"--into=AppData\\Roaming\\V", L"s1", L"-qnoj", L"8", L"s2"},  // options among the operands
  };
  for (const auto& args : forms) {
    const auto parsed = core::ParseCommandLine(args);
    ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_TRUE(o.overwrite && o.dryRun && o.quiet);
    EXPECT_EQ(o.into, L"AppData\\Roaming\\V");
    EXPECT_EQ(o.jobs, 8u);
    EXPECT_EQ(o.file, L"f");
    EXPECT_EQ(o.starts, (Args{L"s1", L"s2"}));
  }
}

TEST(ConsoleOptions, EveryOptionReachesItsField) {
  const auto parsed = core::ParseCommandLine({L"--create", L"-x", L"adm*", L"--exclude=T?mp", L"--profiles",
                                              L"--include", L"u*", L"--include=w?", L"--log", L"run.log",
                                              L"--follow-links", L"--from", L"list.txt", L"--from=-", L"--retry",
                                              L"5", L"--wait", L"1.5", L"--report", L"out.JSON", L"--json", L"f"});
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  const auto& o = parsed.options;
  EXPECT_TRUE(o.createSubPath && o.followLinks && o.json);
  EXPECT_FALSE(o.profileList);
  EXPECT_EQ(o.include, (Args{L"u*", L"w?"}));
  EXPECT_EQ(o.log, L"run.log");
  // Patterns as given, then the special profiles.
  EXPECT_EQ(o.exclude, (Args{L"adm*", L"T?mp", L"Default", L"Default User", L"Public", L"All Users", L"defaultuser*"}));
  EXPECT_EQ(o.fromLists, (Args{L"list.txt", L"-"}));
  EXPECT_TRUE(o.starts.empty());  // --from supplies them
  EXPECT_EQ(o.retries, 5u);
  EXPECT_EQ(o.wait.count(), 1500);
  EXPECT_EQ(o.report, L"out.JSON");
  EXPECT_EQ(o.reportFormat, core::ReportFormat::Json);
  EXPECT_EQ(core::ParseCommandLine({L"--report", L"C:\\r\\x.csv", L"f", L"s"}).options.reportFormat,
            core::ReportFormat::Csv);
}

TEST(ConsoleOptions, OneVerbPerRunAndForceOnlyWhereItReplacesOrRemoves) {
  using core::Verb;
  const struct {
    Args options;
    Verb verb;
    bool overwrite, force;
    const wchar_t* error;  // nullptr: accepted
  } cases[] = {
      {{}, Verb::Copy, false, false, nullptr},
      {{L"-u"}, Verb::Update, true, false, nullptr},
      {{L"--update", L"-o", L"--force"}, Verb::Update, true, true, nullptr},
      {{L"-uq"}, Verb::Update, true, false, nullptr},
      {{L"-o", L"--force"}, Verb::Copy, true, true, nullptr},
      {{L"--verify"}, Verb::Verify, false, false, nullptr},
      {{L"--verify", L"--verify", L"-n"}, Verb::Verify, false, false, nullptr},
      {{L"--remove", L"--force", L"--dry-run"}, Verb::Remove, false, true, nullptr},
      {{L"--remove", L"-i", L"AppData\\V"}, Verb::Remove, false, false, nullptr},
      {{L"--verify", L"--remove"}, Verb::Copy, false, false, L"give only one of --update, --verify and --remove"},
      {{L"-u", L"--verify"}, Verb::Copy, false, false, L"give only one of --update, --verify and --remove"},
      {{L"--remove", L"--update"}, Verb::Copy, false, false, L"give only one of --update, --verify and --remove"},
      {{L"--force"}, Verb::Copy, false, false, L"--force goes with --overwrite, --update or --remove"},
      {{L"--verify", L"--force"}, Verb::Copy, false, false, L"--force goes with --overwrite, --update or --remove"},
      {{L"--verify", L"-o"}, Verb::Copy, false, false, L"--overwrite does not go with --verify"},
      {{L"-o", L"--remove"}, Verb::Copy, false, false, L"--overwrite does not go with --remove"},
      // Checking or removing never makes a folder.
      {{L"--verify", L"-i", L"A\\B", L"--create"}, Verb::Copy, false, false, L"--create does not go with --verify"},
      {{L"--create", L"--remove", L"-i", L"A"}, Verb::Copy, false, false, L"--create does not go with --remove"},
  };
  for (const auto& c : cases) {
    Args args = c.options;
    args.insert(args.end(), {L"f", L"s"});
    const auto parsed = core::ParseCommandLine(args);
    if (c.error) {
      EXPECT_EQ(parsed.kind, Kind::UsageError) << c.error;
      EXPECT_EQ(parsed.error, c.error);
      continue;
    }
    ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.verb, c.verb) << parsed.error;
    EXPECT_EQ(parsed.options.overwrite, c.overwrite);
    EXPECT_EQ(parsed.options.force, c.force);
  }
}

TEST(ConsoleOptions, DoubleDashEndsOptionsAndSingleDashIsAnOperand) {
  const auto parsed = core::ParseCommandLine({L"-q", L"--", L"-file-", L"--json", L"-"});
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  EXPECT_TRUE(parsed.options.quiet);
  EXPECT_FALSE(parsed.options.json);
  EXPECT_EQ(parsed.options.file, L"-file-");
  EXPECT_EQ(parsed.options.starts, (Args{L"--json", L"-"}));
}

TEST(ConsoleOptions, WaitAcceptsSecondsToTheMillisecond) {
  const struct { const wchar_t* text; long long ms; } good[] = {
      {L"0", 0}, {L"2", 2000}, {L"0.5", 500}, {L".25", 250}, {L"1.2345", 1234}, {L"86400", 86400000}};
  for (const auto& c : good) {
    const auto parsed = core::ParseCommandLine({L"--wait", c.text, L"f", L"s"});
    ASSERT_EQ(parsed.kind, Kind::Run) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed.options.wait.count(), c.ms) << c.text;
  }
}

TEST(ConsoleOptions, HelpAndVersionAnswerWhateverFollows) {
  for (const Args& args : {Args{L"/?"}, Args{L"-?"}, Args{L"-h"}, Args{L"--help"}, Args{L"f", L"--help", L"--bogus"},
                           Args{L"-qh"}}) {
    EXPECT_EQ(core::ParseCommandLine(args).kind, Kind::Help) << args.front();
  }
  EXPECT_EQ(core::ParseCommandLine({L"-V"}).kind, Kind::Version);
  EXPECT_EQ(core::ParseCommandLine({L"--version", L"f", L"s"}).kind, Kind::Version);
}

// The help lines, without their line ends.
std::vector<std::wstring> UsageLines() {
  std::vector<std::wstring> lines;
  const std::wstring usage = core::UsageText();
  for (size_t begin = 0; begin < usage.size();) {
    const size_t end = usage.find(L'\n', begin);
    lines.push_back(usage.substr(begin, end - begin));
    if (end == std::wstring::npos) break;
    begin = end + 1;
  }
  return lines;
}

TEST(ConsoleOptions, HelpFitsEightyColumnsAndShowsEveryOptionAndExitCode) {
  const std::wstring usage = core::UsageText();
  EXPECT_EQ(usage.rfind(L"Usage: fanlet [options] FILE START [START...]\n", 0), 0u);
  ASSERT_EQ(usage.back(), L'\n');
  for (const auto& line : UsageLines()) {
    EXPECT_LE(line.size(), core::kUsageWidth) << std::string(line.begin(), line.end());
    EXPECT_EQ(line.find(L'\t'), std::wstring::npos);
    EXPECT_TRUE(line.empty() || line.back() != L' ') << "trailing blank: " << std::string(line.begin(), line.end());
  }
  // Every option of the table has a line of its own that begins with its names and value.
  const auto lines = UsageLines();
  for (const auto& option : core::OptionTable()) {
    std::wstring head = option.shortName != 0 ? std::wstring(L"  -") + option.shortName + L", " : L"      ";
    head += std::wstring(L"--") + option.longName;
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::wstring& line) {
      return line.rfind(head, 0) == 0 && (line.size() == head.size() || line[head.size()] == L' ' || line[head.size()] == L',');
    });
    ASSERT_NE(found, lines.end()) << std::string(head.begin(), head.end());
    if (option.value != nullptr) {
      EXPECT_NE(found->find(option.value), std::wstring::npos);
    }
    if (option.alias != nullptr) {
      EXPECT_NE(found->find(option.alias), std::wstring::npos);
    }
    // The first words of its text follow on the same line.
    const std::wstring firstWord = option.text.substr(0, option.text.find(L' '));
    EXPECT_NE(found->find(L" " + firstWord), std::wstring::npos) << std::string(head.begin(), head.end());
    // The parser knows it by the names shown.
    std::vector<std::wstring> args = {std::wstring(L"--") + option.longName};
    if (option.value != nullptr) args.push_back(L"x");
    args.insert(args.end(), {L"f", L"s"});
    EXPECT_NE(core::ParseCommandLine(args).error.rfind(L"unknown option", 0), 0u) << std::string(head.begin(), head.end());
  }
  const auto exits = std::find(lines.begin(), lines.end(), L"Exit codes:");
  ASSERT_NE(exits, lines.end());
  for (int code = 0; code <= 4; ++code) {
    const std::wstring head = L"  " + std::to_wstring(code) + L"  ";
    EXPECT_NE(std::find_if(exits, lines.end(), [&](const std::wstring& line) { return line.rfind(head, 0) == 0; }),
              lines.end())
        << code;
  }
}

TEST(ConsoleOptions, UsageErrorsSayWhatIsWrong) {
  const struct { Args args; const wchar_t* error; } cases[] = {
      {{}, L"no FILE given"},
      {{L"f"}, L"no START folder given"},
      {{L"-q", L"-n"}, L"no FILE given"},
      {{L"--bogus", L"f", L"s"}, L"unknown option '--bogus'"},
      {{L"-z", L"f", L"s"}, L"unknown option '-z'"},
      {{L"-qz", L"f", L"s"}, L"unknown option '-z'"},
      {{L"--Overwrite", L"f", L"s"}, L"unknown option '--Overwrite'"},
      {{L"/overwrite", L"f", L"s"}, nullptr},  // not an option: a path, as the platform may read it
      {{L"--json=yes", L"f", L"s"}, L"--json takes no value"},
      {{L"f", L"s", L"--into"}, L"--into needs a value"},
      {{L"f", L"s", L"-x"}, L"-x needs a value"},
      {{L"-j", L"0", L"f", L"s"}, L"--jobs takes a number from 1 to 64, not '0'"},
      {{L"-j", L"65", L"f", L"s"}, L"--jobs takes a number from 1 to 64, not '65'"},
      {{L"-j", L"-1", L"f", L"s"}, L"--jobs takes a number from 1 to 64, not '-1'"},
      {{L"--jobs=", L"f", L"s"}, L"--jobs takes a number from 1 to 64, not ''"},
      {{L"--jobs", L"99999999999999999999999", L"f", L"s"}, L"--jobs takes a number from 1 to 64, not '99999999999999999999999'"},
      {{L"--retry", L"x", L"f", L"s"}, L"--retry takes a number of retries from 0 to 100000, not 'x'"},
      {{L"--wait", L"1.", L"f", L"s"}, L"--wait takes seconds from 0 to 86400 (such as 2 or 0.5), not '1.'"},
      {{L"--wait", L"1,5", L"f", L"s"}, L"--wait takes seconds from 0 to 86400 (such as 2 or 0.5), not '1,5'"},
      {{L"--wait", L"86401", L"f", L"s"}, L"--wait takes seconds from 0 to 86400 (such as 2 or 0.5), not '86401'"},
      {{L"--wait", L"-1", L"f", L"s"}, L"--wait takes seconds from 0 to 86400 (such as 2 or 0.5), not '-1'"},
      {{L"--report", L"out.txt", L"f", L"s"}, L"--report needs a file ending in .csv or .json, not 'out.txt'"},
      {{L"--report", L"dir.csv\\out", L"f", L"s"}, L"--report needs a file ending in .csv or .json, not 'dir.csv\\out'"},
      {{L"--from=", L"f"}, L"--from needs a file name (or - for standard input)"},
      {{L"", L"s"}, L"the FILE name is empty"},
      {{L"f", L"s", L""}, L"a START folder name is empty"},
      {{L"-x", L"", L"f", L"s"}, L"--exclude needs a name pattern"},
      {{L"--exclude=", L"f", L"s"}, L"--exclude needs a name pattern"},
      {{L"--include", L"", L"f", L"s"}, L"--include needs a name pattern"},
      {{L"--log", L"", L"f", L"s"}, L"--log needs a file name"},
      {{L"--profile-list", L"--profiles", L"f"}, nullptr},  // the registry's list is enough
      {{L"--profile-list"}, L"no FILE given"},
  };
  for (const auto& c : cases) {
    const auto parsed = core::ParseCommandLine(c.args);
    if (c.error == nullptr) {
      EXPECT_EQ(parsed.kind, Kind::Run) << parsed.error;
      continue;
    }
    EXPECT_EQ(parsed.kind, Kind::UsageError) << c.error;
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(ConsoleOptions, IntoTakesOnlyAPathThatStaysBelowEachFolder) {
  const wchar_t* refused[] = {L"",          L".",         L"..",        L"..\\..\\x", L"a\\..\\b", L"a\\.\\b",
                              L"a\\...",   L"C:\\x",     L"C:x",       L"\\x",       L"/x",         L"\\\\srv\\share",
                              L"\\\\?\\C:\\x", L"a:stream", L"\\",     L"/"};
  for (const wchar_t* into : refused) {
    const auto parsed = core::ParseCommandLine({L"--into", into, L"f", L"s"});
    EXPECT_EQ(parsed.kind, Kind::UsageError) << std::string(into, into + std::wcslen(into));
    EXPECT_EQ(parsed.error.rfind(L"--into takes a relative path that stays below each folder", 0), 0u);
    EXPECT_NE(parsed.error.find(std::wstring(L"not '") + into + L"'"), std::wstring::npos);
  }
  for (const wchar_t* into : {L"AppData\\Roaming\\Vendor", L"a/b", L"x\\", L"a\\\\b", L".config", L"..x"}) {
    const auto parsed = core::ParseCommandLine({L"-i", into, L"f", L"s"});
    EXPECT_EQ(parsed.kind, Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.into, into);
  }
}

TEST(ConsoleOptions, RandomArgumentsNeverBreakTheParser) {
  std::mt19937 rng(11);
  const wchar_t* pieces[] = {L"-", L"--", L"-j", L"--jobs=", L"=", L"x", L"/?", L"9", L".", L"-q", L"--into", L"\\"};
  for (int round = 0; round < 5000; ++round) {
    Args args(rng() % 5);
    for (auto& a : args) {
      for (int k = static_cast<int>(rng() % 3); k >= 0; --k) a += pieces[rng() % std::size(pieces)];
    }
    const auto parsed = core::ParseCommandLine(args);
    if (parsed.kind == Kind::Run) {
      EXPECT_FALSE(parsed.options.file.empty());
      EXPECT_FALSE(parsed.options.starts.empty() && parsed.options.fromLists.empty() && !parsed.options.profileList);
      EXPECT_GE(parsed.options.jobs, 1u);
    } else if (parsed.kind == Kind::UsageError) {
      EXPECT_FALSE(parsed.error.empty());
    }
  }
}

}  // namespace
