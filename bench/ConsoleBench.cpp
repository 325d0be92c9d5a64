// Times fanlet.exe with 1, 2, 4 and 8 jobs against its peers on the same tree, in the same round:
//   - the platform's limit: one listing pass and a plain CopyFileW (fail-if-exists) per subfolder;
//   - the shell: cmd.exe's  for /d %d in (start\*) do copy  under the same system;
// and measures fanlet's peak memory as the number of subfolders and of start folders grows.
// Every method starts from empty subfolders, in a new random order each round, with the disk
// settled before it; fanlet and cmd.exe run as processes (their start included), the loop in this
// process. Seconds are medians over the rounds; each ratio is the median of the ratios to the loop
// measured in the same round, so the machine's load, which changes from round to round, cancels
// out as far as it can.
//
//   console_bench time <fanlet.exe> <folder> <subfolders> <bytes> <rounds>
//   console_bench memory <fanlet.exe> <folder>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DiskSettle.h"
#include "Median.h"
#include "RoundOrder.h"
#include "SampleFile.h"

namespace {

const wchar_t kFileName[] = L"payload.bin";

void Fail(const wchar_t* what) {
  fwprintf(stderr, L"console_bench: %ls failed (error %lu)\n", what, ::GetLastError());
  ::ExitProcess(2);
}

std::wstring Numbered(const std::wstring& folder, const wchar_t* prefix, int i) {
  wchar_t name[32];
  swprintf(name, 32, L"\\%ls%05d", prefix, i);
  return folder + name;
}

void MakeFile(const std::wstring& path, size_t bytes) {
  if (const wchar_t* failed = WriteSampleFile(path, bytes)) Fail(failed);
}

void MakeFolder(const std::wstring& path) {
  if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) Fail(L"CreateDirectoryW");
}

// Removes the copies of the chosen file from every subfolder of `start`.
void RemoveCopies(const std::wstring& start, int subfolders) {
  for (int i = 0; i < subfolders; ++i) ::DeleteFileW((Numbered(start, L"d", i) + L"\\" + kFileName).c_str());
}

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW d;
  HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &d);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = d.cFileName;
      if (name == L"." || name == L"..") continue;
      if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + L"\\" + name);
      } else {
        ::DeleteFileW((path + L"\\" + name).c_str());
      }
    } while (::FindNextFileW(find, &d));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(path.c_str());
}

double Seconds(const std::function<void()>& what) {
  const auto t0 = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

ChildProcess RunProcess(const std::wstring& commandLine) {
  const ChildProcess p = ChildProcess::Run(commandLine);
  if (!p.started) Fail(L"CreateProcessW");
  return p;
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

int Time(const std::wstring& fanlet, const std::wstring& folder, int subfolders, size_t bytes, int rounds) {
  const std::wstring start = folder + L"\\start";
  const std::wstring file = folder + L"\\" + kFileName;
  MakeFolder(folder);
  MakeFolder(start);
  for (int i = 0; i < subfolders; ++i) MakeFolder(Numbered(start, L"d", i));
  MakeFile(file, bytes);
  MakeFolder(folder + L"\\empty");

  struct Method {
    std::wstring name;
    std::function<void()> run;
  };
  auto fanletWith = [&](int jobs) {
    return [&, jobs] {
      const ChildProcess f = RunProcess(Quoted(fanlet) + L" -j " + std::to_wstring(jobs) + L" " + Quoted(file) + L" " + Quoted(start));
      if (f.code != 0) Fail(L"fanlet");
    };
  };
  std::vector<Method> methods = {
      {L"CopyFileW loop", [&] {
         WIN32_FIND_DATAW d;
         HANDLE find = ::FindFirstFileW((start + L"\\*.*").c_str(), &d);
         do {
           const std::wstring name = d.cFileName;
           if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
           if (!::CopyFileW(file.c_str(), (start + L"\\" + name + L"\\" + kFileName).c_str(), TRUE)) Fail(L"CopyFileW");
         } while (::FindNextFileW(find, &d));
         ::FindClose(find);
       }},
      {L"fanlet -j 1", fanletWith(1)},
      {L"fanlet -j 2", fanletWith(2)},
      {L"fanlet -j 4", fanletWith(4)},
      {L"fanlet -j 8", fanletWith(8)},
      {L"cmd for /d + copy", [&] {
         // (The bench's paths hold no blanks: no quotes, which cmd.exe would keep in %d.)
         const ChildProcess f = RunProcess(L"cmd.exe /d /c for /d %d in (" + start + L"\\*) do @copy /y " + file +
                                       L" %d\\ >nul");
         if (f.code != 0) Fail(L"cmd");
       }},
      // The fixed part: fanlet's start and end over an empty start folder.
      {L"fanlet, empty start", [&] {
         const ChildProcess f = RunProcess(Quoted(fanlet) + L" " + Quoted(file) + L" " + Quoted(folder + L"\\empty"));
         if (f.code != 0) Fail(L"fanlet");
       }},
  };
  std::map<std::wstring, std::vector<double>> seconds, ratios;
  const DiskSettle settle;
  RoundOrder order;
  for (int round = 0; round < rounds; ++round) {
    std::map<std::wstring, double> now;
    for (size_t k : order.Next(methods.size())) {
      const Method& m = methods[k];
      RemoveCopies(start, subfolders);
      if (!settle()) Fail(L"settling the disk");
      now[m.name] = Seconds(m.run);
      seconds[m.name].push_back(now[m.name]);
      // A method that left a folder without its copy did not do the work it was timed for.
      const int expected = m.name == L"fanlet, empty start" ? 0 : subfolders;
      int copies = 0;
      for (int i = 0; i < subfolders; ++i) {
        copies += ::GetFileAttributesW((Numbered(start, L"d", i) + L"\\" + kFileName).c_str()) != INVALID_FILE_ATTRIBUTES;
      }
      if (copies != expected) {
        fwprintf(stderr, L"%ls made %d copies of %d\n", m.name.c_str(), copies, expected);
        Fail(L"a timed method");
      }
    }
    for (const auto& [name, s] : now) ratios[name].push_back(s / now[L"CopyFileW loop"]);
    fwprintf(stderr, L"round %d done\n", round + 1);
  }
  RemoveCopies(start, subfolders);
  wprintf(L"\n%d subfolders, %zu-byte file, %d rounds, order seed %u%ls\n\n| method | s, median [min-max] | ratio to the loop |\n|---|---:|---:|\n",
          subfolders, bytes, rounds, order.seed(), settle.enabled() ? L", disk settled before each" : L"");
  for (const auto& m : methods) {
    auto& s = seconds[m.name];
    wprintf(L"| %ls | %.3f [%.3f-%.3f] | %.3f |\n", m.name.c_str(), Median(s), *std::min_element(s.begin(), s.end()),
            *std::max_element(s.begin(), s.end()), Median(ratios[m.name]));
  }
  fflush(stdout);
  RemoveTree(folder);
  return 0;
}

// Peak memory of one fanlet process: one start folder with more and more subfolders, then more
// and more start folders (read from a list) of 10 subfolders each.
int Memory(const std::wstring& fanlet, const std::wstring& folder) {
  MakeFolder(folder);
  const std::wstring file = folder + L"\\" + kFileName;
  MakeFile(file, 4096);
  wprintf(L"\n| run | starts | subfolders | peak working set, MiB | peak pagefile, MiB |\n|---|---:|---:|---:|---:|\n");
  auto report = [&](const wchar_t* what, int starts, int subfolders, const std::wstring& args) {
    for (int jobs : {1, 4}) {
      const ChildProcess f = RunProcess(Quoted(fanlet) + L" -j " + std::to_wstring(jobs) + L" " + args);
      if (f.code != 0) Fail(L"fanlet");
      wprintf(L"| %ls, -j %d | %d | %d | %.1f | %.1f |\n", what, jobs, starts, subfolders,
              f.memory.PeakWorkingSetSize / 1048576.0, f.memory.PeakPagefileUsage / 1048576.0);
      fflush(stdout);
    }
  };
  for (int n : {1000, 20000}) {
    const std::wstring start = folder + L"\\one" + std::to_wstring(n);
    MakeFolder(start);
    for (int i = 0; i < n; ++i) MakeFolder(Numbered(start, L"d", i));
    report(L"one start", 1, n, Quoted(file) + L" " + Quoted(start));
    RemoveTree(start);
  }
  for (int starts : {100, 2000}) {
    const std::wstring many = folder + L"\\many" + std::to_wstring(starts);
    MakeFolder(many);
    std::string list;
    for (int s = 0; s < starts; ++s) {
      const std::wstring start = Numbered(many, L"s", s);
      MakeFolder(start);
      for (int i = 0; i < 10; ++i) MakeFolder(Numbered(start, L"d", i));
      for (wchar_t c : start) list += static_cast<char>(c);  // ASCII paths
      list += "\r\n";
    }
    const std::wstring listFile = many + L".txt";
    HANDLE f = ::CreateFileW(listFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(f, list.data(), static_cast<DWORD>(list.size()), &written, nullptr);
    ::CloseHandle(f);
    report(L"--from list", starts, starts * 10, L"--from " + Quoted(listFile) + L" " + Quoted(file));
    RemoveTree(many);
    ::DeleteFileW(listFile.c_str());
  }
  RemoveTree(folder);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"time" && argc == 7) {
    return Time(argv[2], argv[3], _wtoi(argv[4]), static_cast<size_t>(_wtoi64(argv[5])), _wtoi(argv[6]));
  }
  if (mode == L"memory" && argc == 4) return Memory(argv[2], argv[3]);
  fwprintf(stderr, L"usage: console_bench time <fanlet.exe> <folder> <subfolders> <bytes> <rounds>\n"
                   L"       console_bench memory <fanlet.exe> <folder>\n");
  return 2;
}
