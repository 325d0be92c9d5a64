// The copy engine on real folder trees under Wine: one outcome for every entry, and whatever
// happens (a full disk, a killed process, a stop), every file under the copy's name is either
// the earlier entry or a whole copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "FileTree.h"
#include "TestSupport.h"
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

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Copied: return "copied";
    case Outcome::Replaced: return "replaced";
    case Outcome::Kept: return "kept";
    case Outcome::SameFile: return "same file";
    case Outcome::SkippedHidden: return "skipped (hidden)";
    case Outcome::SkippedSystem: return "skipped (system)";
    case Outcome::SkippedLink: return "skipped (link)";
    case Outcome::Excluded: return "excluded";
    case Outcome::SubPathMissing: return "sub-path missing";
    case Outcome::Duplicate: return "duplicate";
    case Outcome::Failed: return "failed";
    case Outcome::Unlisted: return "unlisted";
  }
  return "?";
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
    const std::string refused = overwrite ? "failed 5" : "kept";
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
  ASSERT_TRUE(::SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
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
    EXPECT_EQ(data.dwFileAttributes & 0xFF, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, when.dwLowDateTime);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, when.dwHighDateTime);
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

}  // namespace
