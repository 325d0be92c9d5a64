// Times the copy run against its peers on the same tree, in the same process run:
//   - the run itself: the main window's Run command (BtnRunClick), as the program calls it;
//   - the copy engine alone (engine::CopyRun), on the calling thread and with several jobs;
//   - the platform's limit: one listing pass and a plain CopyFileW per subfolder, with and
//     without fail-if-exists;
//   - the shell: cmd.exe's  for /d %d in (start\*) do copy  under the same system.
// Each is timed with the subfolders empty (fresh copies) and holding a copy already
// (replacement), in a new random order each round with the disk settled before each, medians
// over repeated rounds; each ratio is the median of the ratios between two methods measured in
// the same round.
//
//   copy_run_bench time <folder> <subfolders> <bytes> <repeats>
//   copy_run_bench make <folder> <subfolders> <bytes>     (tree for "memory", built apart)
//   copy_run_bench memory <folder> run|plain|list        (peak memory of one fresh run)
//   copy_run_bench clean <folder>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "app/FanletMain.h"
#include "engine/CopyRun.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"
#include "DiskSettle.h"
#include "Median.h"
#include "RoundOrder.h"
#include "SampleFile.h"

namespace {

const wchar_t kFileName[] = L"payload.bin";

std::wstring Start(const std::wstring& folder) { return folder + L"\\start"; }
std::wstring Source(const std::wstring& folder) { return folder + L"\\" + kFileName; }
std::wstring Sub(const std::wstring& folder, int i) {
  wchar_t name[16];
  swprintf(name, 16, L"\\d%05d", i);
  return Start(folder) + name;
}

void Fail(const wchar_t* what) {
  fwprintf(stderr, L"copy_run_bench: %ls failed (error %lu)\n", what, ::GetLastError());
  ::ExitProcess(2);
}

void Make(const std::wstring& folder, int subfolders, size_t bytes) {
  ::CreateDirectoryW(folder.c_str(), nullptr);
  if (!::CreateDirectoryW(Start(folder).c_str(), nullptr)) Fail(L"CreateDirectoryW");
  for (int i = 0; i < subfolders; ++i) {
    if (!::CreateDirectoryW(Sub(folder, i).c_str(), nullptr)) Fail(L"CreateDirectoryW");
  }
  if (const wchar_t* failed = WriteSampleFile(Source(folder), bytes)) Fail(failed);
}

int CountSubfolders(const std::wstring& folder) {
  int n = 0;
  while (::GetFileAttributesW(Sub(folder, n).c_str()) != INVALID_FILE_ATTRIBUTES) ++n;
  return n;
}

void RemoveCopies(const std::wstring& folder, int subfolders) {
  for (int i = 0; i < subfolders; ++i) ::DeleteFileW((Sub(folder, i) + L"\\" + kFileName).c_str());
}

void Clean(const std::wstring& folder) {
  const int n = CountSubfolders(folder);
  RemoveCopies(folder, n);
  for (int i = 0; i < n; ++i) ::RemoveDirectoryW(Sub(folder, i).c_str());
  ::RemoveDirectoryW(Start(folder).c_str());
  ::DeleteFileW(Source(folder).c_str());
  ::RemoveDirectoryW(folder.c_str());
}

// Every subfolder holds a copy of the source's size (a check that a method did its work).
bool AllCopied(const std::wstring& folder, int subfolders, size_t bytes) {
  for (int i = 0; i < subfolders; ++i) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!::GetFileAttributesExW((Sub(folder, i) + L"\\" + kFileName).c_str(), GetFileExInfoStandard, &a)) return false;
    if ((static_cast<unsigned long long>(a.nFileSizeHigh) << 32 | a.nFileSizeLow) != bytes) return false;
  }
  return true;
}

// The program's own Run command on a main window that is never shown.
class ProgramRun {
 public:
  ProgramRun() { ui::Application->CreateForm(form_); }
  void operator()(const std::wstring& folder, bool overwrite = true) {
    form_->edFolder->SetText(Start(folder));
    form_->edFile->SetText(Source(folder));
    form_->cbOverWrite->SetChecked(overwrite);
    form_->BtnRunClick(*form_->BtnRun);
  }
  void PlaySound() { form_->FlatSound1->Play(); }

 private:
  TfrmFanletMain* form_ = nullptr;
};

// The plainest program that does the same work: list once, CopyFileW into each visible subfolder.
// It lists with the same call as the run, so that the two differ in the copying only.
void PlainLoop(const std::wstring& folder, BOOL failIfExists = FALSE) {
  const std::wstring start = Start(folder), source = Source(folder);
  WIN32_FIND_DATAW d;
  HANDLE h = ::FindFirstFileExW((start + L"\\*.*").c_str(), FindExInfoBasic, &d, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const bool dots = !wcscmp(d.cFileName, L".") || !wcscmp(d.cFileName, L"..");
    if ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(d.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) &&
        !dots)
      ::CopyFileW(source.c_str(), (start + L"\\" + d.cFileName + L"\\" + kFileName).c_str(), failIfExists);
  } while (::FindNextFileW(h, &d));
  ::FindClose(h);
}

// The copy engine by itself, as the console program drives it.
void EngineRun(const std::wstring& folder, bool overwrite, unsigned jobs = 1) {
  engine::CopyOptions options;
  options.file = Source(folder);
  options.overwrite = overwrite;
  options.jobs = jobs;
  engine::CopyRun run(options);
  run.Run({Start(folder)}, [](const engine::FolderResult&) {});
}

void RunCmd(const std::wstring& commandLine) {
  std::wstring cmd = commandLine;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    Fail(L"CreateProcessW(cmd.exe)");
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
}

// Unquoted: Wine's cmd.exe mishandles quoted paths inside "for /d"; the bench folder has no blanks.
void ShellLoop(const std::wstring& folder) {
  RunCmd(L"cmd.exe /d /c for /d %d in (" + Start(folder) + L"\\*) do @copy /y " + Source(folder) + L" %d\\ >nul");
}

double Seconds(const std::function<void()>& work) {
  LARGE_INTEGER f, a, b;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&a);
  work();
  ::QueryPerformanceCounter(&b);
  return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

int Time(const std::wstring& folder, int subfolders, size_t bytes, int repeats) {
  Make(folder, subfolders, bytes);
  ProgramRun run;
  struct Method {
    const char* name;
    bool replaces;  // whether it replaces existing copies (else it keeps them)
    std::function<void()> work;
    std::vector<double> fresh, replace;
  };
  // The copy run writes a new file with fail-if-exists set and replaces an existing one
  // through a temporary file; the two plain loops are the platform's own calls for each case.
  std::vector<Method> methods = {
      {"run, Overwrite on", true, [&] { run(folder, true); }, {}, {}},
      {"run, Overwrite off", false, [&] { run(folder, false); }, {}, {}},
      {"CopyFileW(fail-if-exists) loop", false, [&] { PlainLoop(folder, TRUE); }, {}, {}},
      {"CopyFileW(overwrite) loop", true, [&] { PlainLoop(folder, FALSE); }, {}, {}},
      {"cmd for /d + copy /y", true, [&] { ShellLoop(folder); }, {}, {}},
      {"engine, Overwrite on", true, [&] { EngineRun(folder, true); }, {}, {}},
      {"engine, Overwrite off", false, [&] { EngineRun(folder, false); }, {}, {}},
      {"engine, Overwrite on, 2 jobs", true, [&] { EngineRun(folder, true, 2); }, {}, {}},
      {"engine, Overwrite on, 4 jobs", true, [&] { EngineRun(folder, true, 4); }, {}, {}},
  };
  if (const wchar_t* skip = _wgetenv(L"FANLET_BENCH_NO_SHELL"); skip && *skip) {
    // The shell's loop is slow and says little about the engine: left out on request.
    methods.erase(methods.begin() + 4);
  }
  // The run's fixed part (the click sound, which plays to its end, the checks, the listing) on a
  // start folder without subfolders.
  const std::wstring empty = folder + L"-empty";
  Make(empty, 0, 16);
  std::vector<double> sound, shellStart, fixed;
  // A new order each round and a settled disk before each method, so that none always runs on a
  // warmer cache or pays for the write-back of the one before. Fresh copies first (the copies are
  // removed before each), then replacements.
  const DiskSettle settle;
  RoundOrder order;
  for (int r = 0; r < repeats; ++r) {
    for (size_t k : order.Next(methods.size())) {
      Method& m = methods[k];
      RemoveCopies(folder, subfolders);
      if (!settle()) Fail(L"settling the disk");
      m.fresh.push_back(Seconds(m.work));
      if (!AllCopied(folder, subfolders, bytes)) {
        fprintf(stderr, "copy_run_bench: %s left a subfolder without its copy\n", m.name);
        return 2;
      }
    }
    sound.push_back(Seconds([&] { run.PlaySound(); }));
    fixed.push_back(Seconds([&] { run(empty, true); }));
    shellStart.push_back(Seconds([] { RunCmd(L"cmd.exe /d /c exit"); }));
  }
  std::vector<Method*> replacing;
  for (Method& m : methods) {
    if (m.replaces) replacing.push_back(&m);
  }
  for (int r = 0; r < repeats; ++r) {
    for (size_t k : order.Next(replacing.size())) {
      Method& m = *replacing[k];
      // Each replaces copies made the same way, the platform's: a file just rewritten in place
      // (as the overwrite loop leaves them) is dearer for the next method to replace, whatever it is.
      RemoveCopies(folder, subfolders);
      PlainLoop(folder, TRUE);
      if (!settle()) Fail(L"settling the disk");
      m.replace.push_back(Seconds(m.work));
      if (!AllCopied(folder, subfolders, bytes)) {
        fprintf(stderr, "copy_run_bench: %s lost a copy while replacing\n", m.name);
        return 2;
      }
    }
  }
  Clean(folder);
  Clean(empty);

  // A ratio compares two methods measured in the same round, minutes apart at most, so that
  // the load of the machine drifting between rounds cancels; the median of the rounds' ratios.
  auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size(); ++i) r.push_back(a[i] / b[i]);
    std::sort(r.begin(), r.end());
    char text[64];
    snprintf(text, sizeof text, "%.3f [%.2f-%.2f]", Median(r), r[r.size() / 4], r[(r.size() * 3) / 4]);
    return std::string(text);
  };
  auto seconds = [](const std::vector<double>& v) {
    char text[64];
    snprintf(text, sizeof text, "%.3f [%.3f-%.3f]", Median(v), *std::min_element(v.begin(), v.end()),
             *std::max_element(v.begin(), v.end()));
    return std::string(text);
  };
  printf("\n%d subfolders, %zu-byte file, %d rounds, order seed %u%s. Seconds: median [fastest-slowest]. Ratio: median of the rounds' "
         "ratios [interquartile range], to the fail-if-exists loop (no copy yet) and to the overwrite loop (copies "
         "exist).\n",
         subfolders, bytes, repeats, order.seed(), settle.enabled() ? ", disk settled before each method" : "");
  printf("| method | no copy yet, s | ratio | copies exist, s | ratio |\n|---|---:|---:|---:|---:|\n");
  const Method& limit = methods[2];
  const Method& overwrite = methods[3];
  for (const Method& m : methods) {
    if (m.replaces) {
      printf("| %s | %s | %s | %s | %s |\n", m.name, seconds(m.fresh).c_str(), ratio(m.fresh, limit.fresh).c_str(),
             seconds(m.replace).c_str(), ratio(m.replace, overwrite.replace).c_str());
    } else {
      printf("| %s | %s | %s | (keeps them) | |\n", m.name, seconds(m.fresh).c_str(), ratio(m.fresh, limit.fresh).c_str());
    }
  }
  printf("Run, Overwrite on: replacing costs %s its fresh copy. The run without subfolders %.4f s; the click sound "
         "alone %.4f s; cmd.exe's start alone %.3f s (medians).\n",
         ratio(methods[0].replace, methods[0].fresh).c_str(), Median(fixed), Median(sound), Median(shellStart));
  fflush(stdout);
  return 0;
}

// The platform's listing alone, as the run and the plain loop make it.
void ListOnly(const std::wstring& folder) {
  WIN32_FIND_DATAW d;
  HANDLE h = ::FindFirstFileExW((Start(folder) + L"\\*.*").c_str(), FindExInfoBasic, &d, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return;
  while (::FindNextFileW(h, &d)) {
  }
  ::FindClose(h);
}

// Peak memory of one run in a fresh process. The window exists and the click sound has played
// before anything is measured: what they cost does not depend on the tree. With `afterListing`,
// the platform's own listing of the start folder has been made once as well, so that its
// high-water mark is reached before the measurement and only what the method adds shows.
int Memory(const std::wstring& folder, const std::wstring& what) {
  const int subfolders = CountSubfolders(folder);
  WIN32_FILE_ATTRIBUTE_DATA source;
  if (!::GetFileAttributesExW(Source(folder).c_str(), GetFileExInfoStandard, &source)) Fail(L"GetFileAttributesExW");
  RemoveCopies(folder, subfolders);
  ProgramRun run;
  run.PlaySound();
  if (what != L"list") ListOnly(folder);
  PROCESS_MEMORY_COUNTERS before{}, after{};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
  const char* name = "listing";
  if (what == L"run") {
    name = "run (BtnRunClick), after a listing";
    run(folder);
  } else if (what == L"engine") {
    name = "engine (CopyRun), after a listing";
    EngineRun(folder, true);
  } else if (what == L"plain") {
    name = "CopyFileW loop, after a listing";
    PlainLoop(folder);
  } else {
    ListOnly(folder);
  }
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));
  if (what != L"list" && !AllCopied(folder, subfolders, source.nFileSizeLow)) {
    fprintf(stderr, "copy_run_bench: a subfolder is without its copy\n");
    return 2;
  }
  printf("| %s | %d | %.1f | %.1f | %.1f | %.1f |\n", name, subfolders, before.PeakWorkingSetSize / 1048576.0,
         after.PeakWorkingSetSize / 1048576.0, before.PeakPagefileUsage / 1048576.0, after.PeakPagefileUsage / 1048576.0);
  fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fwprintf(stderr, L"usage: copy_run_bench time|make|memory|clean <folder> ...\n");
    return 2;
  }
  const std::wstring mode = argv[1], folder = argv[2];
  ui::TScreen screen;
  ui::TApplication application;
  application.Initialize();
  application.SetTitle(L"QENFanlet");
  if (mode == L"time" && argc == 6) return Time(folder, _wtoi(argv[3]), static_cast<size_t>(_wtoi64(argv[4])), _wtoi(argv[5]));
  if (mode == L"make" && argc == 5) {
    Make(folder, _wtoi(argv[3]), static_cast<size_t>(_wtoi64(argv[4])));
    return 0;
  }
  if (mode == L"memory" && argc == 4) return Memory(folder, argv[3]);
  if (mode == L"clean") {
    Clean(folder);
    return 0;
  }
  fwprintf(stderr, L"copy_run_bench: bad arguments\n");
  return 2;
}
