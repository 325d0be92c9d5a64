#pragma once
// The console program's command line: fanlet [options] FILE START [START...]
#include <chrono>
#include <string>
#include <vector>

#include "core/Verb.h"

namespace core {

// Folders worked on at once unless --jobs says otherwise (see docs/performance.md).
constexpr unsigned kDefaultJobs = 8;
constexpr unsigned kMaxJobs = 64;
// The bounds of --retry and --wait.
constexpr unsigned kMaxRetries = 100000;
constexpr std::chrono::seconds kMaxWait = std::chrono::hours(24);

enum class ReportFormat { None, Csv, Json };

struct ConsoleOptions {
  std::wstring file;
  std::vector<std::wstring> starts;     // START arguments, in order
  std::vector<std::wstring> fromLists;  // --from files, in order; "-" is standard input
  bool profileList = false;             // the machine's user profile folders are targets too
  Verb verb = Verb::Copy;               // -u, --verify, --remove
  bool overwrite = false;               // -o, and implied by -u
  bool force = false;                   // protected copies are replaced or removed too
  std::wstring into;                    // empty, or a relative path that stays below each target
  bool createSubPath = false;
  std::vector<std::wstring> include;    // --include patterns: when any, only matching names are targets
  std::vector<std::wstring> exclude;    // -x patterns, then the special profiles with --profiles
  bool followLinks = false;
  bool dryRun = false;
  unsigned jobs = kDefaultJobs;
  unsigned retries = 0;
  std::chrono::milliseconds wait{0};
  std::wstring report;
  ReportFormat reportFormat = ReportFormat::None;
  std::wstring log;                     // --log file, appended to; empty: none
  bool json = false;
  bool quiet = false;
};

// What the command line asks for.
struct ParsedCommand {
  enum class Kind { Run, Help, Version, UsageError } kind = Kind::Run;
  ConsoleOptions options;  // for Run
  std::wstring error;      // for UsageError: one line, without the program's name
};

enum class OptionId {
  Overwrite, Update, Verify, Remove, Force, Into, Create, Exclude, Include, Profiles, ProfileList, FollowLinks, DryRun, From, Jobs, Retry, Wait,
  Report, Log, Json, Quiet, Version, Help
};

// One option as the parser reads it and the help shows it: the one place for its names, its
// value and its text.
struct OptionInfo {
  wchar_t shortName;       // 0: long form only
  const wchar_t* longName;
  const wchar_t* value;    // the value's name in the help ("N", "FILE"); nullptr: takes no value
  std::wstring text;       // what it does, one paragraph
  OptionId id;
  const wchar_t* alias;    // another spelling shown in the help ("/?"), or nullptr
};

// Every option, in the order the help lists them.
const std::vector<OptionInfo>& OptionTable();

// Reads the arguments (without the program's name). Options and operands may be mixed; "--"
// ends the options. Long options take their value as "--jobs 4" or "--jobs=4", short ones as
// "-j 4" or "-j4"; short flags group ("-qn"). "-h", "--help", "/?" and "-?" ask for help.
ParsedCommand ParseCommandLine(const std::vector<std::wstring>& args);

// The folders that --profiles leaves out: the system's own profile folders, as name patterns.
const std::vector<std::wstring>& SpecialProfileNames();

}  // namespace core
