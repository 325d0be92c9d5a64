#include "console/ConsoleUsage.h"

#include <string_view>

#include "console/ConsoleOptions.h"
#include "console/RunTally.h"
#include "core/WordWrap.h"

namespace core {

namespace {

// Where an option's text begins.
constexpr size_t kTextColumn = 25;

struct ExitCodeInfo {
  int code;
  const wchar_t* text;
};

constexpr ExitCodeInfo kExitCodes[] = {
    {kExitDone,
     L"every target folder holds the copy as asked (copied, replaced, kept, current); with --verify every copy is "
     L"current; with --remove every identical copy is gone (a file that differs is left and does not count); or "
     L"would be, in a dry run"},
    {kExitFailures,
     L"at least one copy failed (or would fail, in a dry run), with --verify a copy differs or is missing, a start "
     L"folder could not be listed, or the report or the log could not be written whole"},
    {kExitUsage, L"usage or input error: nothing was done"},
    {kExitStopped, L"stopped by Ctrl+C or Ctrl+Break (copies in hand finished or rolled back)"},
    {kExitUnexpected,
     L"unexpected error (out of memory, say): the run broke off, the error is on standard error, and the report "
     L"and the log hold what was done"},
};

// `head` then `text` wrapped into the columns from `column` to the usage width; a head too wide
// for its column stands on a line of its own.
void AddItem(std::wstring& out, const std::wstring& head, std::wstring_view text, size_t column) {
  const auto length = [](std::wstring_view s) { return static_cast<int>(s.size()); };
  const auto lines = WrapText(text, static_cast<int>(kUsageWidth - column), length);
  std::wstring first = head;
  if (first.size() + 1 > column) {
    out += first + L"\n";
    first.clear();
  }
  first.resize(column, L' ');
  for (size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? first : std::wstring(column, L' ')) + lines[i] + L"\n";
}

std::wstring OptionHead(const OptionInfo& option) {
  std::wstring head = option.shortName != 0 ? std::wstring(L"  -") + option.shortName + L", " : L"      ";
  head += std::wstring(L"--") + option.longName;
  if (option.alias != nullptr) head += std::wstring(L", ") + option.alias;
  if (option.value != nullptr) head += std::wstring(L" ") + option.value;
  return head;
}

}  // namespace

std::wstring UsageText() {
  std::wstring text = LR"(Usage: fanlet [options] FILE START [START...]
       fanlet [options] --profile-list FILE [START...]

Copies FILE into every first-level subfolder of each START folder, and with
--profile-list into every user profile folder of this machine. Hidden and
system subfolders are skipped, and so are links unless asked for. A copy is
never left half-written, and a replacement never writes through a link.
With -u only copies that differ are written; --verify checks the copies and
--remove deletes them, each comparing content with FILE.

Options:
)";
  for (const OptionInfo& option : OptionTable()) AddItem(text, OptionHead(option), option.text, kTextColumn);
  text += L"\nExit codes:\n";
  for (const ExitCodeInfo& exit : kExitCodes) AddItem(text, L"  " + std::to_wstring(exit.code), exit.text, 5);
  text += LR"(
Examples:
  fanlet --profiles --dry-run C:\Deploy\vendor.ini C:\Users
  fanlet --profiles -i AppData\Roaming\Vendor --create C:\Deploy\v.ini C:\Users
  fanlet --profile-list --profiles -o --log C:\Deploy\v.log C:\Deploy\v.ini
  fanlet --profile-list --profiles --verify -q C:\Deploy\v.ini
  fanlet -o --profiles --from machines.txt --report result.csv \\srv\d\v.ini
)";
  return text;
}

}  // namespace core
