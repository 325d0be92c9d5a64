#pragma once
// A console program started as a script starts it: arguments quoted on one command line,
// standard input, output and error as pipes, the exit code read at the end.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ConsoleResult {
  DWORD exitCode = 0xFFFFFFFF;
  std::string out;  // standard output, as bytes
  std::string err;  // standard error, as bytes
  bool finished = false;
};

struct ConsoleStart {
  std::wstring program;
  std::vector<std::wstring> args;
  std::string input;                 // written to standard input, which is then closed
  std::wstring currentFolder;        // empty: this process's
  DWORD creationFlags = 0;           // e.g. CREATE_NEW_PROCESS_GROUP
  // Called on this thread while the program runs, every 20 ms, with its process id; returns
  // false once it has nothing more to do.
  std::function<bool(DWORD processId)> whileRunning;
  std::chrono::milliseconds limit = std::chrono::seconds(120);
};

ConsoleResult RunConsole(const ConsoleStart& start);

// One argument as the C run-time's command-line parser reads it back.
std::wstring QuoteArgument(const std::wstring& arg);

// Gives this process a console of its own (for console signals and the console API) and keeps
// its standard handles as they were. False where none can be had.
bool EnsureConsole();

// Runs a Unix program (Wine starts one given by its Unix path) and waits for it; its exit code,
// or -1 when it could not be started.
int RunUnix(const std::wstring& program, const std::vector<std::wstring>& args);
// The Unix path of a Windows path (Wine only); empty elsewhere.
std::wstring UnixPath(const std::wstring& windowsPath);

}  // namespace testing_support
