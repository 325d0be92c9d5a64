// The copy engine on real folder trees under Wine: one outcome for every entry, and whatever
// happens (a full disk, a killed process, a stop), every file under the copy's name is either
// the earlier entry or a whole copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "ConsoleProcess.h"
#include "FileTree.h"
#include "TestSupport.h"
#include "core/CopyOutcome.h"
#include "core/TemporaryName.h"
#include "engine/CopyRun.h"
#include "engine/StreamAccess.h"
#include "ui/Scoped.h"

using namespace testing_support;
using engine::CopyOptions;
using engine::CopyRun;
using engine::FolderResult;
using engine::Outcome;

namespace {

// The outcome's text as printed and reported.
std::string Name(Outcome o) {
  const std::wstring_view text = core::OutcomeText(o);
  return std::string(text.begin(), text.end());
}

// Entry name -> "outcome" or "failed <code>", for comparing whole runs at once.
using Outcomes = std::map<std::wstring, std::string>;

std::string Describe(const FolderResult& r) {
  std::string s = Name(r.outcome);
  if (r.error) s += " " + std::to_string(r.error);
  return s;
}

Outcomes RunOver(CopyRun& run, const std::wstring& start, std::vector<FolderResult>* all = nullptr) {
  Outcomes out;
  run.Run({start}, [&](const FolderResult& r) {
    const std::wstring name = r.folder == start ? L"<start>" : r.folder.substr(start.size() + 1);
    EXPECT_TRUE(out.emplace(name, Describe(r)).second) << "reported twice";
    EXPECT_EQ(r.start, start);
    if (all) all->push_back(r);
  });
  return out;
}

Outcomes RunWith(CopyOptions options, const std::wstring& start, std::vector<FolderResult>* all = nullptr) {
  CopyRun run(std::move(options));
  return RunOver(run, start, all);
}

// Every temporary name of ours anywhere below `folder`.
std::vector<std::wstring> Temporaries(const std::wstring& folder) {
  std::vector<std::wstring> found;
  for (const auto& name : Entries(folder)) {
    const std::wstring path = folder + L"\\" + name;
    if (core::TemporarySlot(name)) found.push_back(path);
    if (Attributes(path) & FILE_ATTRIBUTE_DIRECTORY && !(Attributes(path) & FILE_ATTRIBUTE_REPARSE_POINT)) {
      for (auto& t : Temporaries(path)) found.push_back(t);
    }
  }
  return found;
}

// Where an open handle is, as the platform names it.
std::wstring FinalPath(HANDLE file) {
  std::wstring path(4096, L'\0');
  path.resize(::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0));
  return path;
}

// A path of the Linux side as Wine's drive Z: shows it.
std::wstring FromLinux(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value) return {};
  std::wstring path = L"Z:";
  for (const char* c = value; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return path;
}

// Runs a shell script on the Linux side, the arguments as $0, $1, ... (Windows paths given as
// their Linux paths), and waits until it has ended. Wine gives no usable process for a Linux
// program (closing what it hands back closed handles of this process), so nothing of it is
// waited on or closed: the script leaves its exit code in a file of its own. The code, or -1
// when it never ended.
int LinuxShell(const std::wstring& script, const std::vector<std::wstring>& paths) {
  static int calls = 0;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring done = std::wstring(temp) + L"fanlet-shell-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++calls) + L".txt";
  std::vector<std::wstring> args = {L"-c", L"( " + script + L" ); echo $? > '" + UnixPath(done) + L"'"};
  for (const auto& path : paths) args.push_back(UnixPath(path));
  std::wstring commandLine = QuoteArgument(L"/bin/sh");
  for (const auto& arg : args) commandLine += L" " + QuoteArgument(arg);
  STARTUPINFOW si{sizeof(si)};
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  std::optional<std::string> code;
  WaitFor([&] { return (code = ReadBytes(done)) && !code->empty() && code->back() == '\n'; }, std::chrono::seconds(20));
  ::DeleteFileW(done.c_str());
  return code ? std::atoi(code->c_str()) : -1;
}

// A Linux symbolic link at `link` to `target` (neither need exist), made from the Linux side as
// someone with a shell on the machine would: Wine itself cannot make one.
void MakeLinuxLink(const std::wstring& target, const std::wstring& link) {
  ASSERT_EQ(LinuxShell(L"ln -s \"$0\" \"$1\"", {target, link}), 0) << "ln -s " << target << " " << link;
}

// The link itself, from the Linux side: the platform's own calls would reach what it points to.
void RemoveLinuxLink(const std::wstring& link) { EXPECT_EQ(LinuxShell(L"rm -f \"$0\"", {link}), 0) << link; }

// Asked of the Linux side, which tells a link from what it points to.
bool IsLinuxLink(const std::wstring& path) { return LinuxShell(L"test -L \"$0\"", {path}) == 0; }

const std::wstring kFile = L"tool.cfg";

class CopyEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolder(start);
    MakeFolder(tree / L"src");
    WriteBytes(source, content);
  }
  CopyOptions Options(bool overwrite = false) {
    CopyOptions o;
    o.file = source;
    o.overwrite = overwrite;
    return o;
  }
  void TearDown() override {
    // Links made from the Linux side go from there too: the platform's calls, which clear the
    // tree away afterwards, would reach what they point to.
    if (!UnixPath(tree.Root()).empty()) LinuxShell(L"rm -rf \"$0\"", {tree.Root()});
  }
  void ExpectCopy(const std::wstring& folder) { EXPECT_EQ(ReadBytes(folder + L"\\" + kFile), content) << folder; }

  TempTree tree;
  const std::wstring start = tree / L"start";
  const std::wstring source = tree / (L"src\\" + kFile);
  const std::string content = SomeBytes(11, 5000);
};

TEST_F(CopyEngine, EveryEntryGetsItsOutcome) {
  const std::string old = SomeBytes(12, 300);
  for (const wchar_t* name : {L"plain", L"has", L"readonly", L"held", L"skip-me", L"Skip-Too", L"name."}) MakeFolder(start + L"\\" + name);
  MakeFolder(start + L"\\hidden", FILE_ATTRIBUTE_HIDDEN);
  MakeFolder(start + L"\\system", FILE_ATTRIBUTE_SYSTEM);
  MakeFolder(start + L"\\mine");
  WriteBytes(start + L"\\loose.txt", "not a folder");
  for (const wchar_t* name : {L"has", L"readonly", L"held"}) WriteBytes(start + L"\\" + name + L"\\" + kFile, old);
  ASSERT_TRUE(::SetFileAttributesW((start + L"\\readonly\\" + kFile).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::wstring chosen = start + L"\\mine\\" + kFile;
  WriteBytes(chosen, content);

  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "Overwrite on" : "Overwrite off");
    RemoveTree(start + L"\\plain");
    MakeFolder(start + L"\\plain");
    // Another program holds this one open and lets nobody delete or rename it.
    ui::UniqueFile held(::CreateFileW((start + L"\\held\\" + kFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    CopyOptions options = Options(overwrite);
    options.file = chosen;
    options.exclude = {L"SKIP-*", L"nothing?"};
    std::vector<FolderResult> all;
    const Outcomes got = RunWith(options, start, &all);
    held.reset();
    // Kept, and says why: it is read-only.
    const std::string refused = overwrite ? "failed " + std::to_string(core::kErrorEntryReadOnly) : "kept";
    const Outcomes expected = {
        {L"plain", "copied"},
        {L"name.", overwrite ? "replaced" : "kept"},  // the first round copied into it
        {L"has", overwrite ? "replaced" : "kept"},
        {L"readonly", refused},
        {L"held", overwrite ? "failed 32" : "kept"},  // a sharing violation: worth a retry
        {L"mine", "same file"},
        {L"hidden", "skipped (hidden)"},
        {L"system", "skipped (system)"},
        {L"skip-me", "excluded"},
        {L"Skip-Too", "excluded"},
    };
    if (!overwrite) {
      Outcomes first = expected;
      first[L"name."] = "copied";
      EXPECT_EQ(got, first);
    } else {
      EXPECT_EQ(got, expected);
    }
    for (const auto& r : all) {
      if (r.outcome == Outcome::Copied || r.outcome == Outcome::Replaced || r.outcome == Outcome::Kept) {
        EXPECT_EQ(r.destination, r.folder == start + L"\\name." ? L"\\\\?\\" + start + L"\\name.\\" + kFile : r.folder + L"\\" + kFile);
      }
    }
    ExpectCopy(start + L"\\plain");
    EXPECT_EQ(ReadBytes(start + L"\\has\\" + kFile), overwrite ? content : old);
    EXPECT_EQ(ReadBytes(start + L"\\readonly\\" + kFile), old);
    EXPECT_EQ(ReadBytes(start + L"\\held\\" + kFile), old);
    EXPECT_EQ(ReadBytes(chosen), content);
    for (const wchar_t* name : {L"hidden", L"system", L"skip-me", L"Skip-Too"}) EXPECT_TRUE(Entries(start + L"\\" + name).empty()) << name;
    EXPECT_EQ(ReadBytes(start + L"\\loose.txt"), "not a folder");
    EXPECT_TRUE(Temporaries(start).empty());
  }
}

TEST_F(CopyEngine, AStartFolderThatCannotBeListedIsReported) {
  const Outcomes got = RunWith(Options(), tree / L"missing");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.begin()->first, L"<start>");
  EXPECT_EQ(got.begin()->second, "unlisted 3");  // the path was not found
}

TEST_F(CopyEngine, ASourceThatCannotBeReadFailsEveryTargetWithItsCode) {
  MakeFolder(start + L"\\a");
  MakeFolder(start + L"\\b");
  CopyOptions options = Options();
  options.file = tree / L"src";  // a folder
  CopyRun run(options);
  EXPECT_EQ(run.CheckSource(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RunOver(run, start), (Outcomes{{L"a", "failed 5"}, {L"b", "failed 5"}}));
  options.file = tree / L"src\\missing.txt";
  EXPECT_EQ(RunWith(options, start), (Outcomes{{L"a", "failed 2"}, {L"b", "failed 2"}}));
  EXPECT_TRUE(Entries(start + L"\\a").empty());
}

TEST_F(CopyEngine, SubPathBelowEachSubfolder) {
  for (const wchar_t* name : {L"with", L"without", L"file-in-way"}) MakeFolder(start + L"\\" + name);
  MakeFolder(start + L"\\with\\App");
  MakeFolder(start + L"\\with\\App\\Data");
  MakeFolder(start + L"\\file-in-way\\App");
  WriteBytes(start + L"\\file-in-way\\App\\Data", "a file");
  const struct {
    const char* what;
    const wchar_t* subPath;
    bool create, dryRun;
    Outcomes expected;
  } cases[] = {
      {"existing only", L"App\\Data", false, false,
       {{L"with", "copied"}, {L"without", "sub-path missing"}, {L"file-in-way", "failed 267"}}},
      {"dry run creating", L"App/Data", true, true, {{L"with", "kept"}, {L"without", "copied"}, {L"file-in-way", "failed 267"}}},
      {"creating", L"App/Data", true, false, {{L"with", "kept"}, {L"without", "copied"}, {L"file-in-way", "failed 267"}}},
      {"leading out", L"..\\..\\escape", true, false,
       {{L"with", "failed 161"}, {L"without", "failed 161"}, {L"file-in-way", "failed 161"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CopyOptions options = Options();
    options.subPath = c.subPath;
    options.createSubPath = c.create;
    options.dryRun = c.dryRun;
    EXPECT_EQ(RunWith(options, start), c.expected);
    EXPECT_EQ(Entries(start + L"\\with\\App\\Data"), std::vector<std::wstring>{kFile});
    if (c.dryRun) {
      EXPECT_TRUE(Entries(start + L"\\without").empty());
    }
  }
  ExpectCopy(start + L"\\with\\App\\Data");
  ExpectCopy(start + L"\\without\\App\\Data");
  EXPECT_TRUE(Entries(tree.Root()).size() == 2u);  // nothing escaped
}

TEST_F(CopyEngine, ADryRunDecidesEveryOutcomeAndChangesNothing) {
  for (const wchar_t* name : {L"new", L"has"}) MakeFolder(start + L"\\" + name);
  WriteBytes(start + L"\\has\\" + kFile, "old");
  for (bool overwrite : {false, true}) {
    CopyOptions options = Options(overwrite);
    options.dryRun = true;
    EXPECT_EQ(RunWith(options, start), (Outcomes{{L"new", "copied"}, {L"has", overwrite ? "replaced" : "kept"}}));
    EXPECT_TRUE(Entries(start + L"\\new").empty());
    EXPECT_EQ(ReadBytes(start + L"\\has\\" + kFile), "old");
  }
}

TEST_F(CopyEngine, SeveralJobsGiveTheSameOutcomesAsOne) {
  for (int i = 0; i < 40; ++i) MakeFolder(start + L"\\f" + std::to_wstring(i));
  MakeFolder(start + L"\\zz-hidden", FILE_ATTRIBUTE_HIDDEN);
  for (int i = 0; i < 40; i += 3) WriteBytes(start + L"\\f" + std::to_wstring(i) + L"\\" + kFile, "old");
  CopyOptions one = Options(), four = Options();
  one.dryRun = true;
  four.jobs = 4;
  DWORD caller = ::GetCurrentThreadId();
  std::atomic<int> elsewhere{0};
  four.beforeCopy = [&](const std::wstring&) {
    if (::GetCurrentThreadId() != caller) ++elsewhere;
  };
  const Outcomes expected = RunWith(one, start);
  EXPECT_EQ(RunWith(four, start), expected);
  EXPECT_EQ(elsewhere, 40);  // every target was handled by a worker
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ReadBytes(start + L"\\f" + std::to_wstring(i) + L"\\" + kFile), i % 3 ? content : "old");
}

TEST_F(CopyEngine, AStartFolderSlowToListHoldsUpOnlyTheJobListingIt) {
  // The first start folder stands for a machine that does not answer: its listing waits until the
  // copies into the three after it are all done, or a bound passes. It then answers: with its
  // folder (a slow machine) or without (one that was off, reported as such).
  const std::vector<std::wstring> others = {tree / L"m1", tree / L"m2", tree / L"m3"};
  for (const auto& other : others) {
    MakeFolder(other);
    for (int i = 0; i < 4; ++i) MakeFolder(other + L"\\u" + std::to_wstring(i));
  }
  MakeFolder(tree / L"slow");
  MakeFolder(tree / L"slow\\u0");
  const int otherCopies = 12;
  struct Case {
    std::wstring first;
    std::string outcome;  // of the first start folder, or of its one subfolder
  };
  const Case cases[] = {{tree / L"slow", "copied"}, {tree / L"off", "unlisted 3"}};
  for (unsigned jobs : {1u, 2u, 4u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << jobs << " jobs, " << c.outcome);
      for (const auto& folder : {others[0], others[1], others[2], tree / L"slow"})
        for (const auto& name : Entries(folder)) ::DeleteFileW((folder + L"\\" + name + L"\\" + kFile).c_str());
      std::mutex mutex;
      std::condition_variable done;
      int copied = 0;
      bool waitedOut = false;
      const DWORD caller = ::GetCurrentThreadId();
      std::atomic<int> onCaller{0};
      CopyOptions options = Options();
      options.jobs = jobs;
      options.beforeList = [&](const std::wstring& start) {
        // With one job nothing else can go on meanwhile: the wait would only run out.
        if (start != c.first || jobs == 1) return;
        std::unique_lock<std::mutex> lock(mutex);
        waitedOut = !done.wait_for(lock, std::chrono::seconds(20), [&] { return copied == otherCopies; });
      };
      std::vector<std::wstring> order;  // the start of each outcome, as reported
      std::map<std::wstring, std::string> got;
      CopyRun run(options);
      run.Run({c.first, others[0], others[1], others[2]}, [&](const FolderResult& r) {
        EXPECT_TRUE(got.emplace(r.folder, Describe(r)).second) << "reported twice: " << r.folder;
        order.push_back(r.start);
        if (::GetCurrentThreadId() == caller) ++onCaller;
        std::lock_guard<std::mutex> lock(mutex);
        if (r.start != c.first && r.outcome == Outcome::Copied) ++copied;
        done.notify_all();
      });
      EXPECT_FALSE(waitedOut) << "the other start folders waited for the slow one";
      EXPECT_EQ(copied, otherCopies);
      for (const auto& other : others)
        for (int i = 0; i < 4; ++i) ExpectCopy(other + L"\\u" + std::to_wstring(i));
      const std::wstring firstShown = c.outcome == "copied" ? c.first + L"\\u0" : c.first;
      EXPECT_EQ(got[firstShown], c.outcome);
      EXPECT_EQ(got.size(), 13u);
      if (jobs == 1) {
        // One job: everything on the calling thread, in the order of the list.
        EXPECT_EQ(onCaller, 13);
        std::vector<std::wstring> expected(1, c.first);
        for (const auto& other : others) expected.insert(expected.end(), 4, other);
        EXPECT_EQ(order, expected);
      }
    }
  }
}

TEST_F(CopyEngine, ASharingViolationIsRetriedAsOftenAsAsked) {
  MakeFolder(start + L"\\busy");
  WriteBytes(start + L"\\busy\\" + kFile, "old");
  auto hold = [&] {
    return ui::UniqueFile(::CreateFileW((start + L"\\busy\\" + kFile).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  };
  CopyOptions options = Options(true);
  {
    ui::UniqueFile held = hold();
    EXPECT_EQ(RunWith(options, start), (Outcomes{{L"busy", "failed 32"}}));
  }
  options.retries = 20;
  options.retryWait = std::chrono::milliseconds(50);
  ui::UniqueFile held = hold();
  std::thread release([&] {
    ::Sleep(300);
    held.reset();
  });
  EXPECT_EQ(RunWith(options, start), (Outcomes{{L"busy", "replaced"}}));
  release.join();
  ExpectCopy(start + L"\\busy");
}

TEST_F(CopyEngine, AChosenFileInUseIsWaitedForWithinOneRunUntilReleasedOrStopped) {
  MakeFolder(start + L"\\a");
  const struct {
    const char* what;
    unsigned retries;
    bool stop;        // a stop is asked while the file is still held
    DWORD answer;     // what CheckSource says
    const char* outcome;
  } cases[] = {
      {"no retries: in use at once", 0, false, ERROR_SHARING_VIOLATION, "failed 32"},
      {"released while retried", 200, false, 0, "copied"},
      {"stopped while retried", 200, true, ERROR_SHARING_VIOLATION, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(start + L"\\a");
    MakeFolder(start + L"\\a");
    ui::UniqueFile held(::CreateFileW(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    CopyOptions options = Options();
    options.retries = c.retries;
    options.retryWait = std::chrono::milliseconds(50);
    CopyRun run(options);
    std::thread other([&] {
      ::Sleep(300);
      if (c.stop) {
        run.RequestStop();
        ::Sleep(300);
      }
      held.reset();
    });
    const auto began = std::chrono::steady_clock::now();
    const DWORD answer = run.CheckSource();
    const auto waited = std::chrono::steady_clock::now() - began;
    other.join();
    EXPECT_EQ(answer, c.answer);
    if (c.retries > 0) {
      EXPECT_GE(waited, std::chrono::milliseconds(250));
      // A stop ends the wait at once, not when the retries run out (200 x 50 ms).
      EXPECT_LT(waited, std::chrono::seconds(3));
    }
    // The answer stands for the run: the same one run copies, or fails every target alike.
    if (c.outcome) {
      EXPECT_EQ(RunOver(run, start), (Outcomes{{L"a", c.outcome}}));
    }
  }
  EXPECT_TRUE(Temporaries(start).empty());
}

TEST_F(CopyEngine, ACopyCarriesTheAttributesTheLastWriteTimeAndTheStreams) {
  // Wine keeps no alternate data streams: their path is tested through the engine's seam.
  struct Streams : engine::StreamAccess {
    DWORD Read(const std::wstring& file, std::vector<engine::NamedStream>& streams) override {
      ++reads;
      EXPECT_EQ(file, L"\\\\?\\" + source);  // opened in its verbatim form
      streams = {{L":Zone.Identifier:$DATA", "[ZoneTransfer]\r\nZoneId=3\r\n"}};
      return 0;
    }
    DWORD Write(const platform::FileInFolder& copy, const engine::NamedStream& stream) override {
      const std::wstring file = FinalPath(copy.Handle());
      written.push_back(file + stream.name + L"=" + std::wstring(stream.bytes.begin(), stream.bytes.end()));
      const size_t cut = file.rfind(L'\\');
      // Written onto our temporary file, before the copy stands under its name.
      EXPECT_TRUE(core::TemporarySlot(file.substr(cut + 1))) << file;
      EXPECT_FALSE(ReadBytes(file.substr(0, cut + 1) + kFile));
      return fail;
    }
    std::wstring source;
    int reads = 0;
    DWORD fail = 0;
    std::vector<std::wstring> written;
  };
  auto streams = std::make_shared<Streams>();
  streams->source = source;
  for (const wchar_t* name : {L"a", L"b"}) MakeFolder(start + L"\\" + name);
  FILETIME when{0x12345678, 0x01c9a000};
  {
    ui::UniqueFile f(::CreateFileW(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(::SetFileTime(f.get(), nullptr, nullptr, &when));
  }
  // Attributes a new file lacks, and the archive attribute alone, which a new file has already:
  // the last-write time is carried either way.
  for (const DWORD attributes : {DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), DWORD(FILE_ATTRIBUTE_ARCHIVE)}) {
    SCOPED_TRACE(attributes);
    for (const wchar_t* name : {L"a", L"b"}) {
      ::SetFileAttributesW((start + L"\\" + name + L"\\" + kFile).c_str(), FILE_ATTRIBUTE_NORMAL);
      RemoveTree(start + L"\\" + name);
      MakeFolder(start + L"\\" + name);
    }
    streams->reads = 0;
    streams->written.clear();
    ASSERT_TRUE(::SetFileAttributesW(source.c_str(), attributes));
    {
      CopyRun run(Options(), streams);
      EXPECT_EQ(RunOver(run, start), (Outcomes{{L"a", "copied"}, {L"b", "copied"}}));
    }
    EXPECT_EQ(streams->reads, 1);  // once for the run
    EXPECT_EQ(streams->written.size(), 2u);
    for (const auto& w : streams->written) EXPECT_NE(w.find(L":Zone.Identifier:$DATA=[ZoneTransfer]\r\nZoneId=3\r\n"), std::wstring::npos) << w;
    for (const wchar_t* name : {L"a", L"b"}) {
      const std::wstring copy = start + L"\\" + name + L"\\" + kFile;
      EXPECT_EQ(ReadBytes(copy), content);
      WIN32_FILE_ATTRIBUTE_DATA data{};
      ASSERT_TRUE(::GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &data));
      EXPECT_EQ(data.dwFileAttributes & 0xFF, attributes);
      EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, when.dwLowDateTime);
      EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, when.dwHighDateTime);
      // A read-only copy leaves no second name behind, neither its temporary one nor a trial one.
      EXPECT_EQ(Entries(start + L"\\" + name), std::vector<std::wstring>{kFile}) << name;
    }
  }
  // A stream that cannot be written fails the copy, and leaves nothing behind.
  MakeFolder(tree / L"other");
  MakeFolder(tree / L"other\\c");
  streams->fail = ERROR_NOT_SUPPORTED;
  {
    CopyRun run(Options(), streams);
    EXPECT_EQ(RunOver(run, tree / L"other"), (Outcomes{{L"c", "failed 50"}}));
  }
  EXPECT_TRUE(Entries(tree / L"other\\c").empty());
  ::SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
  for (const wchar_t* name : {L"a", L"b"}) ::SetFileAttributesW((start + L"\\" + name + L"\\" + kFile).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(CopyEngine, StoppingLeavesWholeCopiesOrNone) {
  const std::string large = SomeBytes(13, 3 << 20);  // streamed, not held in memory
  WriteBytes(source, large);
  for (int i = 0; i < 6; ++i) MakeFolder(start + L"\\f" + std::to_wstring(i));
  for (unsigned jobs : {1u, 3u}) {
    SCOPED_TRACE(jobs);
    for (int i = 0; i < 6; ++i) RemoveTree(start + L"\\f" + std::to_wstring(i)), MakeFolder(start + L"\\f" + std::to_wstring(i));
    CopyOptions options = Options();
    options.jobs = jobs;
    std::atomic<int> started{0};
    CopyRun* self = nullptr;
    options.beforeCopy = [&](const std::wstring&) {
      if (++started == 2) self->RequestStop();
    };
    CopyRun run(options);
    self = &run;
    const Outcomes got = RunOver(run, start);
    EXPECT_TRUE(run.StopRequested());
    int whole = 0;
    for (int i = 0; i < 6; ++i) {
      const auto entries = Entries(start + L"\\f" + std::to_wstring(i));
      if (entries.empty()) continue;
      EXPECT_EQ(entries, std::vector<std::wstring>{kFile});
      EXPECT_TRUE(ReadBytes(start + L"\\f" + std::to_wstring(i) + L"\\" + kFile) == large);
      ++whole;
    }
    EXPECT_LT(whole, 6);
    int copied = 0;
    for (const auto& [name, what] : got) copied += what == "copied";
    EXPECT_EQ(copied, whole);
    EXPECT_TRUE(Temporaries(start).empty());
  }
}

PROCESS_INFORMATION StartChild(const std::wstring& arguments, DWORD flags = 0) {
  const std::wstring child = FromLinux("FANLET_ENGINE_CHILD");
  std::wstring line = L"\"" + child + L"\" " + arguments;
  STARTUPINFOW si{sizeof(si)};
  PROCESS_INFORMATION pi{};
  EXPECT_TRUE(::CreateProcessW(child.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si, &pi));
  return pi;
}

// Whether another process has the file open without sharing: our own exclusive open is refused.
bool HeldElsewhere(const std::wstring& path) {
  HANDLE probe = ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) return ::CloseHandle(probe), false;
  return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

TEST_F(CopyEngine, StaleTemporariesAreRemovedThoseOfALiveWriterKept) {
  const std::wstring folder = start + L"\\a";
  MakeFolder(folder);
  const std::wstring slot = folder + L"\\~QENFanlet-";
  // Slot 0 is being written by another process: it holds the file open with no sharing, as
  // the engine holds its own. Slots 1 (read-only) and 3 were left by runs that ended part-way.
  const std::wstring live = slot + L"0.tmp";
  const std::wstring stale[] = {slot + L"1.tmp", slot + L"3.tmp"};
  const std::wstring others[] = {
      slot + L"7a2b.tmp",  // not our exact form
      slot + L"01.tmp",
      slot + L"2.tmp.keep",
      slot + L"00001a2b-01dc6e2f12345678-00000003.tmp",  // the form of earlier versions
  };
  WriteBytes(live, "live");
  for (const auto& path : stale) WriteBytes(path, "stale");
  for (const auto& path : others) WriteBytes(path, "other");
  ASSERT_TRUE(::SetFileAttributesW(stale[0].c_str(), FILE_ATTRIBUTE_READONLY));
  // Slot 2 is a second name of a read-only file elsewhere (a copy published by a link whose
  // temporary name outlived its writer): only the name goes, the file keeps its attributes.
  const std::wstring linkedFile = tree / L"linked.bin";
  WriteBytes(linkedFile, "linked");
  ASSERT_TRUE(::SetFileAttributesW(linkedFile.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::CreateHardLinkW((slot + L"2.tmp").c_str(), linkedFile.c_str(), nullptr));
  PROCESS_INFORMATION writer = StartChild(L"hold \"" + live + L"\"");
  ASSERT_TRUE(WaitFor([&] { return HeldElsewhere(live); }, std::chrono::seconds(20))) << "the child never held the file";

  EXPECT_EQ(RunWith(Options(), start), (Outcomes{{L"a", "copied"}}));
  ExpectCopy(folder);
  EXPECT_TRUE(HeldElsewhere(live)) << "the live writer's file is gone";
  for (const auto& path : stale) EXPECT_FALSE(ReadBytes(path)) << path;
  for (const auto& path : others) EXPECT_EQ(ReadBytes(path), "other") << path;
  EXPECT_FALSE(ReadBytes(slot + L"2.tmp"));
  EXPECT_EQ(ReadBytes(linkedFile), "linked");
  EXPECT_EQ(Attributes(linkedFile) & FILE_ATTRIBUTE_READONLY, DWORD(FILE_ATTRIBUTE_READONLY));
  ::SetFileAttributesW(linkedFile.c_str(), FILE_ATTRIBUTE_NORMAL);

  // Once its writer is gone, the same file is stale and the next run into the folder removes it.
  ::TerminateProcess(writer.hProcess, 1);
  ::WaitForSingleObject(writer.hProcess, 20000);
  ::CloseHandle(writer.hProcess);
  ::CloseHandle(writer.hThread);
  EXPECT_EQ(RunWith(Options(true), start), (Outcomes{{L"a", "replaced"}}));
  EXPECT_FALSE(ReadBytes(live));
  EXPECT_TRUE(Temporaries(start).empty());
  for (const auto& path : others) EXPECT_EQ(ReadBytes(path), "other") << path;
}

TEST_F(CopyEngine, AChosenFileUnderATemporaryNameIsNeverTakenForAStaleOne) {
  // The chosen file sits in a target folder under slot 0's name: it is the copy's destination.
  MakeFolder(start + L"\\a");
  const std::wstring chosen = start + L"\\a\\~QENFanlet-0.tmp";
  WriteBytes(chosen, content);
  CopyOptions options = Options(true);
  options.file = chosen;
  EXPECT_EQ(RunWith(options, start), (Outcomes{{L"a", "same file"}}));
  EXPECT_EQ(ReadBytes(chosen), content);
  EXPECT_EQ(Entries(start + L"\\a"), std::vector<std::wstring>{L"~QENFanlet-0.tmp"});
}

TEST_F(CopyEngine, AProcessKilledPartWayLeavesNoPartialCopy) {
  const std::string large = SomeBytes(14, 96 << 20);
  WriteBytes(source, large);
  MakeFolder(start + L"\\a");
  PROCESS_INFORMATION child = StartChild(L"\"" + source + L"\" \"" + start + L"\"");
  // Ended once its temporary file has grown part-way.
  auto partWay = [&] {
    for (const auto& path : Temporaries(start + L"\\a")) {
      WIN32_FILE_ATTRIBUTE_DATA data{};
      if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > (4u << 20)) return true;
    }
    return false;
  };
  const bool caught = WaitFor(partWay, std::chrono::seconds(60));
  ::TerminateProcess(child.hProcess, 1);
  ::WaitForSingleObject(child.hProcess, 20000);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);
  ASSERT_TRUE(caught) << "the child never got part-way";
  const auto copy = ReadBytes(start + L"\\a\\" + kFile);
  EXPECT_TRUE(!copy || *copy == large);
  // Deleted on close by the platform when it honours that for a killed process; else by the next run.
  const size_t leftByKill = Temporaries(start).size();
  std::printf("temporary files left by the killed process: %zu\n", leftByKill);
  EXPECT_EQ(RunWith(Options(), start), (Outcomes{{L"a", copy ? "kept" : "copied"}}));
  EXPECT_TRUE(ReadBytes(start + L"\\a\\" + kFile) == large);
  EXPECT_TRUE(Temporaries(start).empty());
}

TEST_F(CopyEngine, ALinkAmongTheSubfoldersReceivesNothing) {
  const std::wstring fixture = FromLinux("FANLET_ENGINE_FIXTURE");
  ASSERT_FALSE(fixture.empty());
  const std::wstring linked = fixture + L"\\start";
  ASSERT_TRUE(Attributes(linked + L"\\link") & FILE_ATTRIBUTE_REPARSE_POINT) << "the fixture made no link";
  for (bool overwrite : {false, true}) {
    WriteBytes(fixture + L"\\outside\\" + kFile, "theirs");
    EXPECT_EQ(RunWith(Options(overwrite), linked), (Outcomes{{L"plain", overwrite ? "replaced" : "copied"}, {L"link", "skipped (link)"}}));
  }
  EXPECT_EQ(Entries(fixture + L"\\outside"), (std::vector<std::wstring>{L"keep.txt", kFile}));
  EXPECT_EQ(ReadBytes(fixture + L"\\outside\\" + kFile), "theirs");
  EXPECT_EQ(ReadBytes(fixture + L"\\outside\\keep.txt"), "theirs");
  // Followed on request.
  CopyOptions follow = Options();
  follow.followLinks = true;
  EXPECT_EQ(RunWith(follow, linked), (Outcomes{{L"plain", "kept"}, {L"link", "kept"}}));
  ::DeleteFileW((linked + L"\\plain\\" + kFile).c_str());
}

TEST_F(CopyEngine, AFullDiskLeavesNoPartialCopy) {
  if (!(Attributes(L"Q:\\") & FILE_ATTRIBUTE_DIRECTORY) || Attributes(L"Q:\\") == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no small file system as drive Q: (mounting a tmpfs needs root; see support/engine-fixture)";
  const std::wstring full = L"Q:\\start";
  MakeFolder(full);
  for (const wchar_t* name : {L"a", L"b", L"c"}) MakeFolder(full + L"\\" + name);
  const struct { const char* what; size_t size; } sources[] = {{"in memory", 900000}, {"streamed", 3u << 20}};
  for (const auto& s : sources) {
    SCOPED_TRACE(s.what);
    const std::string bytes = SomeBytes(15, s.size);
    WriteBytes(source, bytes);
    for (const wchar_t* name : {L"a", L"b", L"c"}) ::DeleteFileW((full + L"\\" + name + L"\\" + kFile).c_str());
    const Outcomes got = RunWith(Options(), full);
    int failed = 0;
    for (const auto& [name, what] : got) {
      const auto copy = ReadBytes(full + L"\\" + name + L"\\" + kFile);
      if (what == "copied") EXPECT_TRUE(copy == bytes) << name;
      else {
        EXPECT_EQ(what, "failed 112");
        EXPECT_FALSE(copy);
        ++failed;
      }
    }
    EXPECT_GT(failed, 0);
    EXPECT_TRUE(Temporaries(full).empty());
  }
  RemoveTree(full);
}

TEST_F(CopyEngine, AVolumeWithoutHardLinksGetsItsCopiesByRename) {
  // exFAT, as on a USB stick, keeps one name per file: a new copy cannot take its name as a
  // second link and is renamed into place instead.
  if (!(Attributes(L"R:\\") & FILE_ATTRIBUTE_DIRECTORY) || Attributes(L"R:\\") == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no exFAT file system as drive R: (it needs root, a loop device and FUSE; see support/engine-fixture)";
  const std::wstring stick = L"R:\\start";
  const struct { const char* what; size_t size; } sources[] = {{"in memory", 5000}, {"from a view", 3u << 20}};
  for (const auto& s : sources) {
    SCOPED_TRACE(s.what);
    RemoveTree(stick);
    MakeFolder(stick);
    for (const wchar_t* name : {L"a", L"b", L"old"}) MakeFolder(stick + L"\\" + name);
    WriteBytes(stick + L"\\old\\" + kFile, "earlier");
    const std::string bytes = SomeBytes(16, s.size);
    WriteBytes(source, bytes);
    EXPECT_EQ(RunWith(Options(true), stick), (Outcomes{{L"a", "copied"}, {L"b", "copied"}, {L"old", "replaced"}}));
    for (const wchar_t* name : {L"a", L"b", L"old"}) {
      EXPECT_TRUE(ReadBytes(stick + L"\\" + name + L"\\" + kFile) == bytes) << name;
      EXPECT_EQ(Entries(stick + L"\\" + name), std::vector<std::wstring>{kFile}) << name;
    }
  }
  // Links learnt to work on another volume earlier in the run: a platform that cannot link may
  // remove the entry it was to replace before it fails, and the copy still takes its place.
  MakeFolder(start + L"\\first");
  WriteBytes(stick + L"\\old\\" + kFile, "earlier");
  const std::string bytes = SomeBytes(17, 5000);
  WriteBytes(source, bytes);
  CopyRun run(Options(true));
  std::map<std::wstring, std::string> got;
  run.Run({start, stick}, [&](const FolderResult& r) { got[r.folder] = Describe(r); });
  EXPECT_EQ(got, (std::map<std::wstring, std::string>{{start + L"\\first", "copied"},
                                                      {stick + L"\\a", "replaced"},
                                                      {stick + L"\\b", "replaced"},
                                                      {stick + L"\\old", "replaced"}}));
  for (const wchar_t* name : {L"a", L"b", L"old"}) EXPECT_TRUE(ReadBytes(stick + L"\\" + name + L"\\" + kFile) == bytes) << name;
  EXPECT_TRUE(Temporaries(stick).empty());
  RemoveTree(stick);
}

// ---- Folders held, links never followed -------------------------------------------------

// Files outside the start folder, each as a person left it: content and attributes.
struct Outside {
  explicit Outside(const std::wstring& folder) : folder(folder) {
    MakeFolder(folder);
    for (const auto& [name, attributes] : files) {
      WriteBytes(folder + L"\\" + name, "theirs: " + std::string(name.begin(), name.end()));
      if (attributes) {
        EXPECT_TRUE(::SetFileAttributesW((folder + L"\\" + name).c_str(), attributes));
      }
    }
  }
  ~Outside() {
    for (const auto& [name, attributes] : files) ::SetFileAttributesW((folder + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::wstring operator/(const std::wstring& name) const { return folder + L"\\" + name; }
  void ExpectUntouched() const {
    std::vector<std::wstring> names;
    for (const auto& [name, attributes] : files) {
      names.push_back(name);
      EXPECT_EQ(ReadBytes(folder + L"\\" + name), "theirs: " + std::string(name.begin(), name.end())) << name;
      EXPECT_EQ(Attributes(folder + L"\\" + name) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
                attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN))
          << name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Entries(folder), names) << "something was added outside";
  }
  const std::wstring folder;
  const std::vector<std::pair<std::wstring, DWORD>> files = {
      {L"plain.txt", 0},
      {L"readonly.txt", FILE_ATTRIBUTE_READONLY},
      {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {L"hardlinked.txt", FILE_ATTRIBUTE_READONLY},
  };
};

TEST_F(CopyEngine, PlantedSlotsChangeNothingOutsideAndAreNeverRetriedForEver) {
  const Outside outside(tree / L"outside");
  const std::wstring slot0 = core::TemporaryName(0), slot5 = core::TemporaryName(5);
  // Each folder has something planted under a temporary name of ours that is not a stale
  // temporary file: the copy must come from a free slot, and nothing outside may change.
  const struct {
    const wchar_t* folder;
    std::function<void(const std::wstring& folder)> plant;
  } cases[] = {
      {L"link-readonly-0", [&](const std::wstring& f) { MakeLinuxLink(outside / L"readonly.txt", f + L"\\" + slot0); }},
      {L"link-hidden-0", [&](const std::wstring& f) { MakeLinuxLink(outside / L"hidden.txt", f + L"\\" + slot0); }},
      {L"link-plain-5", [&](const std::wstring& f) { MakeLinuxLink(outside / L"plain.txt", f + L"\\" + slot5); }},
      {L"dangling-0", [&](const std::wstring& f) { MakeLinuxLink(outside / L"nowhere.txt", f + L"\\" + slot0); }},
      {L"dangling-5", [&](const std::wstring& f) { MakeLinuxLink(outside / L"nowhere.txt", f + L"\\" + slot5); }},
      {L"folder-0", [&](const std::wstring& f) { MakeFolder(f + L"\\" + slot0); }},
      {L"folder-link-0", [&](const std::wstring& f) { MakeLinuxLink(outside.folder, f + L"\\" + slot0); }},
      // A second name of a file elsewhere is a stale name of ours: only the name goes.
      {L"hardlink-0", [&](const std::wstring& f) { EXPECT_TRUE(::CreateHardLinkW((f + L"\\" + slot0).c_str(), (outside / L"hardlinked.txt").c_str(), nullptr)); }},
      {L"all-at-once", [&](const std::wstring& f) {
         MakeLinuxLink(outside / L"readonly.txt", f + L"\\" + slot0);
         MakeFolder(f + L"\\" + core::TemporaryName(1));
         MakeLinuxLink(outside / L"nowhere.txt", f + L"\\" + core::TemporaryName(2));
         MakeLinuxLink(outside / L"hidden.txt", f + L"\\" + core::TemporaryName(3));
         MakeLinuxLink(outside.folder, f + L"\\" + core::TemporaryName(4));
         MakeLinuxLink(outside / L"plain.txt", f + L"\\" + slot5);
       }},
  };
  Outcomes copied, replaced;
  for (const auto& c : cases) {
    const std::wstring folder = start + L"\\" + c.folder;
    MakeFolder(folder);
    c.plant(folder);
    copied[c.folder] = "copied";
    replaced[c.folder] = "replaced";
  }
  // A file held open by another program under slot 0, and one under slot 5.
  MakeFolder(start + L"\\held");
  WriteBytes(start + L"\\held\\" + slot0, "held");
  WriteBytes(start + L"\\held\\" + slot5, "held");
  ui::UniqueFile held0(::CreateFileW((start + L"\\held\\" + slot0).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ui::UniqueFile held5(::CreateFileW((start + L"\\held\\" + slot5).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held0 && held5);
  copied[L"held"] = "copied";
  replaced[L"held"] = "replaced";

  // Twice: a slot that could not be used the first time must not fail the next run either.
  EXPECT_EQ(RunWith(Options(), start), copied);
  EXPECT_EQ(RunWith(Options(true), start), replaced);
  for (const auto& c : cases) ExpectCopy(start + L"\\" + c.folder);
  ExpectCopy(start + L"\\held");
  outside.ExpectUntouched();
  for (const wchar_t* name : {L"link-readonly-0", L"link-hidden-0", L"dangling-0", L"all-at-once"}) EXPECT_TRUE(IsLinuxLink(start + L"\\" + name + L"\\" + slot0)) << name;
  EXPECT_FALSE(ReadBytes(start + L"\\hardlink-0\\" + slot0)) << "the stale second name stayed";
  held0.reset();
  held5.reset();
}

TEST_F(CopyEngine, WhatStandsUnderTheCopysNameDecidesHonestly) {
  const Outside outside(tree / L"outside");
  // A link at the copy's name is an entry like any other: kept without Overwrite, replaced as
  // an entry with it, never written through. A folder there holds no copy: failed, either way.
  MakeFolder(start + L"\\folder");
  MakeFolder(start + L"\\folder\\" + kFile);
  MakeFolder(start + L"\\link");
  MakeLinuxLink(outside / L"readonly.txt", start + L"\\link\\" + kFile);
  MakeFolder(start + L"\\dangling");
  MakeLinuxLink(outside / L"nowhere.txt", start + L"\\dangling\\" + kFile);
  MakeFolder(start + L"\\folder-link");
  MakeLinuxLink(outside.folder, start + L"\\folder-link\\" + kFile);
  // A folder, or a link to one, is not a file: never a copy, with or without Overwrite.
  const std::string notAFile = "failed " + std::to_string(336);
  for (bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "real run");
    CopyOptions keep = Options(false);
    keep.dryRun = dryRun;
    Outcomes got = RunWith(keep, start);
    // Wine neither lists nor opens a link that leads nowhere: only creating a file under its
    // name shows it is there, which a dry run does not do.
    if (dryRun) EXPECT_EQ(got[L"dangling"], "copied");
    else EXPECT_EQ(got[L"dangling"], "kept");
    got.erase(L"dangling");
    EXPECT_EQ(got, (Outcomes{{L"folder", notAFile}, {L"link", "kept"}, {L"folder-link", notAFile}}));
    EXPECT_TRUE(IsLinuxLink(start + L"\\link\\" + kFile));
    EXPECT_TRUE(IsLinuxLink(start + L"\\dangling\\" + kFile));
    EXPECT_TRUE(IsLinuxLink(start + L"\\folder-link\\" + kFile));
  }
  CopyOptions replace = Options(true);
  replace.dryRun = true;
  Outcomes foreseen = RunWith(replace, start);
  foreseen.erase(L"dangling");  // as above
  EXPECT_EQ(foreseen, (Outcomes{{L"folder", notAFile}, {L"link", "replaced"}, {L"folder-link", notAFile}}));
  EXPECT_EQ(RunWith(Options(true), start),
            (Outcomes{{L"folder", notAFile}, {L"link", "replaced"}, {L"dangling", "replaced"}, {L"folder-link", notAFile}}));
  EXPECT_TRUE(IsLinuxLink(start + L"\\folder-link\\" + kFile));
  for (const wchar_t* name : {L"link", L"dangling"}) {
    EXPECT_FALSE(IsLinuxLink(start + L"\\" + name + L"\\" + kFile)) << name;
    ExpectCopy(start + L"\\" + name);
  }
  EXPECT_TRUE(Entries(start + L"\\folder\\" + kFile).empty());
  outside.ExpectUntouched();
  EXPECT_TRUE(Temporaries(start).empty());
}

TEST_F(CopyEngine, AFolderSwappedForALinkAfterItWasCheckedGetsTheCopyOrNothing) {
  const Outside outside(tree / L"outside");
  // The old copies are held by another program, so the first attempts meet a sharing
  // violation; meanwhile each folder (or a segment of the sub-path) is renamed away and a link
  // to a folder elsewhere takes its name. The copy lands in the folder that was checked.
  const struct {
    const char* what;
    const wchar_t* subPath;
    bool create;
    const wchar_t* swapped;  // below the subfolder; "" for the subfolder itself
  } cases[] = {
      {"first level", L"", false, L""},
      {"first level, with a sub-path", L"App\\Vendor", false, L""},
      {"a segment of the sub-path", L"App\\Vendor", false, L"App"},
      {"a segment the run created", L"App\\Vendor", true, L"App"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring victim = start + L"\\victim" + std::to_wstring(round);
    const std::wstring moved = tree / (L"moved" + std::to_wstring(round++));
    MakeFolder(victim);
    const std::wstring inside = *c.subPath ? victim + L"\\App\\Vendor" : victim;
    if (!c.create && *c.subPath) {
      MakeFolder(victim + L"\\App");
      MakeFolder(inside);
    }
    const std::wstring swapAt = *c.swapped ? victim + L"\\" + c.swapped : victim;
    const std::wstring copyAfterMove = moved + inside.substr(swapAt.size());
    if (!c.create) WriteBytes(inside + L"\\" + kFile, "old");
    ui::UniqueFile held;
    if (!c.create) {
      held.reset(::CreateFileW((inside + L"\\" + kFile).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held);
    }
    CopyOptions options = Options(true);
    options.subPath = c.subPath;
    options.createSubPath = c.create;
    options.retries = 40;
    options.retryWait = std::chrono::milliseconds(50);
    std::thread release;
    options.beforeCopy = [&](const std::wstring&) {
      ASSERT_TRUE(::MoveFileW(swapAt.c_str(), moved.c_str())) << ::GetLastError();
      MakeLinuxLink(outside.folder, swapAt);
      release = std::thread([&] {
        ::Sleep(300);
        held.reset();
      });
    };
    const Outcomes got = RunWith(options, start);
    if (release.joinable()) release.join();
    // The copy is in the folder that was checked, or nowhere. (Windows publishes it there; Wine
    // refuses to give a name relative to a folder renamed since it was opened, error 6.)
    const std::string outcome = got.at(L"victim" + std::to_wstring(round - 1));
    std::printf("%s: %s\n", c.what, outcome.c_str());
    if (outcome.rfind("failed", 0) == 0) {
      EXPECT_EQ(ReadBytes(copyAfterMove + L"\\" + kFile), c.create ? std::nullopt : std::optional<std::string>("old"));
    } else {
      EXPECT_EQ(outcome, c.create ? "copied" : "replaced");
      EXPECT_EQ(ReadBytes(copyAfterMove + L"\\" + kFile), content) << copyAfterMove;
    }
    // (Wine also leaves the temporary file of the refused copy in the moved folder: it deletes
    // on close by the name the file was created under, which the link now holds. A later run
    // into that folder removes it as stale.)
    outside.ExpectUntouched();
    RemoveTree(moved);
    RemoveLinuxLink(swapAt);
    RemoveTree(victim);
  }
}

TEST_F(CopyEngine, AFolderThatBecameALinkAfterTheListingIsPassedOver) {
  const Outside outside(tree / L"outside");
  MakeFolder(start + L"\\a");
  MakeFolder(start + L"\\b");
  // Whichever comes first swaps the other for a link before it is opened.
  CopyOptions options = Options();
  std::wstring swapped;
  options.beforeCopy = [&](const std::wstring& destination) {
    if (!swapped.empty()) return;
    const std::wstring other = destination.find(L"\\a\\") != std::wstring::npos ? L"b" : L"a";
    swapped = other;
    ASSERT_TRUE(::MoveFileW((start + L"\\" + other).c_str(), (tree / L"moved").c_str()));
    MakeLinuxLink(outside.folder, start + L"\\" + other);
  };
  const Outcomes got = RunWith(options, start);
  ASSERT_FALSE(swapped.empty());
  EXPECT_EQ(got.at(swapped), "skipped (link)");
  EXPECT_EQ(got.at(swapped == L"a" ? L"b" : L"a"), "copied");
  EXPECT_TRUE(Entries(tree / L"moved").empty());
  outside.ExpectUntouched();
}

TEST_F(CopyEngine, OneFolderReachedSeveralTimesIsWorkedOnOnce) {
  for (int i = 0; i < 12; ++i) MakeFolder(start + L"\\f" + std::to_wstring(i));
  std::wstring upper = start;
  for (wchar_t& ch : upper) ch = static_cast<wchar_t>(::towupper(ch));
  // The same start three times, spelled three ways: one pass, the other two reported once each.
  const std::vector<std::wstring> starts = {start, start + L"\\", upper};
  for (int round = 0; round < 6; ++round) {
    const unsigned jobs = round % 2 ? 8 : 1;
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << jobs << " jobs");
    CopyOptions options = Options(true);
    options.jobs = jobs;
    std::map<std::wstring, std::vector<std::string>> got;
    CopyRun run(options);
    run.Run(starts, [&](const FolderResult& r) { got[r.folder].push_back(Describe(r)); });
    // The spelling worked on is the one whose subfolders are reported: with one job the first in
    // the list; with several, whichever was reached first.
    std::vector<std::wstring> worked;
    for (const auto& s : starts) {
      if (!got.count(s)) {
        worked.push_back(s);
      } else {
        EXPECT_EQ(got[s], std::vector<std::string>{"duplicate"}) << s;
      }
    }
    ASSERT_EQ(worked.size(), 1u);
    if (jobs == 1) {
      EXPECT_EQ(worked[0], start);
    }
    const std::wstring base = worked[0] == start + L"\\" ? start : worked[0];
    EXPECT_EQ(got.size(), 14u);
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(got[base + L"\\f" + std::to_wstring(i)], std::vector<std::string>{round == 0 ? "copied" : "replaced"}) << i;
    for (const auto& [folder, outcomes] : got) EXPECT_EQ(folder.find(L"\\\\", 2), std::wstring::npos) << "doubled separator: " << folder;
  }
  // Links followed: a link to a folder already worked on is that folder.
  CopyOptions follow = Options(true);
  follow.followLinks = true;
  MakeLinuxLink(start + L"\\f0", start + L"\\zz-link");
  std::map<std::wstring, std::string> got;
  CopyRun run(follow);
  run.Run({start}, [&](const FolderResult& r) { got[r.folder.substr(start.size() + 1)] = Describe(r); });
  EXPECT_EQ(got.size(), 13u);
  const int duplicates = static_cast<int>(std::count_if(got.begin(), got.end(), [](const auto& e) { return e.second == "duplicate"; }));
  EXPECT_EQ(duplicates, 1) << "f0 and zz-link are one folder";
  EXPECT_TRUE(got[L"zz-link"] == "duplicate" || got[L"f0"] == "duplicate");
}

TEST_F(CopyEngine, ADestinationInUseInAnySharingModeIsRetried) {
  MakeFolder(start + L"\\busy");
  for (DWORD share = 0; share <= (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE); ++share) {
    SCOPED_TRACE(share);
    WriteBytes(start + L"\\busy\\" + kFile, "old");
    auto hold = [&] {
      return ui::UniqueFile(::CreateFileW((start + L"\\busy\\" + kFile).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    };
    {
      // Without retries: in use, which is worth a retry, whatever the holder shares.
      ui::UniqueFile held = hold();
      ASSERT_TRUE(held);
      EXPECT_EQ(RunWith(Options(true), start), (Outcomes{{L"busy", "failed 32"}}));
    }
    EXPECT_EQ(ReadBytes(start + L"\\busy\\" + kFile), "old");
    CopyOptions options = Options(true);
    options.retries = 40;
    options.retryWait = std::chrono::milliseconds(50);
    ui::UniqueFile held = hold();
    std::thread release([&] {
      ::Sleep(250);
      held.reset();
    });
    EXPECT_EQ(RunWith(options, start), (Outcomes{{L"busy", "replaced"}}));
    release.join();
    ExpectCopy(start + L"\\busy");
    EXPECT_TRUE(Temporaries(start).empty());
  }
}

TEST_F(CopyEngine, ASourceThatChangesDuringTheRunIsNeverPublished) {
  const std::string changed = "failed " + std::to_string(core::kErrorSourceChanged);
  const struct {
    const char* what;
    size_t size;
    const wchar_t* shell;  // run on the Linux side, outside the platform's sharing rules
  } cases[] = {
      {"in memory, written to", 5000, L"printf changed >> \"$0\""},
      {"from a view, written to", 3u << 20, L"printf changed | dd of=\"$0\" bs=1 seek=1000 conv=notrunc 2>/dev/null"},
      {"from a view, cut short", 3u << 20, L"truncate -s 1000 \"$0\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(start);
    MakeFolder(start);
    for (int i = 0; i < 4; ++i) MakeFolder(start + L"\\f" + std::to_wstring(i));
    const std::string bytes = SomeBytes(21, c.size);
    WriteBytes(source, bytes);
    CopyOptions options = Options();
    int seen = 0;
    options.beforeCopy = [&](const std::wstring&) {
      if (++seen != 2) return;
      ASSERT_EQ(LinuxShell(c.shell, {source}), 0);
    };
    const Outcomes got = RunWith(options, start);
    int copies = 0, refused = 0;
    for (const auto& [name, what] : got) {
      const auto copy = ReadBytes(start + L"\\" + name + L"\\" + kFile);
      if (what == "copied") {
        ++copies;
        EXPECT_TRUE(copy == bytes) << name << ": a copy of mixed content";
      } else {
        ++refused;
        EXPECT_EQ(what, changed) << name;
        EXPECT_FALSE(copy) << name;
      }
    }
    EXPECT_EQ(copies, 1);  // the one written before the change
    EXPECT_EQ(refused, 3);
    EXPECT_TRUE(Temporaries(start).empty());
  }
}

TEST_F(CopyEngine, AStreamThatCannotBeReadFailsEveryCopyAndPublishesNothing) {
  struct Unreadable : engine::StreamAccess {
    DWORD Read(const std::wstring&, std::vector<engine::NamedStream>& streams) override {
      streams = {{L":Zone.Identifier:$DATA", "[ZoneTransfer]"}};  // the first read, the second not
      return ERROR_READ_FAULT;
    }
    DWORD Write(const platform::FileInFolder&, const engine::NamedStream&) override {
      ++writes;
      return 0;
    }
    int writes = 0;
  };
  auto streams = std::make_shared<Unreadable>();
  for (const wchar_t* name : {L"a", L"b"}) MakeFolder(start + L"\\" + name);
  CopyRun run(Options(), streams);
  EXPECT_EQ(run.CheckSource(), DWORD(ERROR_READ_FAULT));
  EXPECT_EQ(RunOver(run, start), (Outcomes{{L"a", "failed 30"}, {L"b", "failed 30"}}));
  EXPECT_EQ(streams->writes, 0);
  for (const wchar_t* name : {L"a", L"b"}) EXPECT_TRUE(Entries(start + L"\\" + name).empty()) << name;
}

}  // namespace

namespace {

// What stands under the copy's name: its identity, times and attributes, read without changing it.
struct EntryState {
  std::uint64_t index = 0;
  FILETIME lastWrite{};
  DWORD attributes = 0;
  bool operator==(const EntryState& o) const {
    return index == o.index && lastWrite.dwLowDateTime == o.lastWrite.dwLowDateTime &&
           lastWrite.dwHighDateTime == o.lastWrite.dwHighDateTime && attributes == o.attributes;
  }
};

std::optional<EntryState> StateOf(const std::wstring& path) {
  ui::UniqueFile f(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!f || !::GetFileInformationByHandle(f.get(), &info)) return std::nullopt;
  return EntryState{static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow, info.ftLastWriteTime, info.dwFileAttributes};
}

}  // namespace

TEST_F(CopyEngine, VerifyUpdateAndRemoveDecideByContentAndLeaveWhatIsNotTheirs) {
  using core::Verb;
  const Outside outside(tree / L"outside");
  const std::string other = SomeBytes(31, content.size() + 7);
  std::string sameSize = content;
  sameSize[content.size() / 2] ^= 1;
  constexpr DWORD RO = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM;
  // Each folder, and what stands under the copy's name there ("" for nothing).
  const struct {
    const wchar_t* folder;
    const std::string* bytes;
    DWORD attributes;
  } files[] = {
      {L"identical", &content, 0},   {L"same-size", &sameSize, 0},   {L"differing", &other, 0},
      {L"readonly", &content, RO},   {L"readonly-differs", &other, RO},
      {L"hidden", &content, H},      {L"hidden-differs", &other, H},
      {L"system", &content, S},      {L"system-differs", &other, S},
  };
  const std::wstring chosenFolder = L"mine";
  // Makes a fresh start folder with every case in it; the chosen file lies in one of its targets
  // and has a second name in another.
  int round = 0;
  auto plant = [&](std::wstring& chosen) {
    const std::wstring root = tree / (L"round" + std::to_wstring(round++));
    MakeFolder(root);
    for (const auto& f : files) {
      MakeFolder(root + L"\\" + f.folder);
      WriteBytes(root + L"\\" + f.folder + L"\\" + kFile, *f.bytes);
      if (f.attributes) {
        EXPECT_TRUE(::SetFileAttributesW((root + L"\\" + f.folder + L"\\" + kFile).c_str(), f.attributes));
      }
    }
    MakeFolder(root + L"\\missing");
    MakeFolder(root + L"\\folder");
    MakeFolder(root + L"\\folder\\" + kFile);
    MakeFolder(root + L"\\link");
    MakeLinuxLink(outside / L"plain.txt", root + L"\\link\\" + kFile);
    MakeFolder(root + L"\\" + chosenFolder);
    chosen = root + L"\\" + chosenFolder + L"\\" + kFile;
    WriteBytes(chosen, content);
    MakeFolder(root + L"\\second-name");
    EXPECT_TRUE(::CreateHardLinkW((root + L"\\second-name\\" + kFile).c_str(), chosen.c_str(), nullptr));
    return root;
  };
  // The outcomes shared by every verb: what is not a file, the chosen file and nothing at all.
  auto with = [](Outcomes outcomes, const std::string& missing, const std::string& folder, const std::string& link) {
    outcomes[L"missing"] = missing;
    outcomes[L"folder"] = folder;
    outcomes[L"link"] = link;
    outcomes[L"mine"] = "same file";
    outcomes[L"second-name"] = "same file";
    return outcomes;
  };
  const std::string readOnly = "failed " + std::to_string(core::kErrorEntryReadOnly);
  const std::string hidden = "failed " + std::to_string(core::kErrorEntryHidden);
  const std::string system = "failed " + std::to_string(core::kErrorEntrySystem);
  const std::string notAFile = "failed 336";
  const Outcomes verified = with({{L"identical", "current"}, {L"same-size", "differs"}, {L"differing", "differs"},
                                  {L"readonly", "current"}, {L"readonly-differs", "differs"}, {L"hidden", "current"},
                                  {L"hidden-differs", "differs"}, {L"system", "current"}, {L"system-differs", "differs"}},
                                 "missing", "differs", "differs");
  const Outcomes updated = with({{L"identical", "current"}, {L"same-size", "replaced"}, {L"differing", "replaced"},
                                 {L"readonly", "current"}, {L"readonly-differs", readOnly}, {L"hidden", "current"},
                                 {L"hidden-differs", hidden}, {L"system", "current"}, {L"system-differs", system}},
                                "copied", notAFile, "replaced");
  Outcomes updatedForce = updated;
  for (const wchar_t* name : {L"readonly-differs", L"hidden-differs", L"system-differs"}) updatedForce[name] = "replaced";
  const Outcomes removed = with({{L"identical", "removed"}, {L"same-size", "differs"}, {L"differing", "differs"},
                                 {L"readonly", readOnly}, {L"readonly-differs", "differs"}, {L"hidden", hidden},
                                 {L"hidden-differs", "differs"}, {L"system", system}, {L"system-differs", "differs"}},
                                "missing", "differs", "differs");
  Outcomes removedForce = removed;
  for (const auto& f : files) removedForce[f.folder] = "removed";

  const struct {
    Verb verb;
    bool force;
    const Outcomes* expected;
  } cases[] = {
      {Verb::Verify, false, &verified}, {Verb::Update, false, &updated}, {Verb::Update, true, &updatedForce},
      {Verb::Remove, false, &removed},  {Verb::Remove, true, &removedForce},
  };
  for (const auto& c : cases) {
    for (bool dryRun : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.verb)) + (c.force ? " forced" : "") + (dryRun ? " dry run" : ""));
      std::wstring chosen;
      const std::wstring root = plant(chosen);
      std::map<std::wstring, std::optional<EntryState>> before;
      for (const auto& name : Entries(root)) before[name] = StateOf(root + L"\\" + name + L"\\" + kFile);
      CopyOptions options = Options();
      options.file = chosen;
      options.verb = c.verb;
      options.force = c.force;
      options.dryRun = dryRun;
      EXPECT_EQ(RunWith(options, root), *c.expected);

      for (const auto& [name, outcome] : *c.expected) {
        SCOPED_TRACE(std::string(name.begin(), name.end()) + ": " + outcome);
        const std::wstring copy = root + L"\\" + name + L"\\" + kFile;
        const bool changed = !dryRun && (outcome == "replaced" || outcome == "copied" || outcome == "removed");
        if (!changed) {
          // Left exactly as it was: identity, last write and attributes.
          if (name != L"link") {
            EXPECT_TRUE(StateOf(copy) == before[name]);
          }
        } else if (outcome == "removed") {
          EXPECT_EQ(Attributes(copy), INVALID_FILE_ATTRIBUTES);
          EXPECT_TRUE(Entries(root + L"\\" + name).empty());
        } else {
          // The new copy has the chosen file's content and attributes: no protection carried over.
          EXPECT_EQ(ReadBytes(copy), content);
          EXPECT_EQ(Attributes(copy) & (RO | H | S), 0u);
          EXPECT_EQ(Entries(root + L"\\" + name), std::vector<std::wstring>{kFile});
        }
      }
      EXPECT_TRUE(IsLinuxLink(root + L"\\link\\" + kFile) != (c.verb == Verb::Update && !dryRun));
      EXPECT_EQ(ReadBytes(chosen), content);
      EXPECT_EQ(ReadBytes(root + L"\\second-name\\" + kFile), content);
      EXPECT_TRUE(Entries(root + L"\\folder\\" + kFile).empty());
      outside.ExpectUntouched();
      EXPECT_TRUE(Temporaries(root).empty());
    }
  }
}

TEST_F(CopyEngine, AnUpdateLeavesAnIdenticalCopyAsItIsAndReplacesOneThatChanged) {
  MakeFolder(start + L"\\a");
  MakeFolder(start + L"\\b");
  CopyOptions options = Options();
  options.verb = core::Verb::Update;
  EXPECT_EQ(RunWith(options, start), (Outcomes{{L"a", "copied"}, {L"b", "copied"}}));
  // A last-write time of its own, so that a rewrite would show even within the clock's resolution.
  const std::wstring copy = start + L"\\a\\" + kFile;
  {
    ui::UniqueFile f(::CreateFileW(copy.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const FILETIME when{0x11111111, 0x01c00000};
    ASSERT_TRUE(::SetFileTime(f.get(), nullptr, nullptr, &when));
  }
  ASSERT_TRUE(::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  const auto before = StateOf(copy);
  ASSERT_TRUE(before);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(RunWith(options, start), (Outcomes{{L"a", "current"}, {L"b", "current"}}));
  EXPECT_TRUE(StateOf(copy) == before);
  // Once the chosen file changes, every copy differs and is replaced.
  const std::string next = SomeBytes(32, content.size());
  WriteBytes(source, next);
  EXPECT_EQ(RunWith(options, start), (Outcomes{{L"a", "replaced"}, {L"b", "replaced"}}));
  EXPECT_EQ(ReadBytes(copy), next);
  EXPECT_NE(StateOf(copy)->index, before->index);
}

TEST_F(CopyEngine, ALargeFileIsComparedToItsLastByte) {
  // Past one view of the chosen file, so the comparison crosses from one view to the next.
  const std::string large = SomeBytes(33, (64u << 20) + 4096);
  WriteBytes(source, large);
  MakeFolder(start + L"\\same");
  MakeFolder(start + L"\\last-byte");
  WriteBytes(start + L"\\same\\" + kFile, large);
  std::string changed = large;
  changed.back() ^= 0x40;
  WriteBytes(start + L"\\last-byte\\" + kFile, changed);
  CopyOptions options = Options();
  options.verb = core::Verb::Verify;
  EXPECT_EQ(RunWith(options, start), (Outcomes{{L"same", "current"}, {L"last-byte", "differs"}}));
  options.verb = core::Verb::Remove;
  EXPECT_EQ(RunWith(options, start), (Outcomes{{L"same", "removed"}, {L"last-byte", "differs"}}));
  EXPECT_TRUE(Entries(start + L"\\same").empty());
}

TEST_F(CopyEngine, AForcedReplacementThatCannotHappenLeavesTheCopyReadOnly) {
  // The read-only bit is taken off for the replacement; held open by another program, the copy
  // cannot be replaced, and it must not stay writable for that.
  MakeFolder(start + L"\\held");
  const std::wstring copy = start + L"\\held\\" + kFile;
  WriteBytes(copy, "old");
  ASSERT_TRUE(::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  for (core::Verb verb : {core::Verb::Copy, core::Verb::Update}) {
    SCOPED_TRACE(static_cast<int>(verb));
    ui::UniqueFile held(::CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    CopyOptions options = Options(true);
    options.verb = verb;
    options.force = true;
    EXPECT_EQ(RunWith(options, start), (Outcomes{{L"held", "failed 32"}}));
    EXPECT_EQ(Attributes(copy) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(ReadBytes(copy), "old");
  }
  EXPECT_EQ(RunWith([&] {
              CopyOptions options = Options(true);
              options.force = true;
              return options;
            }(), start),
            (Outcomes{{L"held", "replaced"}}));
  ExpectCopy(start + L"\\held");
  EXPECT_TRUE(Temporaries(start).empty());
}
