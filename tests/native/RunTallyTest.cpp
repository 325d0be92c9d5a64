#include "console/RunTally.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/NumberText.h"

namespace {

using core::CopyOutcome;

core::RunTally TallyOf(std::initializer_list<std::pair<CopyOutcome, int>> counts) {
  core::RunTally tally;
  for (auto [outcome, n] : counts) {
    for (int i = 0; i < n; ++i) tally.Add(outcome);
  }
  return tally;
}

TEST(NumberText, GroupsThousandsAndRoundsToTenths) {
  EXPECT_EQ(core::GroupedNumber(0), L"0");
  EXPECT_EQ(core::GroupedNumber(999), L"999");
  EXPECT_EQ(core::GroupedNumber(1000), L"1,000");
  EXPECT_EQ(core::GroupedNumber(1222), L"1,222");
  EXPECT_EQ(core::GroupedNumber(123456), L"123,456");
  EXPECT_EQ(core::GroupedNumber(1234567), L"1,234,567");
  EXPECT_EQ(core::GroupedNumber(18446744073709551615ull), L"18,446,744,073,709,551,615");
  EXPECT_EQ(core::TenthsOfSeconds(1.94), L"1.9");
  EXPECT_EQ(core::TenthsOfSeconds(1.96), L"2.0");
  EXPECT_EQ(core::TenthsOfSeconds(0.04), L"0.0");
  EXPECT_EQ(core::TenthsOfSeconds(-1), L"0.0");
  EXPECT_EQ(core::TenthsOfSeconds(1234.56), L"1,234.6");
}

TEST(RunTally, SummaryNamesTheOutcomesThatOccurredInOrder) {
  const auto tally = TallyOf({{CopyOutcome::Failed, 1},
                              {CopyOutcome::Copied, 1204},
                              {CopyOutcome::SkippedLink, 2},
                              {CopyOutcome::Replaced, 3},
                              {CopyOutcome::Kept, 12}});
  EXPECT_EQ(tally.Summary(1.9, false, false),
            L"1,204 copied, 3 replaced, 12 kept, 2 skipped (link), 1 failed: 1,222 folders in 1.9 s");
  EXPECT_EQ(tally.Summary(0.25, true, false),
            L"dry run, nothing changed: 1,204 copied, 3 replaced, 12 kept, 2 skipped (link), 1 failed: 1,222 folders in 0.3 s");
  EXPECT_EQ(TallyOf({{CopyOutcome::Copied, 1}}).Summary(0, false, true), L"1 copied: 1 folder in 0.0 s; stopped");
  EXPECT_EQ(core::RunTally().Summary(0.1, false, false), L"0 folders in 0.1 s");
  // A start folder that could not be listed is named, but is not one of the folders.
  EXPECT_EQ(TallyOf({{CopyOutcome::Unlisted, 2}, {CopyOutcome::Excluded, 5}, {CopyOutcome::SubPathMissing, 1},
                     {CopyOutcome::SkippedHidden, 1}, {CopyOutcome::SameFile, 1}})
                .Summary(3, false, false),
            L"1 same file, 1 skipped (hidden), 5 excluded, 1 sub-path missing, 2 unlisted: 8 folders in 3.0 s");
  // A duplicate was counted where it was first reached.
  EXPECT_EQ(TallyOf({{CopyOutcome::Duplicate, 2}, {CopyOutcome::Copied, 3}, {CopyOutcome::SkippedSystem, 1}}).Summary(1, false, false),
            L"3 copied, 1 skipped (system), 2 duplicate: 4 folders in 1.0 s");
}

TEST(RunTally, ExitCodeFromOutcomesAndStop) {
  const struct { core::RunTally tally; bool stopped; int code; } cases[] = {
      {core::RunTally(), false, 0},
      {TallyOf({{CopyOutcome::Copied, 3}, {CopyOutcome::Replaced, 1}, {CopyOutcome::Kept, 2}}), false, 0},
      // Choices of the user and the rules are not failures: the run did as asked.
      {TallyOf({{CopyOutcome::SameFile, 1}, {CopyOutcome::SkippedHidden, 1}, {CopyOutcome::SkippedLink, 1},
                {CopyOutcome::Excluded, 1}, {CopyOutcome::SubPathMissing, 1}, {CopyOutcome::SkippedSystem, 1},
                {CopyOutcome::Duplicate, 2}}), false, 0},
      {TallyOf({{CopyOutcome::Copied, 100}, {CopyOutcome::Failed, 1}}), false, 1},
      {TallyOf({{CopyOutcome::Copied, 100}, {CopyOutcome::Unlisted, 1}}), false, 1},
      {TallyOf({{CopyOutcome::Copied, 1}}), true, 3},
      {TallyOf({{CopyOutcome::Failed, 1}}), true, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tally.ExitCodeFor(c.stopped), c.code) << c.tally.Summary(0, false, c.stopped);
}

TEST(RunTally, WhatCountsAgainstSuccessDependsOnTheVerb) {
  using core::Verb;
  using Counts = std::vector<std::pair<CopyOutcome, int>>;
  const Counts checked = {{CopyOutcome::Current, 4}, {CopyOutcome::SameFile, 1}, {CopyOutcome::Excluded, 2}};
  const struct {
    Verb verb;
    Counts more;
    int code;
  } cases[] = {
      {Verb::Verify, {}, 0},
      {Verb::Verify, {{CopyOutcome::Differs, 1}}, 1},
      {Verb::Verify, {{CopyOutcome::Missing, 1}}, 1},
      {Verb::Verify, {{CopyOutcome::Failed, 1}}, 1},
      // A removal leaves what is not its copy, and finds nothing where nothing was.
      {Verb::Remove, {{CopyOutcome::Removed, 3}, {CopyOutcome::Differs, 2}, {CopyOutcome::Missing, 5}}, 0},
      {Verb::Remove, {{CopyOutcome::Removed, 3}, {CopyOutcome::Failed, 1}}, 1},
      {Verb::Update, {{CopyOutcome::Copied, 1}, {CopyOutcome::Replaced, 1}}, 0},
      {Verb::Update, {{CopyOutcome::Unlisted, 1}}, 1},
  };
  for (const auto& c : cases) {
    core::RunTally tally(c.verb);
    for (const Counts& list : {checked, c.more}) {
      for (auto [outcome, n] : list) {
        for (int i = 0; i < n; ++i) tally.Add(outcome);
      }
    }
    EXPECT_EQ(tally.ExitCodeFor(false), c.code) << static_cast<int>(c.verb) << ": " << tally.Summary(0, false, false);
    EXPECT_EQ(tally.ExitCodeFor(true), 3);
  }
  EXPECT_EQ(TallyOf({{CopyOutcome::Current, 2}, {CopyOutcome::Differs, 1}, {CopyOutcome::Missing, 1}, {CopyOutcome::Removed, 1}})
                .Summary(1, false, false),
            L"2 current, 1 differs, 1 missing, 1 removed: 5 folders in 1.0 s");
}

TEST(CopyOutcome, TheProgramsOwnErrorHasItsOwnText) {
  EXPECT_NE(core::ErrorText(core::kErrorSourceChanged).find(L"changed during the run"), std::wstring_view::npos);
  // A protected copy says which protection kept it, and how to overcome it.
  const std::pair<std::uint32_t, const wchar_t*> protections[] = {
      {core::kErrorEntryReadOnly, L"is read-only"}, {core::kErrorEntryHidden, L"is hidden"}, {core::kErrorEntrySystem, L"is a system file"}};
  for (const auto& [code, which] : protections) {
    EXPECT_NE(core::ErrorText(code).find(which), std::wstring_view::npos) << code;
    EXPECT_NE(core::ErrorText(code).find(L"--force replaces"), std::wstring_view::npos) << code;
  }
  for (std::uint32_t platformCode : {0u, 5u, 32u, 1784u}) EXPECT_TRUE(core::ErrorText(platformCode).empty()) << platformCode;
}

TEST(RunTally, ProgressShowsTheFolderCountAndTheMainOutcomes) {
  EXPECT_EQ(core::RunTally().Progress(), L"0 folders");
  EXPECT_EQ(TallyOf({{CopyOutcome::Copied, 1500}, {CopyOutcome::Excluded, 3}, {CopyOutcome::Failed, 2}}).Progress(),
            L"1,505 folders, 1,500 copied, 2 failed");
}

}  // namespace
