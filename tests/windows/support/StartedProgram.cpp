#include "StartedProgram.h"

#include <psapi.h>

#include <cstring>

#include "TestSupport.h"

namespace testing_support {

std::wstring WindowsPath(const char* built) {
  std::wstring p(built, built + std::strlen(built));
  for (wchar_t& c : p) {
    if (c == L'/') c = L'\\';
  }
  if (!p.empty() && p[0] == L'\\') p = L"Z:" + p;
  return p;
}

StartedProgram::StartedProgram(const std::wstring& exe, const ProgramStart& start) {
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!start.arguments.empty()) commandLine += L" " + start.arguments;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  if (start.showCommand >= 0) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(start.showCommand);
  }
  const wchar_t* folder = start.currentFolder.empty() ? nullptr : start.currentFolder.c_str();
  if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &si, &info_)) {
    startError_ = ::GetLastError();
    if (startError_ == 0) startError_ = ERROR_GEN_FAILURE;
    info_ = {};
  }
}

StartedProgram::~StartedProgram() {
  if (!Started()) return;
  if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(info_.hProcess, 99);
    ::WaitForSingleObject(info_.hProcess, 5000);
  }
  ::CloseHandle(info_.hThread);
  ::CloseHandle(info_.hProcess);
}

long StartedProgram::ExitCode(std::chrono::milliseconds limit) const {
  if (!Started()) return -1;
  if (::WaitForSingleObject(info_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(info_.hProcess, &code);
  return static_cast<long>(code);
}

HWND StartedProgram::TopWindow(const wchar_t* cls, bool visibleOnly) const {
  struct Find {
    DWORD pid;
    const wchar_t* cls;
    bool visibleOnly;
    HWND found;
  } find{Id(), cls, visibleOnly, nullptr};
  if (!Started()) return nullptr;
  ::EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid != f->pid || (f->visibleOnly && !::IsWindowVisible(w)) || ClassOf(w) != f->cls) return TRUE;
        f->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

std::vector<std::wstring> StartedProgram::ModulePaths() const {
  std::vector<std::wstring> paths;
  HMODULE modules[512];
  DWORD bytes = 0;
  if (!Started() || !::EnumProcessModulesEx(info_.hProcess, modules, sizeof(modules), &bytes, LIST_MODULES_ALL)) {
    return paths;
  }
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
    wchar_t path[MAX_PATH] = {};
    if (::GetModuleFileNameExW(info_.hProcess, modules[i], path, MAX_PATH)) paths.emplace_back(path);
  }
  return paths;
}

}  // namespace testing_support
