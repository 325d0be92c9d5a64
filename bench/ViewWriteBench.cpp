// How the size of the pieces changes the time to write copies of a large file from a view of it:
// N copies of a file written from one read-only view of the file, in one write each and in pieces
// of 1 MiB, 256 KiB and 64 KiB, against CopyFileW; a new random order each round, the disk settled
// before each method (bench/run-bench views).
//
//   view_write_bench <folder> <copies> <bytes> <rounds>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DiskSettle.h"
#include "Median.h"
#include "RoundOrder.h"
#include "SampleFile.h"

namespace {

[[noreturn]] void Fail(const wchar_t* what) {
  fwprintf(stderr, L"view_write_bench: %ls failed (error %lu)\n", what, ::GetLastError());
  ::ExitProcess(2);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    fwprintf(stderr, L"usage: view_write_bench <folder> <copies> <bytes> <rounds>\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  const int copies = _wtoi(argv[2]), rounds = _wtoi(argv[4]);
  const size_t bytes = static_cast<size_t>(_wtoi64(argv[3]));
  if (copies <= 0 || rounds <= 0 || bytes == 0) Fail(L"reading the arguments");
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring source = folder + L"\\source.bin";
  if (const wchar_t* failed = WriteSampleFile(source, bytes)) Fail(failed);
  auto sub = [&](int i) { return folder + L"\\d" + std::to_wstring(i); };
  auto copy = [&](int i) { return sub(i) + L"\\copy.bin"; };
  for (int i = 0; i < copies; ++i) ::CreateDirectoryW(sub(i).c_str(), nullptr);

  HANDLE file = ::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(L"opening the source");
  HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) Fail(L"CreateFileMappingW");
  const char* view = static_cast<const char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, bytes));
  if (!view) Fail(L"MapViewOfFile");

  auto fromView = [&](size_t piece) {
    return [&, piece] {
      for (int i = 0; i < copies; ++i) {
        HANDLE out = ::CreateFileW(copy(i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) Fail(L"creating a copy");
        for (size_t done = 0; done < bytes;) {
          const DWORD ask = static_cast<DWORD>(std::min(piece, bytes - done));
          DWORD put = 0;
          if (!::WriteFile(out, view + done, ask, &put, nullptr) || put == 0) Fail(L"WriteFile");
          done += put;
        }
        ::CloseHandle(out);
      }
    };
  };
  const std::vector<std::pair<std::wstring, std::function<void()>>> methods = {
      {L"CopyFileW", [&] {
         for (int i = 0; i < copies; ++i) {
           if (!::CopyFileW(source.c_str(), copy(i).c_str(), TRUE)) Fail(L"CopyFileW");
         }
       }},
      {L"from the view, one write", fromView(bytes)},
      {L"from the view, 1 MiB pieces", fromView(1 << 20)},
      {L"from the view, 256 KiB pieces", fromView(256 << 10)},
      {L"from the view, 64 KiB pieces", fromView(64 << 10)},
  };
  const DiskSettle settle;
  RoundOrder order;
  std::map<std::wstring, std::vector<double>> seconds, ratios;
  for (int round = 0; round < rounds; ++round) {
    std::map<std::wstring, double> now;
    for (size_t k : order.Next(methods.size())) {
      for (int i = 0; i < copies; ++i) ::DeleteFileW(copy(i).c_str());
      if (!settle()) Fail(L"settling the disk");
      const auto t0 = std::chrono::steady_clock::now();
      methods[k].second();
      now[methods[k].first] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    for (const auto& [name, s] : now) {
      seconds[name].push_back(s);
      ratios[name].push_back(s / now[L"CopyFileW"]);
    }
  }
  wprintf(L"\n%d copies of %zu bytes, %d rounds, order seed %u%ls\n\n| method | s, median [min-max] | ratio to CopyFileW |\n"
          L"|---|---:|---:|\n",
          copies, bytes, rounds, order.seed(), settle.enabled() ? L", disk settled before each" : L"");
  for (const auto& [name, run] : methods) {
    const auto& s = seconds[name];
    wprintf(L"| %ls | %.3f [%.3f-%.3f] | %.3f |\n", name.c_str(), Median(s), *std::min_element(s.begin(), s.end()),
            *std::max_element(s.begin(), s.end()), Median(ratios[name]));
  }
  ::UnmapViewOfFile(view);
  ::CloseHandle(mapping);
  ::CloseHandle(file);
  for (int i = 0; i < copies; ++i) {
    ::DeleteFileW(copy(i).c_str());
    ::RemoveDirectoryW(sub(i).c_str());
  }
  ::DeleteFileW(source.c_str());
  ::RemoveDirectoryW(folder.c_str());
  return 0;
}
