// Start-up and exit of whole programs, measured from outside as a person sees them, in turns:
//   startup_bench <rounds> (window|run) <label> <command line> [(window|run) <label> <command line>]...
// A window program is timed from its process start to its main window being visible (the
// top-level window of its process that is 362 pixels wide: QENFanlet's application window has
// the same title but no size), then from Alt+C to the end of its process; its peak working set
// is read just before Alt+C. A run program (a console command) is timed from start to end, and
// its peak working set is read in a separate run of it, so that reading it costs its time nothing.
// The first program of each kind is the yardstick of that kind (a bare window for the window
// programs, a bare console program for the run programs): each ratio is taken within one round,
// then the median and range of those ratios are given. Every round takes the programs in a new
// shuffled order, so that none always follows the same one, and one round before the measured ones
// is not counted (it fills the disk cache).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMainWindowWidth = 362;
constexpr DWORD kLimitMs = 30000;

struct Program {
  bool window;
  std::wstring label;
  std::wstring commandLine;
  std::vector<double> startMs, exitMs, peakMiB;
};

double Now() {
  static const double perMs = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER c;
  ::QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / perMs;
}

[[noreturn]] void Fail(const std::wstring& what) {
  fwprintf(stderr, L"startup_bench: %ls\n", what.c_str());
  fflush(stderr);
  std::exit(1);
}

// A started process, ended by force if the benchmark gives up on it.
class Child {
 public:
  explicit Child(const std::wstring& commandLine, HANDLE nul = nullptr) {
    std::wstring line = commandLine;
    STARTUPINFOW si{sizeof(si)};
    if (nul) {
      si.dwFlags = STARTF_USESTDHANDLES;
      si.hStdInput = si.hStdOutput = si.hStdError = nul;
    }
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, nul != nullptr, 0, nullptr, nullptr, &si, &info_)) {
      Fail(L"cannot start " + commandLine);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(info_.hProcess, 99);
      ::WaitForSingleObject(info_.hProcess, 5000);
    }
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
  }
  HANDLE Process() const { return info_.hProcess; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Ended(DWORD waitMs) const { return ::WaitForSingleObject(info_.hProcess, waitMs) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  // The peak working set so far (Wine reads it from the process's VmHWM), MiB.
  double PeakMiB() const {
    PROCESS_MEMORY_COUNTERS pmc{sizeof(pmc)};
    if (!::GetProcessMemoryInfo(info_.hProcess, &pmc, sizeof(pmc))) return 0;
    return static_cast<double>(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
  }

 private:
  PROCESS_INFORMATION info_{};
};

HWND VisibleMainWindow(DWORD pid) {
  struct Find {
    DWORD pid;
    HWND found;
  } find{pid, nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner != f->pid || !::IsWindowVisible(w)) return TRUE;
        RECT r;
        if (!::GetWindowRect(w, &r) || r.right - r.left != kMainWindowWidth) return TRUE;
        f->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

void SendAltC() {
  INPUT in[4]{};
  const WORD keys[4] = {VK_MENU, 'C', 'C', VK_MENU};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = keys[i];
    in[i].ki.wScan = static_cast<WORD>(::MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
    if (i >= 2) in[i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  ::SendInput(4, in, sizeof(INPUT));
}

void MeasureWindow(Program& p) {
  const double start = Now();
  Child child(p.commandLine);
  HWND main = nullptr;
  while (!(main = VisibleMainWindow(child.Id()))) {
    if (child.Ended(1)) Fail(p.label + L" ended before its window showed");
    if (Now() - start > kLimitMs) Fail(p.label + L" showed no window");
  }
  const double shown = Now();
  // Alt+C goes to the window with the keyboard focus: let the program settle and take it.
  ::WaitForInputIdle(child.Process(), kLimitMs);
  ::SetForegroundWindow(main);
  const double settle = Now();
  while (::GetForegroundWindow() != main) {
    if (Now() - settle > kLimitMs) Fail(p.label + L" did not come to the foreground");
    ::Sleep(10);
  }
  ::Sleep(300);
  const double peak = child.PeakMiB();
  const double closing = Now();
  SendAltC();
  if (!child.Ended(kLimitMs)) Fail(p.label + L" did not end after Alt+C");
  const double ended = Now();
  if (child.ExitCode() != 0) Fail(p.label + L" ended with exit code " + std::to_wstring(child.ExitCode()));
  p.startMs.push_back(shown - start);
  p.exitMs.push_back(ended - closing);
  p.peakMiB.push_back(peak);
}

void MeasureRun(Program& p, HANDLE nul) {
  {
    const double start = Now();
    Child child(p.commandLine, nul);
    if (!child.Ended(kLimitMs)) Fail(p.label + L" did not end");
    p.startMs.push_back(Now() - start);
    if (child.ExitCode() != 0) Fail(p.label + L" ended with exit code " + std::to_wstring(child.ExitCode()));
  }
  // The peak as last read while the process still ran.
  Child child(p.commandLine, nul);
  double peak = 0;
  while (!child.Ended(1)) peak = std::max(peak, child.PeakMiB());
  p.peakMiB.push_back(peak);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Figure(const std::vector<double>& v, const char* format) {
  if (v.empty()) return "-";
  char text[96];
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  std::string f = std::string(format) + " [" + format + "-" + format + "]";
  snprintf(text, sizeof text, f.c_str(), Median(v), *lo, *hi);
  return text;
}

std::vector<double> Ratios(const std::vector<double>& of, const std::vector<double>& to) {
  std::vector<double> r;
  for (size_t i = 0; i < of.size() && i < to.size(); ++i) r.push_back(to[i] > 0 ? of[i] / to[i] : 0);
  return r;
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// What loading a library of the system folder on first use costs a program that has started
// (the window program's sound library at its first click sound): each round a new process of this
// program loads it by its full path and reports the microseconds in its exit code.
int LibraryLoad(int rounds, const std::wstring& library) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<double> us;
  for (int round = 0; round <= rounds; ++round) {
    Child child(L"\"" + std::wstring(self) + L"\" load-once " + library);
    if (!child.Ended(kLimitMs)) Fail(L"the library load did not end");
    if (child.ExitCode() == 0) Fail(L"cannot load " + library);
    if (round > 0) us.push_back(child.ExitCode());  // the first fills the disk cache
  }
  printf("Loading %ls from the system folder in a started process, %d rounds, microseconds: %s\n", library.c_str(),
         rounds, Figure(us, "%.0f").c_str());
  return 0;
}

DWORD LoadOnce(const std::wstring& library) {
  wchar_t folder[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
  const std::wstring path = std::wstring(folder, n) + L"\\" + library;
  const double start = Now();
  HMODULE module = ::LoadLibraryW(path.c_str());
  if (!module) return 0;
  return static_cast<DWORD>((Now() - start) * 1000.0);
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"load-once") return static_cast<int>(LoadOnce(argv[2]));
  if (argc == 4 && std::wstring(argv[1]) == L"library-load") return LibraryLoad(_wtoi(argv[2]), argv[3]);
  if (argc < 5 || (argc - 2) % 3 != 0) {
    fwprintf(stderr,
             L"usage: startup_bench <rounds> (window|run) <label> <command line> ...\n"
             L"       startup_bench library-load <rounds> <library>\n");
    return 2;
  }
  const int rounds = _wtoi(argv[1]);
  std::vector<Program> programs;
  for (int i = 2; i + 2 < argc; i += 3) programs.push_back({std::wstring(argv[i]) == L"window", argv[i + 1], argv[i + 2]});
  if (rounds < 1 || !programs.front().window) Fail(L"give at least one round, and a window program first");

  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
  // The pointer away from where the windows come up: a hint or hover would be extra work.
  ::SetCursorPos(0, 0);

  std::vector<size_t> order(programs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::mt19937 shuffle(std::random_device{}());
  for (int round = 0; round <= rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (size_t k : order) {
      Program& p = programs[k];
      if (p.window) {
        MeasureWindow(p);
      } else {
        MeasureRun(p, nul);
      }
    }
    if (round == 0) {
      // The warm-up round is not counted.
      for (Program& p : programs) p.startMs.clear(), p.exitMs.clear(), p.peakMiB.clear();
    }
  }
  ::CloseHandle(nul);

  printf("%d rounds, each in a shuffled order, median [min-max]; a window program's start ends when its main window is visible,\n"
         "a run program's when its process ends.\n\n",
         rounds);
  printf("| program | start, ms | exit after Alt+C, ms | peak working set, MiB |\n|---|---:|---:|---:|\n");
  for (const Program& p : programs) {
    printf("| %s | %s | %s | %s |\n", Narrow(p.label).c_str(), Figure(p.startMs, "%.0f").c_str(),
           Figure(p.exitMs, "%.0f").c_str(), Figure(p.peakMiB, "%.1f").c_str());
  }
  for (const bool window : {true, false}) {
    const auto base = std::find_if(programs.begin(), programs.end(), [&](const Program& p) { return p.window == window; });
    if (base == programs.end() || std::count_if(base, programs.end(), [&](const Program& p) { return p.window == window; }) < 2) {
      continue;
    }
    printf("\nRatio to %s within each round, median [min-max]:\n\n", Narrow(base->label).c_str());
    printf("| program | start | exit | peak working set |\n|---|---:|---:|---:|\n");
    for (auto p = base + 1; p != programs.end(); ++p) {
      if (p->window != window) continue;
      printf("| %s | %s | %s | %s |\n", Narrow(p->label).c_str(),
             Figure(Ratios(p->startMs, base->startMs), "%.2f").c_str(),
             Figure(Ratios(p->exitMs, base->exitMs), "%.2f").c_str(),
             Figure(Ratios(p->peakMiB, base->peakMiB), "%.2f").c_str());
    }
  }
  return 0;
}
