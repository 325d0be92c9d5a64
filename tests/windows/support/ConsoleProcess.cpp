#include "ConsoleProcess.h"

#include <thread>

namespace testing_support {

namespace {

// Owns both ends. Null marks an end that is closed already, so whoever closes one by hand sets it
// to null, or the destructor would close it a second time.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ~Pipe() {
    if (read) ::CloseHandle(read);
    if (write) ::CloseHandle(write);
  }
  // Our end is not inherited; the child's end is.
  bool Make(bool childReads) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!::CreatePipe(&read, &write, &sa, 0)) return false;
    // CreatePipe made both ends inheritable. A child that inherited our write end of its input
    // would itself hold that pipe open and never see the end of input.
    return ::SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
  }
  void CloseChildEnd(bool childReads) {
    HANDLE& h = childReads ? read : write;
    ::CloseHandle(h);
    h = nullptr;
  }
};

void Drain(HANDLE from, std::string& into) {
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');  // before the closing quote
  out += L'"';
  return out;
}

bool EnsureConsole() {
  if (::GetConsoleWindow() != nullptr) return true;
  // AllocConsole can replace the standard handles, so they are saved and put back; redirected
  // output keeps going where it went.
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE), out = ::GetStdHandle(STD_OUTPUT_HANDLE),
               err = ::GetStdHandle(STD_ERROR_HANDLE);
  // Wine attaches a program started without a terminal to a console that cannot be used;
  // leaving it first lets a new one be made.
  ::FreeConsole();
  const bool made = ::AllocConsole();
  ::SetStdHandle(STD_INPUT_HANDLE, in);
  ::SetStdHandle(STD_OUTPUT_HANDLE, out);
  ::SetStdHandle(STD_ERROR_HANDLE, err);
  return made;
}

int RunUnix(const std::wstring& program, const std::vector<std::wstring>& args) {
  std::wstring commandLine = QuoteArgument(program);
  for (const auto& arg : args) commandLine += L" " + QuoteArgument(arg);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const std::wstring image = L"Z:" + program;
  if (!::CreateProcessW(image.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return -1;
  }
  ::WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

std::wstring UnixPath(const std::wstring& windowsPath) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return {};
  char* name = unixName(windowsPath.c_str());
  if (!name) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
  // The count includes the closing null: /tmp gives 5, and the string gets 4 characters.
  std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), n);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return wide;
}

ConsoleResult RunConsole(const ConsoleStart& start) {
  ConsoleResult result;
  Pipe in, out, err;
  if (!in.Make(true) || !out.Make(false) || !err.Make(false)) return result;
  std::wstring commandLine = QuoteArgument(start.program);
  for (const auto& arg : start.args) commandLine += L" " + QuoteArgument(arg);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in.read;
  si.hStdOutput = out.write;
  si.hStdError = err.write;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(start.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, start.creationFlags,
                        nullptr, start.currentFolder.empty() ? nullptr : start.currentFolder.c_str(), &si, &pi)) {
    return result;
  }
  in.CloseChildEnd(true);
  out.CloseChildEnd(false);
  err.CloseChildEnd(false);

  // Both outputs are read at once, and before the input is written: a child blocked on a full pipe
  // would neither finish nor read on.
  std::thread outReader([&] { Drain(out.read, result.out); });
  std::thread errReader([&] { Drain(err.read, result.err); });
  DWORD written = 0;
  if (!start.input.empty()) ::WriteFile(in.write, start.input.data(), static_cast<DWORD>(start.input.size()), &written, nullptr);
  ::CloseHandle(in.write);
  in.write = nullptr;

  const auto end = std::chrono::steady_clock::now() + start.limit;
  bool watching = static_cast<bool>(start.whileRunning);
  while (::WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT) {
    // Called about every 20 milliseconds until it first returns false.
    if (watching) watching = start.whileRunning(pi.dwProcessId);
    if (std::chrono::steady_clock::now() > end) {
      ::TerminateProcess(pi.hProcess, 0xDEAD);
      ::WaitForSingleObject(pi.hProcess, 10000);
      break;
    }
  }
  // After a kill the clock is already past the limit, so this gives false.
  result.finished = std::chrono::steady_clock::now() <= end;
  ::GetExitCodeProcess(pi.hProcess, &result.exitCode);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  // The pipes end with the program: only it held their other ends.
  outReader.join();
  errReader.join();
  return result;
}

}  // namespace testing_support
