#include "ConsoleProcess.h"

#include <cstring>
#include <thread>

namespace testing_support {

namespace {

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

std::wstring WindowsPath(const char* built) {
  std::wstring p(built, built + std::strlen(built));
  for (wchar_t& c : p) {
    if (c == L'/') c = L'\\';
  }
  if (!p.empty() && p[0] == L'\\') p = L"Z:" + p;
  return p;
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

  std::thread outReader([&] { Drain(out.read, result.out); });
  std::thread errReader([&] { Drain(err.read, result.err); });
  DWORD written = 0;
  if (!start.input.empty()) ::WriteFile(in.write, start.input.data(), static_cast<DWORD>(start.input.size()), &written, nullptr);
  ::CloseHandle(in.write);
  in.write = nullptr;

  const auto end = std::chrono::steady_clock::now() + start.limit;
  bool watching = static_cast<bool>(start.whileRunning);
  while (::WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT) {
    if (watching) watching = start.whileRunning(pi.dwProcessId);
    if (std::chrono::steady_clock::now() > end) {
      ::TerminateProcess(pi.hProcess, 0xDEAD);
      ::WaitForSingleObject(pi.hProcess, 10000);
      break;
    }
  }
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
