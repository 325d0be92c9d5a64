#include "core/ConsoleUsage.h"

#include "core/ConsoleOptions.h"

namespace core {

std::wstring UsageText() {
  return LR"(Usage: fanlet [options] FILE START [START...]

Copies FILE into every first-level subfolder of each START folder. Hidden and
system subfolders are skipped, and so are links unless asked for. A copy is
never left half-written, and a replacement never writes through a link.

Options:
  -o, --overwrite        replace existing copies (safely); without it they are kept
  -i, --into SUBPATH     copy into SUBPATH below each subfolder, e.g. AppData\Roaming\Vendor
      --create           create SUBPATH where it is missing (else: "sub-path missing")
  -x, --exclude PATTERN  skip subfolders whose name matches PATTERN (* and ?, any case);
                         may be given more than once
      --profiles         also skip Default, Default User, Public, All Users, defaultuser0
      --follow-links     also copy into subfolders that are links (junctions, symbolic links)
  -n, --dry-run          report what would happen, change nothing
      --from FILE        read more START folders from FILE, one per line (- is standard
                         input); blank lines and lines starting with # are ignored
  -j, --jobs N           work on N folders at once (default )" +
         std::to_wstring(kDefaultJobs) + LR"(, at most )" + std::to_wstring(kMaxJobs) + LR"()
      --retry N          retry a copy that fails because a file is in use N times (default 0)
      --wait SECONDS     ... SECONDS apart (default 0, e.g. 2 or 0.5)
      --report FILE      write every outcome to FILE: CSV or JSON by its extension
      --json             print outcomes as JSON lines instead of text
  -q, --quiet            print only failures and the summary
  -V, --version          print the version
  -h, --help, /?         print this help

Exit codes:
  0  every target folder holds the copy as asked (copied, replaced, or kept);
     a dry run also ends with 0
  1  at least one copy failed, or a start folder could not be listed
  2  usage or input error: nothing was done
  3  stopped by Ctrl+C or Ctrl+Break (copies in hand finished or rolled back)

Examples:
  fanlet --profiles --dry-run C:\Deploy\vendor.ini C:\Users
  fanlet --profiles -i AppData\Roaming\Vendor --create C:\Deploy\vendor.ini C:\Users
  fanlet -o --profiles --from machines.txt --report result.csv \\srv\deploy\vendor.ini
)";
}

}  // namespace core
