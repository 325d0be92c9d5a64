// The real fanlet.exe, run as a script runs it: arguments, pipes, exit code, on real trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleProcess.h"
#include "FileTree.h"
#include "JsonValue.h"
#include "StartedProgram.h"
#include "console/ConsoleOptions.h"
#include "console/ConsoleProgram.h"
#include "console/StopSignal.h"
#include "console/Utf8.h"

using namespace testing_support;
using Args = std::vector<std::wstring>;

namespace {

std::wstring FanletPath() { return WindowsPath(FANLET_CONSOLE_EXE); }

ConsoleResult RunFanlet(const Args& args, const std::string& input = {}) {
  ConsoleStart start;
  start.program = FanletPath();
  start.args = args;
  start.input = input;
  ConsoleResult r = RunConsole(start);
  EXPECT_TRUE(r.finished) << "fanlet did not end in time";
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

std::wstring Wide(const std::string& utf8) { return core::FromUtf8(utf8); }
std::string Narrow(const std::wstring& text) { return core::ToUtf8(text); }

std::wstring LastSegment(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// One line of --json output, every field present with its type.
struct Outcome {
  std::wstring start, folder, destination, outcome, message;
  double error = -1;
};

Outcome ParseJsonLine(const std::string& line) {
  const auto value = JsonValue::Parse(line);
  Outcome o;
  EXPECT_TRUE(value && value->type == JsonValue::Type::Object) << line;
  if (!value || value->type != JsonValue::Type::Object) return o;
  EXPECT_EQ(value->keys, (std::vector<std::wstring>{L"start", L"folder", L"destination", L"outcome", L"error",
                                                    L"message"}))
      << line;
  auto text = [&](const wchar_t* key) {
    auto it = value->object.find(key);
    if (it == value->object.end() || it->second.type != JsonValue::Type::String) {
      ADD_FAILURE() << "no text field " << Narrow(key) << " in " << line;
      return std::wstring();
    }
    return it->second.string;
  };
  o.start = text(L"start");
  o.folder = text(L"folder");
  o.destination = text(L"destination");
  o.outcome = text(L"outcome");
  o.message = text(L"message");
  auto error = value->object.find(L"error");
  if (error != value->object.end() && error->second.type == JsonValue::Type::Number) {
    o.error = error->second.number;
  } else {
    ADD_FAILURE() << "no number field error in " << line;
  }
  return o;
}

std::vector<Outcome> ParseJsonLines(const std::string& out) {
  std::vector<Outcome> all;
  for (const auto& line : Lines(out)) all.push_back(ParseJsonLine(line));
  return all;
}

// Outcome per subfolder name.
std::map<std::wstring, std::wstring> ByName(const std::vector<Outcome>& outcomes) {
  std::map<std::wstring, std::wstring> m;
  for (const auto& o : outcomes) {
    EXPECT_EQ(m.count(LastSegment(o.folder)), 0u) << "reported twice: " << Narrow(o.folder);
    m[LastSegment(o.folder)] = o.outcome;
  }
  return m;
}

// Every file below a folder with its content, and every folder; links are not entered.
using Snapshot = std::map<std::wstring, std::string>;
void TakeSnapshot(const std::wstring& root, const std::wstring& relative, Snapshot& into) {
  for (const auto& name : Entries(root + relative)) {
    const std::wstring rel = relative + L"\\" + name;
    const DWORD attributes = Attributes(root + rel);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      into[rel + L"\\"] = std::to_string(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
      if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) TakeSnapshot(root, rel, into);
    } else {
      into[rel] = ReadBytes(root + rel).value_or("?");
    }
  }
}
Snapshot SnapshotOf(const std::wstring& root) {
  Snapshot s;
  TakeSnapshot(root, L"", s);
  return s;
}

// A Unix symbolic link to a folder, as a file server or a Linux-hosted share may hold; Wine
// lists it with the reparse-point attribute, as Windows lists a junction.
bool MakeUnixLink(const std::wstring& target, const std::wstring& link) {
  const std::wstring from = UnixPath(target);
  const std::wstring at = UnixPath(link);
  if (from.empty() || at.empty() || RunUnix(L"/bin/ln", {L"-s", from, at}) != 0) return false;
  // Wine does not wait for a Unix program to end: wait for its work instead.
  for (int i = 0; i < 500; ++i) {
    const DWORD a = Attributes(link);
    if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_REPARSE_POINT) && (a & FILE_ATTRIBUTE_DIRECTORY);
    ::Sleep(20);
  }
  return false;
}

const char kContent[] = "vendor=1\r\nserver=deploy01\r\n";

// A machine's profile folder: ordinary profiles, the special ones, hidden and system folders,
// a link, and a plain file that is never touched.
struct Profiles {
  TempTree tree;
  std::wstring start = tree / L"Users";
  std::wstring file = tree / L"src\\vendor.ini";
  std::wstring elsewhere = tree / L"elsewhere";
  bool haveLink = false;

  Profiles() {
    MakeFolder(tree / L"src");
    WriteBytes(file, kContent);
    MakeFolder(start);
    for (const auto& name : Visible()) {
      MakeFolder(start + L"\\" + name);
    }
    MakeFolder(start + L"\\anna\\AppData");
    MakeFolder(start + L"\\anna\\AppData\\Roaming");
    MakeFolder(start + L"\\anna\\AppData\\Roaming\\Vendor");
    MakeFolder(start + L"\\hidden", FILE_ATTRIBUTE_HIDDEN);
    MakeFolder(start + L"\\system", FILE_ATTRIBUTE_SYSTEM);
    WriteBytes(start + L"\\notes.txt", "a file in the start folder");
    MakeFolder(elsewhere);
    haveLink = MakeUnixLink(elsewhere, start + L"\\link");
  }
  // The link goes first: the tree's own clean-up would not remove it.
  ~Profiles() {
    if (!haveLink) return;
    RunUnix(L"/bin/rm", {UnixPath(start + L"\\link")});
    for (int i = 0; i < 500 && Attributes(start + L"\\link") != INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(20);
  }
  Profiles(const Profiles&) = delete;
  Profiles& operator=(const Profiles&) = delete;

  static std::vector<std::wstring> Visible() {
    return {L"anna", L"bert", L"Smith, John", L"admin-x", L"Public", L"Default", L"Default User", L"All Users",
            L"defaultuser0", L"defaultuser100000"};
  }
  // Every entry's outcome when nothing is asked: visible folders copied, the rest skipped.
  std::map<std::wstring, std::wstring> Plain() const {
    std::map<std::wstring, std::wstring> m;
    for (const auto& name : Visible()) m[name] = L"copied";
    m[L"hidden"] = L"skipped (hidden)";
    m[L"system"] = L"skipped (system)";
    if (haveLink) m[L"link"] = L"skipped (link)";
    return m;
  }
};

TEST(ConsoleProgram, OptionCombinationsGiveTheirOutcomesTreeAndExitCode) {
  const std::wstring into = L"AppData\\Roaming\\Vendor";
  struct Case {
    const char* what;
    Args options;
    std::map<std::wstring, std::wstring> changes;  // outcomes that differ from the plain run
    std::wstring subPath;                          // where the copies go below each folder
  };
  const std::map<std::wstring, std::wstring> profilesExcluded = {
      {L"Public", L"excluded"}, {L"Default", L"excluded"}, {L"Default User", L"excluded"},
      {L"All Users", L"excluded"}, {L"defaultuser0", L"excluded"}, {L"defaultuser100000", L"excluded"}};
  std::map<std::wstring, std::wstring> missing;
  for (const auto& name : Profiles::Visible()) {
    if (name != L"anna") missing[name] = L"sub-path missing";
  }
  const Case cases[] = {
      {"plain", {}, {}, L""},
      {"one job", {L"-j", L"1"}, {}, L""},
      {"--profiles", {L"--profiles"}, profilesExcluded, L""},
      {"exclusions, any case",
       {L"-x", L"A*", L"--exclude=?ERT"},
       {{L"anna", L"excluded"}, {L"admin-x", L"excluded"}, {L"All Users", L"excluded"}, {L"bert", L"excluded"}},
       L""},
      {"--into without --create", {L"--into", into}, missing, into},
      {"--into with --create", {L"-i", into, L"--create", L"-j", L"8"}, {}, into},
      {"--follow-links", {L"--follow-links"}, {{L"link", L"copied"}}, L""},
      {"--include, any case, with -x on top",
       {L"--include", L"a*", L"--include=B?RT", L"-x", L"ad*"},
       {{L"Smith, John", L"excluded"}, {L"admin-x", L"excluded"}, {L"Public", L"excluded"}, {L"Default", L"excluded"},
        {L"Default User", L"excluded"}, {L"defaultuser0", L"excluded"}, {L"defaultuser100000", L"excluded"}},
       L""},
      {"all together",
       {L"--follow-links", L"--profiles", L"-x", L"b*", L"-j2"},
       {{L"link", L"copied"}, {L"bert", L"excluded"}, {L"Public", L"excluded"}, {L"Default", L"excluded"},
        {L"Default User", L"excluded"}, {L"All Users", L"excluded"}, {L"defaultuser0", L"excluded"},
        {L"defaultuser100000", L"excluded"}},
       L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Profiles p;
    Args args = c.options;
    args.insert(args.end(), {L"--json", p.file, p.start});
    const ConsoleResult r = RunFanlet(args);
    EXPECT_EQ(r.exitCode, 0u) << r.err;

    auto expected = p.Plain();
    for (const auto& [name, outcome] : c.changes) {
      if (name != L"link" || p.haveLink) expected[name] = outcome;
    }
    const auto outcomes = ParseJsonLines(r.out);
    EXPECT_EQ(ByName(outcomes), expected);

    for (const auto& o : outcomes) {
      EXPECT_EQ(o.start, p.start);
      EXPECT_EQ(o.folder, p.start + L"\\" + LastSegment(o.folder));
      const std::wstring folder = LastSegment(o.folder) == L"link" ? p.elsewhere : o.folder;
      const std::wstring dest = (c.subPath.empty() ? folder : folder + L"\\" + c.subPath) + L"\\vendor.ini";
      if (o.outcome == L"copied") {
        EXPECT_EQ(o.destination, (c.subPath.empty() ? o.folder : o.folder + L"\\" + c.subPath) + L"\\vendor.ini");
        EXPECT_EQ(ReadBytes(dest), std::optional<std::string>(kContent)) << Narrow(dest);
      } else {
        EXPECT_FALSE(ReadBytes(dest).has_value()) << Narrow(dest);
      }
      // Nothing else appears in the folder: no temporary names left behind.
      if (o.outcome == L"copied" && c.subPath.empty()) {
        auto entries = Entries(folder);
        std::erase(entries, L"AppData");
        EXPECT_EQ(entries, std::vector<std::wstring>{L"vendor.ini"});
      }
    }
    if (!p.haveLink || expected[L"link"] != L"copied") {
      EXPECT_TRUE(Entries(p.elsewhere).empty());
    }
    EXPECT_EQ(ReadBytes(p.start + L"\\notes.txt"), std::optional<std::string>("a file in the start folder"));
    EXPECT_EQ(ReadBytes(p.file), std::optional<std::string>(kContent));
    // The summary goes beside the JSON lines; no progress line on a redirected error stream.
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.find('\r'), r.err.size() - 2) << "only the line end";
  }
}

TEST(ConsoleProgram, LinksAreListedAsTheyShouldBe) {
  Profiles p;
  // Without the link the table above cannot show links skipped and followed.
  EXPECT_TRUE(p.haveLink) << "could not make a Unix symbolic link to a folder";
}

TEST(ConsoleProgram, ExistingCopiesAreKeptOrReplacedAndADryRunChangesNothing) {
  Profiles p;
  WriteBytes(p.start + L"\\anna\\vendor.ini", "old anna");
  WriteBytes(p.start + L"\\bert\\vendor.ini", "old bert");

  const Snapshot before = SnapshotOf(p.tree.Root());
  for (const Args& dry : {Args{L"-n"}, Args{L"--dry-run", L"-o", L"--into", L"x\\y", L"--create", L"--follow-links"}}) {
    Args args = dry;
    args.insert(args.end(), {L"--json", p.file, p.start});
    const ConsoleResult r = RunFanlet(args);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(SnapshotOf(p.tree.Root()), before) << "a dry run changed the tree";
    EXPECT_FALSE(ParseJsonLines(r.out).empty());
    EXPECT_EQ(r.err.rfind("dry run, nothing changed: ", 0), 0u) << r.err;
  }
  // The dry run tells what the real one will do.
  const ConsoleResult dry = RunFanlet({L"-n", L"-o", L"--json", p.file, p.start});
  const auto planned = ByName(ParseJsonLines(dry.out));
  EXPECT_EQ(planned.at(L"anna"), L"replaced");
  EXPECT_EQ(planned.at(L"Public"), L"copied");

  const ConsoleResult keep = RunFanlet({L"--json", p.file, p.start});
  EXPECT_EQ(keep.exitCode, 0u);
  const auto kept = ByName(ParseJsonLines(keep.out));
  EXPECT_EQ(kept.at(L"anna"), L"kept");
  EXPECT_EQ(kept.at(L"bert"), L"kept");
  EXPECT_EQ(ReadBytes(p.start + L"\\anna\\vendor.ini"), std::optional<std::string>("old anna"));

  const ConsoleResult replace = RunFanlet({L"--overwrite", L"--json", p.file, p.start});
  EXPECT_EQ(replace.exitCode, 0u);
  auto everyOneReplaced = p.Plain();
  for (const auto& name : Profiles::Visible()) everyOneReplaced[name] = L"replaced";  // copied by the run before
  EXPECT_EQ(ByName(ParseJsonLines(replace.out)), everyOneReplaced);
  for (const auto& name : Profiles::Visible()) {
    EXPECT_EQ(ReadBytes(p.start + L"\\" + name + L"\\vendor.ini"), std::optional<std::string>(kContent)) << Narrow(name);
    EXPECT_EQ(Entries(p.start + L"\\" + name).size(), name == L"anna" ? 2u : 1u) << Narrow(name);
  }
}

TEST(ConsoleProgram, TextOutputHasALinePerFolderAndTheSummary) {
  Profiles p;
  const ConsoleResult r = RunFanlet({p.file, p.start});
  EXPECT_EQ(r.exitCode, 0u);
  EXPECT_TRUE(r.err.empty()) << r.err;  // no progress line when standard error is redirected
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), p.Plain().size() + 1);
  const std::string copied = "copied           " + Narrow(p.start) + "\\anna\\vendor.ini";
  EXPECT_NE(std::find(lines.begin(), lines.end(), copied), lines.end()) << r.out;
  const std::string skipped = "skipped (hidden) " + Narrow(p.start) + "\\hidden";
  EXPECT_NE(std::find(lines.begin(), lines.end(), skipped), lines.end()) << r.out;
  const std::string summary = p.haveLink ? "10 copied, 1 skipped (hidden), 1 skipped (system), 1 skipped (link): 13 folders in "
                                         : "10 copied, 1 skipped (hidden), 1 skipped (system): 12 folders in ";
  EXPECT_EQ(lines.back().rfind(summary, 0), 0u) << lines.back();
  EXPECT_EQ(lines.back().substr(lines.back().size() - 2), " s");
}

TEST(ConsoleProgram, SeveralStartsFromListsAndStandardInputAndAnUnreachableOneFailsAlone) {
  TempTree tree;
  MakeFolder(tree / L"src");
  const std::wstring file = tree / L"src\\v.ini";
  WriteBytes(file, kContent);
  std::vector<std::wstring> starts;
  for (const wchar_t* pc : {L"pc1", L"pc2", L"pc3", L"pc4"}) {
    MakeFolder(tree / pc);
    MakeFolder(tree / (std::wstring(pc) + L"\\Users"));
    for (const wchar_t* user : {L"u1", L"u2"}) MakeFolder(tree / (std::wstring(pc) + L"\\Users\\" + user));
    starts.push_back(tree / (std::wstring(pc) + L"\\Users"));
  }
  const std::wstring unreachable = tree / L"pc9\\Users";
  // A list as administrators keep them: a comment, blank lines, CR LF, blanks around names.
  WriteBytes(tree / L"machines.txt", "# room 4\r\n\r\n  " + Narrow(starts[1]) + "  \r\n" + Narrow(unreachable) +
                                         "\r\n   # gone\r\n" + Narrow(starts[2]) + "\r\n");
  const std::string piped = "\n" + Narrow(starts[3]) + "\n";

  const ConsoleResult r = RunFanlet({L"--json", L"--from", tree / L"machines.txt", file, starts[0], L"--from", L"-"}, piped);
  EXPECT_EQ(r.exitCode, 1u) << r.err;
  const auto outcomes = ParseJsonLines(r.out);
  std::map<std::wstring, int> copiedPerStart;
  int unlisted = 0;
  for (const auto& o : outcomes) {
    if (o.outcome == L"copied") ++copiedPerStart[o.start];
    if (o.outcome == L"unlisted") {
      ++unlisted;
      EXPECT_EQ(o.start, unreachable);
      EXPECT_EQ(o.folder, unreachable);
      EXPECT_EQ(o.destination, L"");
      EXPECT_NE(o.error, 0);
      EXPECT_FALSE(o.message.empty());
    }
  }
  EXPECT_EQ(unlisted, 1);
  for (const auto& s : starts) {
    EXPECT_EQ(copiedPerStart[s], 2) << Narrow(s);
    for (const wchar_t* user : {L"u1", L"u2"}) EXPECT_TRUE(ReadBytes(s + L"\\" + user + L"\\v.ini").has_value());
  }
  EXPECT_EQ(outcomes.size(), 9u);
  EXPECT_NE(r.err.find("8 copied, 1 unlisted: 8 folders in "), std::string::npos) << r.err;

  // Quiet: only the failure and the summary.
  const ConsoleResult quiet = RunFanlet({L"-q", L"-o", file, starts[0], unreachable});
  EXPECT_EQ(quiet.exitCode, 1u);
  const auto lines = Lines(quiet.out);
  ASSERT_EQ(lines.size(), 2u) << quiet.out;
  EXPECT_EQ(lines[0].rfind("unlisted         " + Narrow(unreachable) + ": ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("(error "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("2 replaced, 1 unlisted: 2 folders in ", 0), 0u) << lines[1];
}

// The fields of one CSV record, or nothing when it is not well-formed CSV.
std::optional<std::vector<std::string>> CsvRecord(const std::string& row) {
  std::vector<std::string> fields(1);
  size_t i = 0;
  for (;;) {
    if (i < row.size() && row[i] == '"') {
      for (++i;; ++i) {
        if (i >= row.size()) return std::nullopt;
        if (row[i] == '"') {
          if (i + 1 < row.size() && row[i + 1] == '"') {
            fields.back() += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        fields.back() += row[i];
      }
    } else {
      while (i < row.size() && row[i] != ',') {
        if (row[i] == '"') return std::nullopt;
        fields.back() += row[i++];
      }
    }
    if (i >= row.size()) return fields;
    if (row[i] != ',') return std::nullopt;
    ++i;
    fields.emplace_back();
  }
}

TEST(ConsoleProgram, ReportsAsCsvAndJsonHoldWhatWasPrinted) {
  Profiles p;
  const std::wstring csv = p.tree / L"report.csv";
  const std::wstring json = p.tree / L"Report.JSON";
  const std::wstring unreachable = p.tree / L"nowhere";
  const ConsoleResult r = RunFanlet({L"--json", L"--report", csv, p.file, p.start, unreachable});
  EXPECT_EQ(r.exitCode, 1u);
  const auto printed = ParseJsonLines(r.out);
  ASSERT_EQ(printed.size(), p.Plain().size() + 1);

  const std::string bytes = ReadBytes(csv).value_or("");
  ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "UTF-8 mark for spreadsheet programs";
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const auto rows = Lines(bytes.substr(3));
  ASSERT_EQ(rows.size(), printed.size() + 1);
  EXPECT_EQ(rows[0], "start,folder,destination,outcome,error,message");
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto fields = CsvRecord(rows[i]);
    ASSERT_TRUE(fields.has_value()) << rows[i];
    ASSERT_EQ(fields->size(), 6u) << rows[i];
    const Outcome& o = printed[i - 1];  // the same order as printed
    EXPECT_EQ(Wide((*fields)[0]), o.start);
    EXPECT_EQ(Wide((*fields)[1]), o.folder);
    EXPECT_EQ(Wide((*fields)[2]), o.destination);
    EXPECT_EQ(Wide((*fields)[3]), o.outcome);
    EXPECT_EQ(std::stod((*fields)[4]), o.error);
    EXPECT_EQ(Wide((*fields)[5]), o.message);
  }
  EXPECT_NE(bytes.find("\"" + Narrow(p.start) + "\\Smith, John\""), std::string::npos) << "a comma is quoted";

  // The JSON report is one array of the same objects; the second run keeps every copy.
  const ConsoleResult again = RunFanlet({L"--report", json, p.file, p.start});
  EXPECT_EQ(again.exitCode, 0u);
  const auto report = JsonValue::Parse(ReadBytes(json).value_or(""));
  ASSERT_TRUE(report && report->type == JsonValue::Type::Array);
  ASSERT_EQ(report->array.size(), p.Plain().size());
  for (const auto& item : report->array) {
    ASSERT_EQ(item.type, JsonValue::Type::Object);
    EXPECT_EQ(item.keys.size(), 6u);
    const std::wstring name = LastSegment(item.object.at(L"folder").string);
    const std::wstring expected = p.Plain().at(name) == L"copied" ? L"kept" : p.Plain().at(name);
    EXPECT_EQ(item.object.at(L"outcome").string, expected) << Narrow(name);
    EXPECT_EQ(item.object.at(L"error").number, 0);
  }
  // An empty run still writes a valid report.
  MakeFolder(p.tree / L"empty");
  EXPECT_EQ(RunFanlet({L"--report", json, p.file, p.tree / L"empty"}).exitCode, 0u);
  const auto empty = JsonValue::Parse(ReadBytes(json).value_or(""));
  ASSERT_TRUE(empty && empty->type == JsonValue::Type::Array);
  EXPECT_TRUE(empty->array.empty());
}

TEST(ConsoleProgram, UsageErrorsEndWithTwoAMessageAndNoChange) {
  Profiles p;
  WriteBytes(p.tree / L"comments-only.txt", "# nothing here\r\n\r\n");
  const Snapshot before = SnapshotOf(p.tree.Root());
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{}, "fanlet: no FILE given"},
      {{p.file}, "fanlet: no START folder given"},
      {{L"--bogus", p.file, p.start}, "fanlet: unknown option '--bogus'"},
      {{L"-j", L"0", p.file, p.start}, "fanlet: --jobs takes a number from 1 to 64, not '0'"},
      {{L"--report", p.tree / L"r.txt", p.file, p.start}, "fanlet: --report needs a file ending in .csv or .json"},
      {{p.tree / L"src", p.start}, "fanlet: FILE '"},
      {{p.tree / L"src\\missing.ini", p.start}, "fanlet: cannot read FILE '"},
      {{L"--from", p.tree / L"missing.txt", p.file}, "fanlet: cannot read the list of start folders '"},
      {{L"--from", p.tree / L"comments-only.txt", p.file}, "fanlet: no START folder given"},
      {{L"--report", p.tree / L"no\\such\\folder\\r.csv", p.file, p.start}, "fanlet: cannot write the report '"},
      // A sub-path that is empty, absolute or leads out would copy elsewhere or fail every folder alike.
      {{L"--into", L"", p.file, p.start}, "fanlet: --into takes a relative path that stays below each folder"},
      {{L"--into", L".", p.file, p.start}, "fanlet: --into takes a relative path that stays below each folder"},
      {{L"--into=..\\..\\x", p.file, p.start}, "fanlet: --into takes a relative path that stays below each folder"},
      {{L"-i", L"anna\\..\\..", p.file, p.start}, "fanlet: --into takes a relative path that stays below each folder"},
      {{L"--into", p.tree / L"elsewhere", p.file, p.start}, "fanlet: --into takes a relative path that stays below"},
      {{L"--into", L"C:x", p.file, p.start}, "fanlet: --into takes a relative path that stays below each folder"},
      {{L"--into", L"\\\\srv\\share\\x", p.file, p.start}, "fanlet: --into takes a relative path that stays below"},
      {{L"--into", L"\\x", L"--create", p.file, p.start}, "fanlet: --into takes a relative path that stays below"},
      {{L"-x", L"", p.file, p.start}, "fanlet: --exclude needs a name pattern"},
      {{L"--include=", p.file, p.start}, "fanlet: --include needs a name pattern"},
      {{L"--log", p.tree / L"no\\such\\folder\\run.log", p.file, p.start}, "fanlet: cannot write the log '"},
      {{L"--log", p.tree / L"src", p.file, p.start}, "fanlet: cannot write the log '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ConsoleResult r = RunFanlet(c.args);
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Try 'fanlet --help'"), std::string::npos);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(SnapshotOf(p.tree.Root()), before);
  }
  const ConsoleResult folder = RunFanlet({p.tree / L"src", p.start});
  EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;

  for (const wchar_t* help : {L"/?", L"--help", L"-h"}) {
    const ConsoleResult r = RunFanlet({help});
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.out.rfind("Usage: fanlet [options] FILE START [START...]\r\n", 0), 0u) << r.out;
  }
  const ConsoleResult version = RunFanlet({L"--version"});
  EXPECT_EQ(version.exitCode, 0u);
  EXPECT_EQ(version.out, "fanlet 1.5\r\n");
  EXPECT_EQ(SnapshotOf(p.tree.Root()), before);
}

TEST(ConsoleProgram, NamesOutsideTheCodePageAndLongPathsWork) {
  TempTree tree;
  const std::wstring file = tree / L"\x0394\x03b5\x03b4\x03bf\x03bc\x03ad\x03bd\x03b1.ini";  // Greek
  WriteBytes(file, kContent);
  const std::wstring start = tree / L"\x30e6\x30fc\x30b6\x30fc";  // Japanese
  MakeFolder(start);
  const std::wstring names[] = {L"\x4e2d\x6587", std::wstring{L'x', wchar_t(0xD83D), wchar_t(0xDE00)},
                                L"\x0417\x043e\x044f"};
  for (const auto& n : names) MakeFolder(start + L"\\" + n);

  for (bool json : {false, true}) {
    Args args = {L"-o", file, start};
    if (json) args.insert(args.begin(), L"--json");
    const ConsoleResult r = RunFanlet(args);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    for (const auto& n : names) {
      const std::wstring dest = start + L"\\" + n + L"\\" + LastSegment(file);
      EXPECT_EQ(ReadBytes(dest), std::optional<std::string>(kContent));
      // Redirected output is UTF-8, and every name comes through whole.
      EXPECT_NE(r.out.find(Narrow(json ? dest.substr(dest.size() - 12) : dest)), std::string::npos) << r.out;
    }
    if (json) {
      for (const auto& o : ParseJsonLines(r.out)) EXPECT_EQ(ReadBytes(o.destination).value_or(""), kContent);
    }
  }

  // Past 260 characters, typed as an ordinary path.
  std::wstring deep = tree / L"long";
  MakeFolder(deep);
  while (deep.size() < 300) {
    deep += L"\\" + std::wstring(60, L'd');
    MakeFolder(deep);
  }
  MakeFolder(deep + L"\\profile");
  const ConsoleResult r = RunFanlet({L"--json", file, deep});
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  const auto outcomes = ParseJsonLines(r.out);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].outcome, L"copied");
  EXPECT_GT(outcomes[0].destination.size(), 300u);
  EXPECT_EQ(ReadBytes(deep + L"\\profile\\" + LastSegment(file)), std::optional<std::string>(kContent));
}

TEST(ConsoleProgram, TheFileHeldOpenIsRetriedAndCopiedOnceReleased) {
  Profiles p;
  // Another program holds the chosen file open with no sharing (still writing it, say).
  HANDLE lock = ::CreateFileW(p.file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);

  // Without retries: an input error, nothing done.
  const Snapshot before = SnapshotOf(p.tree.Root());
  const ConsoleResult refused = RunFanlet({p.file, p.start});
  EXPECT_EQ(refused.exitCode, 2u);
  EXPECT_NE(refused.err.find("cannot read FILE '" + Narrow(p.file) + "'"), std::string::npos) << refused.err;
  EXPECT_EQ(SnapshotOf(p.tree.Root()), before);

  // With retries: waited for, then copied everywhere once the holder lets go.
  std::thread release([&] {
    ::Sleep(1500);
    ::CloseHandle(lock);
  });
  const auto began = std::chrono::steady_clock::now();
  const ConsoleResult retried = RunFanlet({L"--retry", L"40", L"--wait", L"0.2", L"--json", p.file, p.start});
  release.join();
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1400));
  EXPECT_EQ(retried.exitCode, 0u) << retried.err;
  EXPECT_EQ(ByName(ParseJsonLines(retried.out)), p.Plain());
  for (const auto& name : Profiles::Visible()) {
    EXPECT_EQ(ReadBytes(p.start + L"\\" + name + L"\\vendor.ini"), std::optional<std::string>(kContent));
  }
}

TEST(ConsoleProgram, ACopyHeldOpenIsNotWrittenThroughAndFailsWholeWithoutRetries) {
  Profiles p;
  const std::wstring held = p.start + L"\\bert\\vendor.ini";
  WriteBytes(held, "old bert");
  HANDLE lock = ::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const ConsoleResult r = RunFanlet({L"-o", L"--json", p.file, p.start});
  ::CloseHandle(lock);
  EXPECT_EQ(r.exitCode, 1u);
  for (const auto& o : ParseJsonLines(r.out)) {
    if (LastSegment(o.folder) != L"bert") continue;
    EXPECT_EQ(o.outcome, L"failed");
    EXPECT_NE(o.error, 0);
    EXPECT_FALSE(o.message.empty());
  }
  // The old copy stands whole, and nothing of the new one is left beside it.
  EXPECT_EQ(ReadBytes(held), std::optional<std::string>("old bert"));
  EXPECT_EQ(Entries(p.start + L"\\bert"), std::vector<std::wstring>{L"vendor.ini"});
  EXPECT_EQ(ReadBytes(p.start + L"\\anna\\vendor.ini"), std::optional<std::string>(kContent));
}

TEST(ConsoleProgram, HelpListsEveryOptionAndExitCodeWithinEightyColumns) {
  const ConsoleResult r = RunFanlet({L"--help"});
  EXPECT_EQ(r.exitCode, 0u);
  const auto lines = Lines(r.out);
  ASSERT_GT(lines.size(), 20u);
  for (const auto& line : lines) EXPECT_LE(Wide(line).size(), 80u) << line;
  for (const auto& option : core::OptionTable()) {
    const std::string name = "--" + Narrow(option.longName);
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      const size_t at = line.find(name);
      return at != std::string::npos && at < 12 && (at + name.size() == line.size() || line[at + name.size()] == ' ' ||
                                                     line[at + name.size()] == ',');
    });
    EXPECT_NE(found, lines.end()) << name;
  }
  const auto exits = std::find(lines.begin(), lines.end(), "Exit codes:");
  ASSERT_NE(exits, lines.end());
  for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  "}) {
    EXPECT_NE(std::find_if(exits, lines.end(), [&](const std::string& line) { return line.rfind(code, 0) == 0; }),
              lines.end())
        << code;
  }
  // What a dry run ends with is said where it counts.
  EXPECT_NE(r.out.find("the exit code the real run would end with"), std::string::npos);
}

TEST(ConsoleProgram, ADryRunEndsWithTheExitCodeOfTheRealRun) {
  const struct {
    const char* what;
    Args options;
    bool readOnlyCopy;       // anna holds a read-only copy, which is not replaced
    bool unreachableStart;   // a second start folder that does not exist
    DWORD code;
  } cases[] = {
      {"nothing in the way", {L"-o"}, false, false, 0},
      {"a read-only copy kept without -o", {}, true, false, 0},
      {"a read-only copy that -o cannot replace", {L"-o"}, true, false, 1},
      {"a start folder that cannot be listed", {}, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Profiles p;
    if (c.readOnlyCopy) {
      WriteBytes(p.start + L"\\anna\\vendor.ini", "old anna");
      ASSERT_TRUE(::SetFileAttributesW((p.start + L"\\anna\\vendor.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    }
    Args args = c.options;
    args.insert(args.end(), {L"--json", p.file, p.start});
    if (c.unreachableStart) args.push_back(p.tree / L"gone");
    const Snapshot before = SnapshotOf(p.tree.Root());
    Args dry = args;
    dry.insert(dry.begin(), L"--dry-run");
    const ConsoleResult planned = RunFanlet(dry);
    EXPECT_EQ(SnapshotOf(p.tree.Root()), before) << "a dry run changed the tree";
    const ConsoleResult real = RunFanlet(args);
    EXPECT_EQ(planned.exitCode, c.code) << planned.err;
    EXPECT_EQ(real.exitCode, c.code) << real.err;
    EXPECT_EQ(ByName(ParseJsonLines(planned.out)), ByName(ParseJsonLines(real.out)));
    if (c.readOnlyCopy) ::SetFileAttributesW((p.start + L"\\anna\\vendor.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// The log's records: each from its head line to the blank line that ends it.
std::vector<std::vector<std::string>> LogRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  for (const auto& line : Lines(text)) {
    if (line.rfind("== fanlet run started ", 0) == 0) records.emplace_back();
    if (!records.empty()) records.back().push_back(line);
  }
  return records;
}

TEST(ConsoleProgram, ALogGetsARecordOfEveryRunAppended) {
  Profiles p;
  const std::wstring log = p.tree / L"\x65e5\x8a8c.log";  // a name outside the code page
  const ConsoleResult first = RunFanlet({L"--log", log, p.file, p.start});
  EXPECT_EQ(first.exitCode, 0u) << first.err;
  // Quiet, with JSON output and a failure: the log still holds every outcome as text.
  const ConsoleResult second = RunFanlet({L"-q", L"--json", L"--log", log, p.file, p.start, p.tree / L"gone"});
  EXPECT_EQ(second.exitCode, 1u) << second.err;

  const std::string bytes = ReadBytes(log).value_or("");
  ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "UTF-8 mark at the head of the new file";
  EXPECT_EQ(bytes.find("\xEF\xBB\xBF", 3), std::string::npos) << "no mark in the middle";
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
  const auto records = LogRecords(bytes.substr(3));
  ASSERT_EQ(records.size(), 2u) << bytes;
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& record = records[i];
    ASSERT_GE(record.size(), 5u);
    // "== fanlet run started 2026-12-16 14:02:33 +01:00"
    const std::string& head = record[0];
    ASSERT_EQ(head.size(), std::string("== fanlet run started 2026-12-16 14:02:33 +01:00").size()) << head;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(head[22])) && head[26] == '-' && head[35] == ':') << head;
    EXPECT_EQ(record[1].rfind("command line: ", 0), 0u);
    EXPECT_NE(record[1].find(Narrow(log)), std::string::npos) << record[1];
    EXPECT_NE(record[1].find(i == 0 ? "--log" : "-q --json --log"), std::string::npos) << record[1];
    // Every outcome as the text output shows it, then the summary and the exit code.
    const auto& printed = i == 0 ? Lines(first.out) : std::vector<std::string>{};
    if (i == 0) {
      EXPECT_EQ(std::vector<std::string>(record.begin() + 2, record.end() - 3),
                std::vector<std::string>(printed.begin(), printed.end() - 1));
      EXPECT_EQ(record[record.size() - 3].substr(0, 30), printed.back().substr(0, 30));
    } else {
      size_t kept = 0, unlisted = 0;
      for (const auto& line : record) {
        kept += line.rfind("kept             " + Narrow(p.start) + "\\", 0) == 0;
        unlisted += line.rfind("unlisted         " + Narrow(p.tree / L"gone") + ": ", 0) == 0;
      }
      EXPECT_EQ(kept, Profiles::Visible().size());
      EXPECT_EQ(unlisted, 1u);
      EXPECT_EQ(record[record.size() - 3].rfind(Profiles::Visible().size() == 10 ? "10 kept, " : "", 0), 0u)
          << record[record.size() - 3];
    }
    EXPECT_EQ(record[record.size() - 2], i == 0 ? "exit code 0" : "exit code 1");
    EXPECT_EQ(record.back(), "");
  }
}

TEST(ConsoleProgram, ALogThatCannotBeWrittenWholeMidRunEndsWithOne) {
  if (Attributes(L"Q:\\") == INVALID_FILE_ATTRIBUTES || !(Attributes(L"Q:\\") & FILE_ATTRIBUTE_DIRECTORY)) {
    GTEST_SKIP() << "no small file system as drive Q: (mounting a tmpfs needs root; see support/engine-fixture)";
  }
  TempTree tree;
  WriteBytes(tree / L"v.ini", kContent);
  MakeFolder(tree / L"start");
  for (int i = 0; i < 400; ++i) MakeFolder(tree / (L"start\\user" + std::to_wstring(i)));
  // The log's disk keeps room for the record's head, not for 400 outcome lines.
  const std::wstring filler = L"Q:\\filler.bin";
  const std::wstring log = L"Q:\\run.log";
  ULARGE_INTEGER free{};
  ASSERT_TRUE(::GetDiskFreeSpaceExW(L"Q:\\", &free, nullptr, nullptr));
  ASSERT_GT(free.QuadPart, 16384u);
  WriteBytes(filler, std::string(static_cast<size_t>(free.QuadPart - 8192), 'f'));
  const ConsoleResult r = RunFanlet({L"--log", log, tree / L"v.ini", tree / L"start"});
  EXPECT_EQ(r.exitCode, 1u) << r.err;
  EXPECT_NE(r.err.find("fanlet: the log '" + Narrow(log) + "' is incomplete: "), std::string::npos) << r.err;
  // The copies themselves were made, and the record's head stands.
  EXPECT_EQ(ReadBytes(tree / L"start\\user399\\v.ini"), std::optional<std::string>(kContent));
  EXPECT_EQ(ReadBytes(log).value_or("").find("\xEF\xBB\xBF== fanlet run started "), 0u);
  ::DeleteFileW(log.c_str());
  ::DeleteFileW(filler.c_str());
}

// A planted account in the machine's list of user profiles, taken out again at the end.
class PlantedProfile {
 public:
  static constexpr wchar_t kList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

  // Plants the key unless it exists already (then nothing is changed and Planted() is false).
  PlantedProfile(const std::wstring& sid, DWORD type, const std::wstring& path) : sid_(sid) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LSTATUS created = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kList) + L"\\" + sid).c_str(), 0,
                                              nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key, &disposition);
    if (created != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot plant " << Narrow(sid) << ": error " << created;
      return;
    }
    planted_ = disposition == REG_CREATED_NEW_KEY;
    if (planted_) {
      if (type == REG_NONE) {
        // No ProfileImagePath at all.
      } else if (type == REG_DWORD) {
        const DWORD value = 7;
        ::RegSetValueExW(key, L"ProfileImagePath", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
      } else {
        ::RegSetValueExW(key, L"ProfileImagePath", 0, type, reinterpret_cast<const BYTE*>(path.c_str()),
                         static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
      }
    }
    ::RegCloseKey(key);
  }
  ~PlantedProfile() {
    if (planted_) ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kList) + L"\\" + sid_).c_str(), KEY_WOW64_64KEY, 0);
  }
  PlantedProfile(const PlantedProfile&) = delete;
  PlantedProfile& operator=(const PlantedProfile&) = delete;
  bool Planted() const { return planted_; }
  std::wstring Key() const { return L"HKLM\\" + std::wstring(kList) + L"\\" + sid_; }

 private:
  std::wstring sid_;
  bool planted_ = false;
};

TEST(ConsoleProgram, TheProfileListGivesTheMachinesUserProfilesAsTargets) {
  TempTree tree;
  WriteBytes(tree / L"v.ini", kContent);
  // Profile folders outside any one start folder, as moved profiles are.
  MakeFolder(tree / L"d1");
  MakeFolder(tree / L"d2");
  for (const wchar_t* folder : {L"d1\\fl-anna", L"d2\\fl-bert", L"d1\\defaultuser100000", L"d1\\fl-system",
                                L"d2\\fl-backup", L"d1\\fl-hidden"}) {
    MakeFolder(tree / folder);
  }
  ::SetFileAttributesW((tree / L"d1\\fl-hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // A start folder worked on in the same run.
  MakeFolder(tree / L"Users");
  MakeFolder(tree / L"Users\\fl-carl");
  ASSERT_TRUE(::SetEnvironmentVariableW(L"FANLET_TEST_D1", (tree / L"d1").c_str()));

  // After the earlier tests of this process, its cached handle of HKLM has been found closed
  // (error 6, invalid handle); the default mapping, restored, opens the key anew.
  ASSERT_EQ(::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr), ERROR_SUCCESS);
  const std::wstring base = L"S-1-5-21-700-800-900-";
  std::vector<std::unique_ptr<PlantedProfile>> planted;
  auto plant = [&](const std::wstring& sid, DWORD type, const std::wstring& path) {
    planted.push_back(std::make_unique<PlantedProfile>(sid, type, path));
    return planted.back().get();
  };
  const PlantedProfile* anna = plant(base + L"1001", REG_EXPAND_SZ, L"%FANLET_TEST_D1%\\fl-anna");
  const PlantedProfile* bert = plant(base + L"1002", REG_SZ, tree / L"d2\\fl-bert");
  const PlantedProfile* gone = plant(base + L"1003", REG_SZ, tree / L"d2\\fl-gone");
  const PlantedProfile* number = plant(base + L"1004", REG_DWORD, L"");
  const PlantedProfile* oobe = plant(base + L"1005", REG_EXPAND_SZ, L"%FANLET_TEST_D1%\\defaultuser100000");
  const PlantedProfile* hidden = plant(base + L"1006", REG_SZ, tree / L"d1\\fl-hidden");
  const PlantedProfile* tooLong = plant(base + L"1007", REG_SZ, tree / (L"d1\\fl-" + std::wstring(33000, L'x')));
  const PlantedProfile* valueless = plant(base + L"1008", REG_NONE, L"");
  // Left out: the system's own accounts (where this registry has none yet) and a backup key.
  for (const wchar_t* sid : {L"S-1-5-18", L"S-1-5-19", L"S-1-5-20"}) plant(sid, REG_SZ, tree / L"d1\\fl-system");
  plant(base + L"1002.bak", REG_SZ, tree / L"d2\\fl-backup");
  for (const auto& each : {anna, bert, gone, number, oobe, hidden, tooLong, valueless}) ASSERT_TRUE(each->Planted()) << Narrow(each->Key());

  // Only the planted folders: the prefix's own profile stays untouched.
  const ConsoleResult r = RunFanlet({L"--profile-list", L"--profiles", L"--include", L"fl-*", L"--include",
                                     L"defaultuser1*", L"--json", L"-j", L"3", tree / L"v.ini", tree / L"Users"});
  EXPECT_EQ(r.exitCode, 1u) << r.err;  // the missing folder and the unreadable entry count
  std::map<std::wstring, Outcome> byFolder;
  for (const auto& o : ParseJsonLines(r.out)) {
    // The machine's own profiles, left out by --include.
    if (o.outcome == L"excluded" && LastSegment(o.folder).rfind(L"fl-", 0) != 0 &&
        LastSegment(o.folder).rfind(L"defaultuser", 0) != 0) {
      continue;
    }
    EXPECT_EQ(byFolder.count(o.folder), 0u) << Narrow(o.folder);
    byFolder[o.folder] = o;
  }
  const std::wstring annaFolder = tree / L"d1\\fl-anna";
  ASSERT_EQ(byFolder.count(annaFolder), 1u) << r.out;
  EXPECT_EQ(byFolder[annaFolder].outcome, L"copied");
  EXPECT_EQ(byFolder[annaFolder].start, anna->Key());
  EXPECT_EQ(byFolder[annaFolder].destination, annaFolder + L"\\v.ini");
  EXPECT_EQ(byFolder[tree / L"d2\\fl-bert"].outcome, L"copied");
  EXPECT_EQ(byFolder[tree / L"Users\\fl-carl"].outcome, L"copied");
  EXPECT_EQ(byFolder[tree / L"Users\\fl-carl"].start, tree / L"Users");
  EXPECT_EQ(byFolder[tree / L"d1\\fl-hidden"].outcome, L"skipped (hidden)");
  EXPECT_EQ(byFolder[tree / L"d1\\defaultuser100000"].outcome, L"excluded");  // by --profiles
  const Outcome& missing = byFolder[tree / L"d2\\fl-gone"];
  EXPECT_EQ(missing.outcome, L"failed");
  EXPECT_TRUE(missing.error == ERROR_FILE_NOT_FOUND || missing.error == ERROR_PATH_NOT_FOUND) << missing.error;
  EXPECT_EQ(missing.start, gone->Key());
  const Outcome& unreadable = byFolder[number->Key()];
  EXPECT_EQ(unreadable.outcome, L"failed");
  EXPECT_EQ(unreadable.message, L"its ProfileImagePath is REG_DWORD, not a text (REG_SZ or REG_EXPAND_SZ)");
  EXPECT_EQ(byFolder[tooLong->Key()].outcome, L"failed");
  EXPECT_EQ(byFolder[tooLong->Key()].message,
            L"its ProfileImagePath is longer than a path can be (" + std::to_wstring(tree.Root().size() + 33008) +
                L" characters)");
  EXPECT_EQ(byFolder[valueless->Key()].outcome, L"failed");
  EXPECT_EQ(byFolder[valueless->Key()].message, L"the entry has no ProfileImagePath");
  EXPECT_EQ(byFolder.size(), 9u) << r.out;  // the system's accounts and the backup key are left out

  EXPECT_EQ(ReadBytes(annaFolder + L"\\v.ini"), std::optional<std::string>(kContent));
  EXPECT_EQ(ReadBytes(tree / L"d2\\fl-bert\\v.ini"), std::optional<std::string>(kContent));
  EXPECT_EQ(ReadBytes(tree / L"Users\\fl-carl\\v.ini"), std::optional<std::string>(kContent));
  for (const wchar_t* untouched : {L"d1\\defaultuser100000", L"d1\\fl-system", L"d2\\fl-backup", L"d1\\fl-hidden"}) {
    EXPECT_TRUE(Entries(tree / untouched).empty()) << Narrow(untouched);
  }
  EXPECT_EQ(Attributes(tree / L"d2\\fl-gone"), INVALID_FILE_ATTRIBUTES) << "a missing profile is not made";

  // No START is needed; the text line of an unreadable entry says what is wrong with it.
  const ConsoleResult alone = RunFanlet({L"--profile-list", L"--include", L"fl-*", L"-q", tree / L"v.ini"});
  EXPECT_EQ(alone.exitCode, 1u) << alone.err;
  EXPECT_NE(alone.out.find("failed           " + Narrow(number->Key()) +
                           ": its ProfileImagePath is REG_DWORD, not a text (REG_SZ or REG_EXPAND_SZ) (error 13)"),
            std::string::npos)
      << alone.out;
  EXPECT_EQ(alone.out.find("kept             " + Narrow(annaFolder)), std::string::npos) << "quiet shows only failures";
  EXPECT_NE(alone.out.find("failed           " + Narrow(tree / L"d2\\fl-gone") + ": "), std::string::npos) << alone.out;
  ::SetEnvironmentVariableW(L"FANLET_TEST_D1", nullptr);
}

// The program run in this process with its standard output and error in files, for a run that
// breaks off through the engine's seam.
struct InProcessRun {
  int code = -1;
  std::string out, err;
};

InProcessRun RunInProcess(const TempTree& tree, const Args& args, std::function<void(const std::wstring&)> beforeCopy) {
  auto open = [](const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0,
                         nullptr);
  };
  const HANDLE out = open(tree / L"stdout.txt");
  const HANDLE err = open(tree / L"stderr.txt");
  const HANDLE oldOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE oldErr = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, out);
  ::SetStdHandle(STD_ERROR_HANDLE, err);
  InProcessRun result;
  result.code = console::ConsoleProgram(args, std::move(beforeCopy)).Run();
  ::SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
  ::SetStdHandle(STD_ERROR_HANDLE, oldErr);
  ::CloseHandle(out);
  ::CloseHandle(err);
  result.out = ReadBytes(tree / L"stdout.txt").value_or("?");
  result.err = ReadBytes(tree / L"stderr.txt").value_or("?");
  return result;
}

TEST(ConsoleProgram, AnUnexpectedErrorEndsWithItsOwnCodeAndFinishedFiles) {
  struct Case {
    const char* what;
    Args options;
    std::function<void()> fail;
    const char* message;
  };
  const Case cases[] = {
      {"an error on one job", {L"-j", L"1"}, [] { throw std::runtime_error("disk controller on fire"); },
       "fanlet: unexpected error, the run broke off: disk controller on fire"},
      {"no memory on several jobs", {L"-j", L"4"}, [] { throw std::bad_alloc(); },
       "fanlet: unexpected error, the run broke off: out of memory"},
      {"something else, as JSON lines", {L"-j", L"2", L"--json"}, [] { throw 42; },
       "fanlet: unexpected error, the run broke off: an error of unknown kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Profiles p;
    const std::wstring json = p.tree / L"report.json";
    const std::wstring csv = p.tree / L"report.csv";
    const std::wstring log = p.tree / L"run.log";
    std::atomic<int> copies{0};
    // The fourth copy breaks the run off, and any other begun after it: three at most are done.
    auto beforeCopy = [&](const std::wstring&) {
      if (++copies >= 4) c.fail();
    };
    for (const std::wstring& report : {json, csv}) {
      copies = 0;
      Args args = c.options;
      args.insert(args.end(), {L"-o", L"--report", report, L"--log", log, p.file, p.start});
      const InProcessRun r = RunInProcess(p.tree, args, beforeCopy);
      EXPECT_EQ(r.code, 4);
      EXPECT_NE(r.err.find(std::string(c.message) + "\r\n"), std::string::npos) << r.err;

      // The report holds what was done, whole.
      size_t copied = 0;
      if (report == json) {
        const auto parsed = JsonValue::Parse(ReadBytes(json).value_or(""));
        ASSERT_TRUE(parsed && parsed->type == JsonValue::Type::Array) << ReadBytes(json).value_or("");
        for (const auto& item : parsed->array) {
          const std::wstring outcome = item.object.at(L"outcome").string;
          EXPECT_TRUE(outcome == L"copied" || outcome.rfind(L"skipped", 0) == 0) << Narrow(outcome);
          if (outcome == L"copied") {
            ++copied;
            EXPECT_EQ(ReadBytes(item.object.at(L"destination").string), std::optional<std::string>(kContent));
          }
        }
      } else {
        const std::string bytes = ReadBytes(csv).value_or("");
        ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
        const auto rows = Lines(bytes.substr(3));
        ASSERT_FALSE(rows.empty());
        for (size_t i = 1; i < rows.size(); ++i) {
          const auto fields = CsvRecord(rows[i]);
          ASSERT_TRUE(fields && fields->size() == 6u) << rows[i];
          copied += (*fields)[3] == "copied";
        }
      }
      EXPECT_LE(copied, 3u);
      // Every copy that stands was reported: nothing done goes untold.
      size_t standing = 0;
      for (const auto& name : Profiles::Visible()) standing += ReadBytes(p.start + L"\\" + name + L"\\vendor.ini").has_value();
      EXPECT_EQ(standing, copied);
      // The summary of what was done, and the log's record ends with the error and the code.
      const std::string& summaryStream = c.options.back() == L"--json" ? r.err : r.out;
      EXPECT_NE(summaryStream.find(std::to_string(copied) + " copied"), std::string::npos) << summaryStream;
      const auto records = LogRecords(ReadBytes(log).value_or("").substr(3));
      ASSERT_FALSE(records.empty());
      const auto& last = records.back();
      ASSERT_GE(last.size(), 3u);
      EXPECT_EQ(last[last.size() - 3], c.message);
      EXPECT_EQ(last[last.size() - 2], "exit code 4");
      for (const auto& name : Profiles::Visible()) RemoveTree(p.start + L"\\" + name + L"\\vendor.ini");
    }
  }
}

// The console closed part-way (the system's close signal, delivered here as the system delivers
// it: a console test program cannot be sent one): the run stops as on Ctrl+C, and the system is
// held back from ending the program until the run is over and told.
TEST(ConsoleProgram, ClosingTheConsoleStopsTheRunAndHoldsTheEndUntilItIsTold) {
  TempTree tree;
  const std::wstring start = tree / L"Users";
  const std::wstring file = tree / L"big.bin";
  const std::wstring log = tree / L"run.log";
  const std::string content = SomeBytes(7, 3 << 20);
  constexpr int kFolders = 40;
  WriteBytes(file, content);
  MakeFolder(start);
  for (int i = 0; i < kFolders; ++i) MakeFolder(start + L"\\u" + std::to_wstring(i));

  std::atomic<int> copies{0};
  std::thread closer;
  std::atomic<int> answer{-1};
  std::string logWhenReleased;
  auto beforeCopy = [&](const std::wstring&) {
    if (++copies != 2) return;
    closer = std::thread([&] {
      const BOOL handled = console::StopSignal::Handler(CTRL_CLOSE_EVENT);
      logWhenReleased = ReadBytes(log).value_or("");
      answer = handled;
    });
  };
  const InProcessRun r = RunInProcess(tree, {L"-j", L"2", L"--log", log, file, start}, beforeCopy);
  ASSERT_TRUE(closer.joinable());
  closer.join();
  EXPECT_EQ(r.code, 3) << r.out << r.err;
  EXPECT_NE(r.out.find("; stopped\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(answer, TRUE) << "the program did not take the close as its own to handle";
  // Released only once the run was over and its record finished.
  const auto records = LogRecords(logWhenReleased.substr(std::min<size_t>(3, logWhenReleased.size())));
  ASSERT_EQ(records.size(), 1u) << logWhenReleased;
  ASSERT_GE(records[0].size(), 2u);
  EXPECT_EQ(records[0][records[0].size() - 2], "exit code 3") << logWhenReleased;

  // Every folder holds the whole copy or nothing at all.
  int standing = 0;
  for (int i = 0; i < kFolders; ++i) {
    const std::wstring folder = start + L"\\u" + std::to_wstring(i);
    const auto entries = Entries(folder);
    if (entries.empty()) continue;
    ++standing;
    EXPECT_EQ(entries, std::vector<std::wstring>{L"big.bin"}) << i;
    EXPECT_EQ(ReadBytes(folder + L"\\big.bin"), std::optional<std::string>(content)) << "copy " << i << " is not whole";
  }
  EXPECT_LT(standing, kFolders) << "the run was not stopped";

  // Once the program is past its run, a close is the system's to handle again.
  EXPECT_EQ(console::StopSignal::Handler(CTRL_CLOSE_EVENT), FALSE);
}

// A Unix symbolic link to a file, made from the Linux side; Wine shows it as the file it leads to.
bool MakeUnixFileLink(const std::wstring& target, const std::wstring& link) {
  if (RunUnix(L"/bin/ln", {L"-s", UnixPath(target), UnixPath(link)}) != 0) return false;
  for (int i = 0; i < 500; ++i) {
    if (Attributes(link) != INVALID_FILE_ATTRIBUTES) return true;
    ::Sleep(20);
  }
  return false;
}

// A machine where a file was deployed before, as a deployment tool finds it: an identical copy, a
// different one, none, protected copies, and under the copy's name a folder and a link.
struct Deployed {
  TempTree tree;
  std::wstring start = tree / L"Users";
  std::wstring file = tree / L"src\\vendor.ini";
  std::wstring theirs = tree / L"elsewhere\\theirs.ini";
  bool haveLink = false;

  Deployed() {
    MakeFolder(tree / L"src");
    WriteBytes(file, kContent);
    MakeFolder(tree / L"elsewhere");
    WriteBytes(theirs, kContent);
    MakeFolder(start);
    const struct {
      const wchar_t* name;
      const char* bytes;  // nullptr: nothing there
      DWORD attributes;
    } plan[] = {
        {L"identical", kContent, 0},
        {L"differing", "vendor=0\r\n", 0},
        {L"missing", nullptr, 0},
        {L"readonly", kContent, FILE_ATTRIBUTE_READONLY},
        {L"readonly-differs", "vendor=0\r\n", FILE_ATTRIBUTE_READONLY},
        {L"hidden", kContent, FILE_ATTRIBUTE_HIDDEN},
        {L"system", kContent, FILE_ATTRIBUTE_SYSTEM},
    };
    for (const auto& p : plan) {
      MakeFolder(start + L"\\" + p.name);
      if (!p.bytes) continue;
      WriteBytes(start + L"\\" + p.name + L"\\vendor.ini", p.bytes);
      if (p.attributes) ::SetFileAttributesW((start + L"\\" + p.name + L"\\vendor.ini").c_str(), p.attributes);
    }
    MakeFolder(start + L"\\folder");
    MakeFolder(start + L"\\folder\\vendor.ini");
    MakeFolder(start + L"\\link");
    haveLink = MakeUnixFileLink(theirs, start + L"\\link\\vendor.ini");
  }
  // The link goes from the Linux side: the tree's own clean-up cannot remove it.
  ~Deployed() {
    if (!haveLink) return;
    const std::wstring link = start + L"\\link\\vendor.ini";
    RunUnix(L"/bin/rm", {L"-f", UnixPath(link)});
    for (int i = 0; i < 500 && Attributes(link) != INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(20);
  }
  Deployed(const Deployed&) = delete;
  Deployed& operator=(const Deployed&) = delete;
  std::wstring Copy(const std::wstring& name) const { return start + L"\\" + name + L"\\vendor.ini"; }
};

TEST(ConsoleProgram, VerifyUpdateAndRemoveGiveTheirOutcomesAndExitCodes) {
  using Outcomes = std::map<std::wstring, std::wstring>;
  const Outcomes verified = {{L"identical", L"current"}, {L"differing", L"differs"}, {L"missing", L"missing"},
                             {L"readonly", L"current"},  {L"readonly-differs", L"differs"}, {L"hidden", L"current"},
                             {L"system", L"current"},    {L"folder", L"differs"},   {L"link", L"differs"}};
  Outcomes updated = verified;
  updated[L"differing"] = L"replaced";
  updated[L"missing"] = L"copied";
  updated[L"readonly-differs"] = L"failed";
  updated[L"folder"] = L"failed";
  updated[L"link"] = L"replaced";
  Outcomes updatedForce = updated;
  updatedForce[L"readonly-differs"] = L"replaced";
  const Outcomes removed = {{L"identical", L"removed"}, {L"differing", L"differs"}, {L"missing", L"missing"},
                            {L"readonly", L"failed"},   {L"readonly-differs", L"differs"}, {L"hidden", L"failed"},
                            {L"system", L"failed"},     {L"folder", L"differs"},   {L"link", L"differs"}};
  Outcomes removedForce = removed;
  for (const wchar_t* name : {L"differing", L"readonly", L"readonly-differs", L"hidden", L"system"}) removedForce[name] = L"removed";
  const struct {
    const char* what;
    Args options;
    const Outcomes* expected;
    DWORD code;
  } cases[] = {
      {"verify", {L"--verify"}, &verified, 1},
      {"update", {L"-u"}, &updated, 1},  // the read-only copy that differs, and the folder
      {"update, forced", {L"-u", L"--force"}, &updatedForce, 1},  // the folder
      {"remove", {L"--remove"}, &removed, 1},  // the protected copies
      {"remove, forced", {L"--remove", L"--force"}, &removedForce, 0},  // what is not a file is no failure
  };
  for (const auto& c : cases) {
    for (bool dryRun : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (dryRun ? ", dry run" : ""));
      Deployed d;
      ASSERT_TRUE(d.haveLink) << "could not make a Unix symbolic link to a file";
      const Snapshot before = SnapshotOf(d.tree.Root());
      Args args = c.options;
      if (dryRun) args.push_back(L"-n");
      args.insert(args.end(), {L"--json", d.file, d.start});
      const ConsoleResult r = RunFanlet(args);
      EXPECT_EQ(r.exitCode, c.code) << r.err;
      const auto outcomes = ParseJsonLines(r.out);
      EXPECT_EQ(ByName(outcomes), *c.expected);
      for (const auto& o : outcomes) {
        const std::wstring name = LastSegment(o.folder);
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(o.destination, d.Copy(name));
        // A protected copy says which protection kept it, and what overcomes it.
        if (o.outcome == L"failed" && name != L"folder") {
          const std::wstring which = name.rfind(L"readonly", 0) == 0 ? L"read-only" : name;
          EXPECT_NE(o.message.find(L"is " + std::wstring(name == L"system" ? L"a system file" : which)), std::wstring::npos)
              << Narrow(o.message);
          EXPECT_NE(o.message.find(L"--force replaces or removes it"), std::wstring::npos) << Narrow(o.message);
        }
        if (dryRun) continue;
        const auto copy = ReadBytes(d.Copy(name));
        if (o.outcome == L"removed") {
          EXPECT_EQ(Attributes(d.Copy(name)), INVALID_FILE_ATTRIBUTES);
        } else if (o.outcome == L"replaced" || o.outcome == L"copied") {
          EXPECT_EQ(copy, std::optional<std::string>(kContent));
          EXPECT_EQ(Attributes(d.Copy(name)) & FILE_ATTRIBUTE_READONLY, 0u) << "the new copy has FILE's attributes";
        }
      }
      if (dryRun || c.options.front() == L"--verify") {
        EXPECT_EQ(SnapshotOf(d.tree.Root()), before) << "nothing may change";
      }
      // The link's target is never written, nor removed.
      EXPECT_EQ(ReadBytes(d.theirs), std::optional<std::string>(kContent));
      EXPECT_EQ(ReadBytes(d.file), std::optional<std::string>(kContent));
      EXPECT_TRUE(Entries(d.start + L"\\folder\\vendor.ini").empty());
      if (dryRun) {
        EXPECT_EQ(r.err.rfind("dry run, nothing changed: ", 0), 0u) << r.err;
      }
    }
  }
}

TEST(ConsoleProgram, InstallDetectAndUninstallAsADeploymentToolRunsThem) {
  Profiles p;
  // A user's own file of the same name, which no uninstall may take.
  WriteBytes(p.start + L"\\bert\\vendor.ini", "bert's own settings");
  const Args scope = {L"--profiles", L"-x", L"bert", p.file, p.start};
  auto run = [&](Args args, bool withScope = true) {
    args.push_back(L"--json");
    if (withScope) args.insert(args.end(), scope.begin(), scope.end());
    const ConsoleResult r = RunFanlet(args);
    return std::make_pair(r.exitCode, ByName(ParseJsonLines(r.out)));
  };
  const std::vector<std::wstring> users = {L"anna", L"Smith, John", L"admin-x"};
  auto only = [&](const std::wstring& outcome) {
    std::map<std::wstring, std::wstring> m;
    for (const auto& [name, what] : p.Plain()) m[name] = what;
    for (const auto& name : Profiles::Visible()) m[name] = L"excluded";
    for (const auto& name : users) m[name] = outcome;
    return m;
  };
  // Detect before install: missing everywhere, so the tool installs.
  EXPECT_EQ(run({L"--verify"}), std::make_pair(DWORD(1), only(L"missing")));
  EXPECT_EQ(run({L"-u"}), std::make_pair(DWORD(0), only(L"copied")));
  EXPECT_EQ(run({L"--verify"}), std::make_pair(DWORD(0), only(L"current")));
  // The daily run changes nothing that is current.
  EXPECT_EQ(run({L"-u"}), std::make_pair(DWORD(0), only(L"current")));
  // A copy changed by hand is found, and only it is rewritten.
  WriteBytes(p.start + L"\\anna\\vendor.ini", "vendor=1\r\nserver=test\r\n");
  auto changed = only(L"current");
  changed[L"anna"] = L"differs";
  EXPECT_EQ(run({L"--verify"}), std::make_pair(DWORD(1), changed));
  changed[L"anna"] = L"replaced";
  EXPECT_EQ(run({L"-u"}), std::make_pair(DWORD(0), changed));
  // Uninstall: our copies go; a changed one stays and does not count against it.
  WriteBytes(p.start + L"\\admin-x\\vendor.ini", "changed by the user");
  auto uninstalled = only(L"removed");
  uninstalled[L"admin-x"] = L"differs";
  EXPECT_EQ(run({L"--remove"}), std::make_pair(DWORD(0), uninstalled));
  uninstalled = only(L"missing");
  uninstalled[L"admin-x"] = L"differs";
  EXPECT_EQ(run({L"--remove"}), std::make_pair(DWORD(0), uninstalled));
  EXPECT_EQ(run({L"--verify"}).first, 1u);
  EXPECT_EQ(ReadBytes(p.start + L"\\bert\\vendor.ini"), std::optional<std::string>("bert's own settings"));
  EXPECT_EQ(ReadBytes(p.start + L"\\admin-x\\vendor.ini"), std::optional<std::string>("changed by the user"));
  EXPECT_EQ(ReadBytes(p.file), std::optional<std::string>(kContent));
  for (const wchar_t* name : {L"anna", L"Smith, John"}) EXPECT_EQ(Attributes(p.start + L"\\" + name + L"\\vendor.ini"), INVALID_FILE_ATTRIBUTES);

  // The text forms and the summary, as a help desk reads them.
  const ConsoleResult text = RunFanlet({L"--verify", L"-q", L"--profiles", p.file, p.start});
  EXPECT_EQ(text.exitCode, 1u);
  const auto lines = Lines(text.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "missing          " + Narrow(p.start) + "\\anna\\vendor.ini"), lines.end())
      << text.out;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "differs          " + Narrow(p.start) + "\\admin-x\\vendor.ini"), lines.end())
      << text.out;
  // Only what counts against success is printed: bert's own file and admin-x's changed one, two missing.
  EXPECT_EQ(lines.size(), 5u) << text.out;
  EXPECT_EQ(lines.back().rfind("2 differs, 2 missing, 1 skipped (hidden), ", 0), 0u) << lines.back();
}

}  // namespace
