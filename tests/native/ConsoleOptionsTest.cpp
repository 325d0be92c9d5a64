#include "core/ConsoleOptions.h"

#include <gtest/gtest.h>

#include <random>

#include "core/ConsoleUsage.h"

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
                                              L"--follow-links", L"--from", L"list.txt", L"--from=-", L"--retry",
                                              L"5", L"--wait", L"1.5", L"--report", L"out.JSON", L"--json", L"f"});
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  const auto& o = parsed.options;
  EXPECT_TRUE(o.createSubPath && o.followLinks && o.json);
  // Patterns as given, then the special profiles.
  EXPECT_EQ(o.exclude, (Args{L"adm*", L"T?mp", L"Default", L"Default User", L"Public", L"All Users", L"defaultuser0"}));
  EXPECT_EQ(o.fromLists, (Args{L"list.txt", L"-"}));
  EXPECT_TRUE(o.starts.empty());  // --from supplies them
  EXPECT_EQ(o.retries, 5u);
  EXPECT_EQ(o.wait.count(), 1500);
  EXPECT_EQ(o.report, L"out.JSON");
  EXPECT_EQ(o.reportFormat, core::ReportFormat::Json);
  EXPECT_EQ(core::ParseCommandLine({L"--report", L"C:\\r\\x.csv", L"f", L"s"}).options.reportFormat,
            core::ReportFormat::Csv);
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
  const std::wstring usage = core::UsageText();
  EXPECT_EQ(usage.rfind(L"Usage: fanlet [options] FILE START [START...]\n", 0), 0u);
  for (const wchar_t* option : {L"--overwrite", L"--into", L"--create", L"--exclude", L"--profiles", L"--follow-links",
                                L"--dry-run", L"--from", L"--jobs", L"--retry", L"--wait", L"--report", L"--json",
                                L"--quiet", L"--version", L"--help", L"/?"}) {
    EXPECT_NE(usage.find(option), std::wstring::npos) << option;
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
      EXPECT_FALSE(parsed.options.starts.empty() && parsed.options.fromLists.empty());
      EXPECT_GE(parsed.options.jobs, 1u);
    } else if (parsed.kind == Kind::UsageError) {
      EXPECT_FALSE(parsed.error.empty());
    }
  }
}

}  // namespace
