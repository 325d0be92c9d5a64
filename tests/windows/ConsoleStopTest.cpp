// Ctrl+Break and Ctrl+C stop fanlet.exe part-way: exit code 3, the summary, no partial file.
// Which signals stop a run, and none reaches a run that is over.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleProcess.h"
#include "FileTree.h"
#include "StartedProgram.h"
#include "TestSupport.h"
#include "console/StopSignal.h"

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

// The signals are delivered as the system delivers them, on a thread of their own: Wine cannot
// send a test program a close, a logoff or a shutdown.
TEST(StopSignal, EachSignalStopsTheRunOrIsLeftToTheSystem) {
  const struct {
    const char* what;
    DWORD type;
    bool stops;
    bool heldUntilTheRunIsOver;  // the system ends the program as soon as the handler returns
  } cases[] = {
      {"Ctrl+C", CTRL_C_EVENT, true, false},
      {"Ctrl+Break", CTRL_BREAK_EVENT, true, false},
      {"the console closed", CTRL_CLOSE_EVENT, true, true},
      {"the system shutting down", CTRL_SHUTDOWN_EVENT, true, true},
      {"a user logging off (any user's, seen by a program a service runs)", CTRL_LOGOFF_EVENT, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> stops{0};
    std::optional<console::StopSignal> signal;
    signal.emplace([&] { ++stops; });
    std::atomic<bool> returned{false};
    std::atomic<BOOL> answer{-1};
    std::thread system([&] {
      answer = console::StopSignal::Handler(c.type);
      returned = true;
    });
    if (c.heldUntilTheRunIsOver) {
      EXPECT_TRUE(WaitFor([&] { return stops == 1; }));
      EXPECT_TRUE(signal->Raised());
      ::Sleep(300);
      EXPECT_FALSE(returned) << "let the system end the program with the run in hand";
      signal.reset();
      EXPECT_TRUE(WaitFor([&] { return returned.load(); }, std::chrono::seconds(5)));
    } else {
      EXPECT_TRUE(WaitFor([&] { return returned.load(); }, std::chrono::seconds(5)));
    }
    system.join();
    EXPECT_EQ(answer, c.stops ? TRUE : FALSE);
    EXPECT_EQ(stops, c.stops ? 1 : 0);
    if (signal) {
      EXPECT_EQ(signal->Raised(), c.stops);
    }
  }
}

TEST(StopSignal, NoSignalReachesARunThatIsOver) {
  // A Ctrl+C whose handler is still asking for the stop as the run ends: the end waits for it,
  // so the run it asks is still there.
  std::atomic<bool> asking{false}, asked{false};
  std::optional<console::StopSignal> signal;
  signal.emplace([&] {
    asking = true;
    ::Sleep(300);
    asked = true;
  });
  std::thread system([] { console::StopSignal::Handler(CTRL_C_EVENT); });
  EXPECT_TRUE(WaitFor([&] { return asking.load(); }));
  signal.reset();
  EXPECT_TRUE(asked) << "the run's end did not wait for the handler calling into it";
  system.join();

  // One that comes after: left to the system, and nothing of the run is called.
  int calls = 0;
  signal.emplace([&] { ++calls; });
  signal.reset();
  for (DWORD type : {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT}) EXPECT_EQ(console::StopSignal::Handler(type), FALSE) << type;
  EXPECT_EQ(calls, 0);
}

}  // namespace
