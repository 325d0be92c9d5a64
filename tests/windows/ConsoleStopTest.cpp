// Ctrl+Break and Ctrl+C stop fanlet.exe part-way: exit code 3, the summary, no partial file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleProcess.h"
#include "FileTree.h"

using namespace testing_support;

namespace {

// Many folders and a file big enough that a copy is in hand when the signal comes.
struct BigRun {
  TempTree tree;
  std::wstring start = tree / L"Users";
  std::wstring file = tree / L"big.bin";
  std::string content = SomeBytes(5, 8 << 20);
  static constexpr int kFolders = 120;

  BigRun() {
    WriteBytes(file, content);
    MakeFolder(start);
    for (int i = 0; i < kFolders; ++i) MakeFolder(start + L"\\u" + std::to_wstring(i));
  }
  int Copies() const {
    int n = 0;
    for (int i = 0; i < kFolders; ++i) n += Attributes(start + L"\\u" + std::to_wstring(i) + L"\\big.bin") != INVALID_FILE_ATTRIBUTES;
    return n;
  }
  // Every folder holds the whole copy or nothing at all: no partial file, no temporary one.
  void ExpectNothingPartial() const {
    for (int i = 0; i < kFolders; ++i) {
      const std::wstring folder = start + L"\\u" + std::to_wstring(i);
      const auto entries = Entries(folder);
      if (entries.empty()) continue;
      EXPECT_EQ(entries, std::vector<std::wstring>{L"big.bin"}) << i;
      const auto bytes = ReadBytes(folder + L"\\big.bin");
      EXPECT_TRUE(bytes && *bytes == content) << "copy " << i << " is not whole";
    }
  }
};

void StopsPartWay(DWORD event, const std::vector<std::wstring>& extra) {
  // The program must share a console with us to receive console signals.
  ASSERT_TRUE(EnsureConsole());
  BigRun run;
  ConsoleStart start;
  start.program = WindowsPath(FANLET_CONSOLE_EXE);
  start.args = extra;
  start.args.insert(start.args.end(), {run.file, run.start});
  start.creationFlags = CREATE_NEW_PROCESS_GROUP;  // the signal goes to it, not to us
  bool reached = false, sent = false;
  DWORD error = 0;
  start.whileRunning = [&](DWORD pid) {
    if (run.Copies() < 2) return true;
    reached = true;
    sent = ::GenerateConsoleCtrlEvent(event, pid);
    error = ::GetLastError();
    return false;
  };
  const ConsoleResult r = RunConsole(start);
  ASSERT_TRUE(reached) << "the run ended before two copies were seen: " << r.out << r.err;
  if (!sent && event == CTRL_BREAK_EVENT && error == ERROR_INVALID_HANDLE) {
    GTEST_SKIP() << "this Wine cannot deliver Ctrl+Break to a process group (Ctrl+C is tested)";
  }
  ASSERT_TRUE(sent) << "GenerateConsoleCtrlEvent failed: " << error;
  EXPECT_EQ(r.exitCode, 3u) << r.out << r.err;
  EXPECT_LT(run.Copies(), BigRun::kFolders) << "the run was not stopped";
  EXPECT_NE(r.out.find("; stopped\r\n"), std::string::npos) << r.out;
  run.ExpectNothingPartial();
}

TEST(ConsoleStop, CtrlBreakStopsTheRunAndLeavesNoPartialFile) { StopsPartWay(CTRL_BREAK_EVENT, {}); }

TEST(ConsoleStop, CtrlCStopsARunOnOneJobAndOnSeveral) {
  StopsPartWay(CTRL_C_EVENT, {L"-j", L"1"});
  StopsPartWay(CTRL_C_EVENT, {L"-j", L"4"});
}

}  // namespace
