#pragma once
// The console program's command line: fanlet [options] FILE START [START...]
#include <chrono>
#include <string>
#include <vector>

namespace core {

// Folders worked on at once unless --jobs says otherwise (see the README's benchmark).
constexpr unsigned kDefaultJobs = 8;
constexpr unsigned kMaxJobs = 64;

enum class ReportFormat { None, Csv, Json };

struct ConsoleOptions {
  std::wstring file;
  std::vector<std::wstring> starts;     // START arguments, in order
  std::vector<std::wstring> fromLists;  // --from files, in order; "-" is standard input
  bool overwrite = false;
  std::wstring into;
  bool createSubPath = false;
  std::vector<std::wstring> exclude;    // -x patterns, then the special profiles with --profiles
  bool followLinks = false;
  bool dryRun = false;
  unsigned jobs = kDefaultJobs;
  unsigned retries = 0;
  std::chrono::milliseconds wait{0};
  std::wstring report;
  ReportFormat reportFormat = ReportFormat::None;
  bool json = false;
  bool quiet = false;
};

// What the command line asks for.
struct ParsedCommand {
  enum class Kind { Run, Help, Version, UsageError } kind = Kind::Run;
  ConsoleOptions options;  // for Run
  std::wstring error;      // for UsageError: one line, without the program's name
};

// Reads the arguments (without the program's name). Options and operands may be mixed; "--"
// ends the options. Long options take their value as "--jobs 4" or "--jobs=4", short ones as
// "-j 4" or "-j4"; short flags group ("-qn"). "-h", "--help", "/?" and "-?" ask for help.
ParsedCommand ParseCommandLine(const std::vector<std::wstring>& args);

// The folders that --profiles leaves out: the system's own profile folders.
const std::vector<std::wstring>& SpecialProfileNames();

}  // namespace core
