// Times fanlet.exe against its peers over simulated network shares (bench/share-bench mounts the
// simulator and maps each machine as \\pcNNN\C$, its profiles under \\pcNNN\C$\Users):
//   - fanlet --from <list> with 1, 2, 4, 8, 16 and 32 jobs;
//   - the platform's limit: one listing of each start folder and a CopyFileW per profile;
//   - the shell: cmd.exe's  for /d %d in (\\pc000\C$\Users\* ...) do copy.
// Each for new copies (no copy yet) and for replacements (every profile holds an older, shorter
// copy), at each round trip asked for, with the requests that each method sent, counted by the
// simulator. Methods run in a new random order each round, with the disk settled and the client's
// caches expired before each; seconds are medians over the rounds, ratios medians of the ratios to
// the loop within each round. Preparation (removing or planting copies, checking them) runs with
// no round trip and is not counted.
//
//   share_bench time <control> <fanlet.exe> <folder> <machines> <profiles> <bytes> <rounds> <ms,ms,...>
//   share_bench dead <control> <fanlet.exe> <folder> <machines> <profiles> <bytes> <ms> <dead index> <seconds>
//   share_bench trace <control> <fanlet.exe> <folder> <profiles> <bytes>
// <control> is the simulator's control file, <folder> a local folder for the source and the list.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DiskSettle.h"
#include "Median.h"
#include "RoundOrder.h"
#include "SampleFile.h"

namespace {

const wchar_t kFileName[] = L"payload.bin";

[[noreturn]] void Fail(const std::wstring& what) {
  fwprintf(stderr, L"share_bench: %ls (error %lu)\n", what.c_str(), ::GetLastError());
  ::ExitProcess(2);
}

std::wstring Machine(int m) {
  wchar_t name[16];
  swprintf(name, 16, L"pc%03d", m);
  return name;
}
std::wstring Start(int m) { return L"\\\\" + Machine(m) + L"\\C$\\Users"; }
std::wstring Profile(int m, int p) {
  wchar_t name[16];
  swprintf(name, 16, L"\\u%03d", p);
  return Start(m) + name;
}
std::wstring Copy(int m, int p) { return Profile(m, p) + L"\\" + kFileName; }
std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

double Seconds(const std::function<void()>& what) {
  const auto t0 = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The simulator, through its control file.
class Share {
 public:
  explicit Share(std::wstring control) : control_(std::move(control)) {}

  void Say(const std::string& command) const {
    HANDLE f = ::CreateFileW(control_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             0, nullptr);
    if (f == INVALID_HANDLE_VALUE) Fail(L"opening the share's control file " + control_);
    DWORD written = 0;
    const bool ok = ::WriteFile(f, command.data(), static_cast<DWORD>(command.size()), &written, nullptr);
    ::CloseHandle(f);
    if (!ok) Fail(L"the share refused a command");
  }

  // The counters ("kind" -> requests) and the watched arrivals ("first pcNNN" -> seconds).
  std::map<std::string, double> Read() const {
    HANDLE f = ::CreateFileW(control_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             0, nullptr);
    if (f == INVALID_HANDLE_VALUE) Fail(L"opening the share's control file " + control_);
    std::string text;
    char block[4096];
    DWORD got = 0;
    while (::ReadFile(f, block, sizeof block, &got, nullptr) && got) text.append(block, got);
    ::CloseHandle(f);
    std::map<std::string, double> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t space = line.rfind(' ');
      if (space != std::string::npos) values[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return values;
  }

  static double Total(const std::map<std::string, double>& counters) {
    double total = 0;
    for (const auto& [kind, n] : counters) {
      if (kind.rfind("first ", 0) != 0) total += n;
    }
    return total;
  }

 private:
  std::wstring control_;
};

struct Tree {
  int machines = 0;
  int profiles = 0;
  size_t bytes = 0;
  std::wstring source, older, list;

  int copies() const { return machines * profiles; }

  void Make(const std::wstring& folder) {
    ::CreateDirectoryW(folder.c_str(), nullptr);
    source = folder + L"\\" + kFileName;
    older = folder + L"\\older.bin";
    list = folder + L"\\machines.txt";
    if (const wchar_t* failed = WriteSampleFile(source, bytes)) Fail(failed);
    // The copies to replace are shorter, so that a replacement shows in the size.
    if (const wchar_t* failed = WriteSampleFile(older, bytes / 2 + 1)) Fail(failed);
    std::string text;
    for (int m = 0; m < machines; ++m) {
      for (wchar_t c : Start(m)) text += static_cast<char>(c);
      text += "\r\n";
    }
    HANDLE f = ::CreateFileW(list.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (f == INVALID_HANDLE_VALUE || !::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
      Fail(L"writing the list of machines");
    ::CloseHandle(f);
  }

  // Every profile without a copy (new copies), or with an older one (replacements).
  void Prepare(bool replacing) const {
    for (int m = 0; m < machines; ++m) {
      for (int p = 0; p < profiles; ++p) {
        const std::wstring copy = Copy(m, p);
        ::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(copy.c_str());
        if (replacing && !::CopyFileW(older.c_str(), copy.c_str(), TRUE)) Fail(L"planting an older copy at " + copy);
      }
    }
  }

  // How many profiles (of the machines not skipped) hold a copy of the source's size.
  int Copied(int skip = -1) const {
    int n = 0;
    for (int m = 0; m < machines; ++m) {
      if (m == skip) continue;
      for (int p = 0; p < profiles; ++p) {
        WIN32_FILE_ATTRIBUTE_DATA a;
        if (::GetFileAttributesExW(Copy(m, p).c_str(), GetFileExInfoStandard, &a) &&
            (static_cast<unsigned long long>(a.nFileSizeHigh) << 32 | a.nFileSizeLow) == bytes)
          ++n;
      }
    }
    return n;
  }
};

struct Method {
  std::wstring name;
  std::function<DWORD(bool replacing)> run;  // the exit code (0 for the loop)
};

std::vector<Method> Methods(const std::wstring& fanlet, const Tree& tree, const std::vector<int>& jobs) {
  std::vector<Method> methods;
  methods.push_back({L"CopyFileW loop", [&tree](bool replacing) {
                       for (int m = 0; m < tree.machines; ++m) {
                         const std::wstring start = Start(m);
                         WIN32_FIND_DATAW d;
                         HANDLE find = ::FindFirstFileW((start + L"\\*").c_str(), &d);
                         if (find == INVALID_HANDLE_VALUE) continue;  // an unreachable machine
                         do {
                           const std::wstring name = d.cFileName;
                           if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
                           ::CopyFileW(tree.source.c_str(), (start + L"\\" + name + L"\\" + kFileName).c_str(), !replacing);
                         } while (::FindNextFileW(find, &d));
                         ::FindClose(find);
                       }
                       return DWORD{0};
                     }});
  methods.push_back({L"cmd for /d + copy", [&tree](bool) {
                       // Unquoted: Wine's cmd.exe keeps quotes in %d; the bench's paths hold no blanks.
                       std::wstring sets;
                       for (int m = 0; m < tree.machines; ++m) sets += (m ? L" " : L"") + Start(m) + L"\\*";
                       const ChildProcess p = ChildProcess::Run(L"cmd.exe /d /c for /d %d in (" + sets +
                                                                L") do @copy /y " + tree.source + L" %d\\ >nul");
                       if (!p.started) Fail(L"starting cmd.exe");
                       return DWORD{0};  // its code is that of the last copy only
                     }});
  for (int j : jobs) {
    methods.push_back({L"fanlet -j " + std::to_wstring(j), [&tree, &fanlet, j](bool replacing) {
                         const ChildProcess p = ChildProcess::Run(Quoted(fanlet) + L" -j " + std::to_wstring(j) +
                                                                  (replacing ? L" -o" : L"") + L" --from " +
                                                                  Quoted(tree.list) + L" " + Quoted(tree.source));
                         if (!p.started) Fail(L"starting fanlet");
                         return p.code;
                       }});
  }
  return methods;
}

// What one timed method did, as the bench saw it and as the share counted it.
struct Timed {
  double seconds = 0;
  DWORD code = 0;
  std::map<std::string, double> counters;
};

Timed TimeOne(const Share& share, const Tree& tree, const Method& m, bool replacing, double latencyMs,
              const DiskSettle& settle, int dead = -1, double deadSeconds = 0) {
  share.Say("latency 0");
  tree.Prepare(replacing);
  if (!settle()) Fail(L"settling the disk");
  // The client's cached names and attributes expire, as they would between two runs.
  ::Sleep(1100);
  char command[64];
  snprintf(command, sizeof command, "latency %g", latencyMs);
  share.Say(command);
  if (dead >= 0) {
    snprintf(command, sizeof command, "dead pc%03d %g", dead, deadSeconds);
    share.Say(command);
  }
  share.Say("watch payload.bin");
  share.Say("reset");
  Timed t;
  t.seconds = Seconds([&] { t.code = m.run(replacing); });
  t.counters = share.Read();
  share.Say("latency 0");
  if (dead >= 0) {
    snprintf(command, sizeof command, "alive pc%03d", dead);
    share.Say(command);
  }
  const int expected = dead >= 0 ? tree.copies() - tree.profiles : tree.copies();
  const int copied = tree.Copied(dead);
  if (copied != expected) Fail(m.name + L" left " + std::to_wstring(expected - copied) + L" profiles without the copy");
  return t;
}

std::vector<std::string> KindsSeen(const std::vector<std::map<std::string, double>>& all) {
  std::vector<std::string> kinds;
  for (const auto& counters : all) {
    for (const auto& [kind, n] : counters) {
      if (n > 0 && kind.rfind("first ", 0) != 0 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
    }
  }
  return kinds;
}

int Time(const Share& share, const std::wstring& fanlet, Tree& tree, int rounds, const std::vector<double>& latencies) {
  const std::vector<Method> methods = Methods(fanlet, tree, {1, 2, 4, 8, 16, 32});
  const DiskSettle settle;
  RoundOrder order;
  wprintf(L"%d machines x %d profiles, %zu-byte file, %d rounds, order seed %u%ls\n", tree.machines, tree.profiles,
          tree.bytes, rounds, order.seed(), settle.enabled() ? L"" : L" (disk not settled)");
  for (double latency : latencies) {
    for (bool replacing : {false, true}) {
      std::map<std::wstring, std::vector<double>> seconds, ratios, requests;
      std::map<std::wstring, std::map<std::string, double>> lastCounters;
      for (int round = 0; round < rounds; ++round) {
        std::map<std::wstring, Timed> now;
        for (size_t k : order.Next(methods.size())) {
          const Method& m = methods[k];
          Timed t = TimeOne(share, tree, m, replacing, latency, settle);
          if (t.code != 0) Fail(m.name + L" ended " + std::to_wstring(t.code));
          now[m.name] = t;
        }
        for (const auto& [name, t] : now) {
          seconds[name].push_back(t.seconds);
          ratios[name].push_back(t.seconds / now[L"CopyFileW loop"].seconds);
          requests[name].push_back(Share::Total(t.counters) / tree.copies());
          lastCounters[name] = t.counters;
        }
        fwprintf(stderr, L"%g ms, %ls: round %d done\n", latency, replacing ? L"replacements" : L"new copies", round + 1);
      }
      wprintf(L"\n%g ms round trip, %ls\n\n| method | s, median [min-max] | ratio to the loop | requests per copy |\n"
              L"|---|---:|---:|---:|\n",
              latency, replacing ? L"replacements" : L"new copies");
      for (const Method& m : methods) {
        const auto& s = seconds[m.name];
        wprintf(L"| %ls | %.3f [%.3f-%.3f] | %.3f | %.1f |\n", m.name.c_str(), Median(s),
                *std::min_element(s.begin(), s.end()), *std::max_element(s.begin(), s.end()), Median(ratios[m.name]),
                Median(requests[m.name]));
      }
      std::vector<std::map<std::string, double>> all;
      for (const Method& m : methods) all.push_back(lastCounters[m.name]);
      wprintf(L"\nRequests per copy by kind (last round)\n\n| kind |");
      for (const Method& m : methods) wprintf(L" %ls |", m.name.c_str());
      wprintf(L"\n|---|");
      for (size_t k = 0; k < methods.size(); ++k) wprintf(L"---:|");
      wprintf(L"\n");
      for (const std::string& kind : KindsSeen(all)) {
        wprintf(L"| %hs |", kind.c_str());
        for (const Method& m : methods) {
          const auto& c = lastCounters[m.name];
          const auto it = c.find(kind);
          wprintf(L" %.2f |", it == c.end() ? 0.0 : it->second / tree.copies());
        }
        wprintf(L"\n");
      }
      fflush(stdout);
    }
  }
  return 0;
}

// One machine that answers nothing for a while, then fails: how long the whole run takes, and when
// the machines listed after it get their first copy, against the same run with every machine up.
int Dead(const Share& share, const std::wstring& fanlet, Tree& tree, double latency, int dead, double deadSeconds) {
  const std::vector<Method> methods = Methods(fanlet, tree, {1, 8, 32});
  const DiskSettle settle;
  wprintf(L"\n%d machines x %d profiles, %zu-byte file, %g ms round trip; pc%03d (listed %d.) waits %g s on every "
          L"request, then fails\n\n| method | machine | total, s | first copy after it, s: earliest | latest | "
          L"requests |\n|---|---|---:|---:|---:|---:|\n",
          tree.machines, tree.profiles, tree.bytes, latency, dead, dead + 1, deadSeconds);
  for (const Method& m : methods) {
    for (bool down : {false, true}) {
      const Timed t = TimeOne(share, tree, m, false, latency, settle, down ? dead : -1, deadSeconds);
      double earliest = 1e9, latest = 0;
      int seen = 0;
      for (int i = dead + 1; i < tree.machines; ++i) {
        const std::wstring machine = Machine(i);
        const auto it = t.counters.find("first " + std::string(machine.begin(), machine.end()));
        if (it == t.counters.end()) continue;
        earliest = std::min(earliest, it->second);
        latest = std::max(latest, it->second);
        ++seen;
      }
      if (seen != tree.machines - dead - 1) Fail(m.name + L": a machine after the dead one got no copy");
      wprintf(L"| %ls | %ls | %.2f | %.2f | %.2f | %.0f |\n", m.name.c_str(), down ? L"dead" : L"up", t.seconds,
              earliest, latest, Share::Total(t.counters));
      fflush(stdout);
    }
  }
  return 0;
}

// One new copy and one replacement into one machine's profiles by each method, with the share
// logging every request; marks in the log tell the parts apart.
int Trace(const Share& share, const std::wstring& fanlet, Tree& tree) {
  const std::vector<Method> methods = Methods(fanlet, tree, {1});
  const DiskSettle settle;
  for (const Method& m : methods) {
    for (bool replacing : {false, true}) {
      share.Say("latency 0");
      tree.Prepare(replacing);
      settle();
      ::Sleep(1100);
      std::string name(m.name.begin(), m.name.end());
      share.Say("mark " + name + (replacing ? ", replacements" : ", new copies"));
      share.Say("trace on");
      m.run(replacing);
      share.Say("trace off");
      share.Say("mark end");
      if (tree.Copied() != tree.copies()) Fail(m.name + L" left a profile without the copy");
    }
  }
  return 0;
}

std::vector<double> Numbers(const std::wstring& text) {
  std::vector<double> v;
  std::wistringstream in(text);
  std::wstring item;
  while (std::getline(in, item, L',')) v.push_back(_wtof(item.c_str()));
  return v;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (argc >= 7) {
    const Share share(argv[2]);
    const std::wstring fanlet = argv[3];
    Tree tree;
    const bool traced = mode == L"trace" && argc == 7;
    tree.machines = traced ? 1 : _wtoi(argv[5]);
    tree.profiles = _wtoi(argv[traced ? 5 : 6]);
    tree.bytes = static_cast<size_t>(_wtoi64(argv[traced ? 6 : 7]));
    tree.Make(argv[4]);
    if (mode == L"time" && argc == 10) return Time(share, fanlet, tree, _wtoi(argv[8]), Numbers(argv[9]));
    if (mode == L"dead" && argc == 11) return Dead(share, fanlet, tree, _wtof(argv[8]), _wtoi(argv[9]), _wtof(argv[10]));
    if (traced) return Trace(share, fanlet, tree);
  }
  fwprintf(stderr,
           L"usage: share_bench time <control> <fanlet.exe> <folder> <machines> <profiles> <bytes> <rounds> <ms,ms,...>\n"
           L"       share_bench dead <control> <fanlet.exe> <folder> <machines> <profiles> <bytes> <ms> <index> <seconds>\n"
           L"       share_bench trace <control> <fanlet.exe> <folder> <profiles> <bytes>\n");
  return 2;
}
