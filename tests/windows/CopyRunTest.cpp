// The Run command in the real main window, on real folder trees.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FileTree.h"
#include "TestSupport.h"
#include "app/FanletMain.h"
#include "ui/Scoped.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;

namespace {

// A message box as it was seen while it was up.
struct SeenBox {
  std::wstring caption, text;
  RECT rect{};
  RECT textRect{};
  HWND focus = nullptr;
  std::vector<std::wstring> buttons;
  bool okIsDefault = false;
  bool informationIcon = false;
  int soundsBefore = 0;
};

int soundsPlayed = 0;

// Closes every message box of this process the way a user would, after noting what it showed.
class CloseEveryBox {
 public:
  explicit CloseEveryBox(bool escape = false) : escape_(escape) {
    self_ = this;
    timer_ = ::SetTimer(nullptr, 0, 30, &Tick);
  }
  ~CloseEveryBox() {
    ::KillTimer(nullptr, timer_);
    self_ = nullptr;
  }
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    CloseEveryBox* self = self_;
    if (!self) return;
    for (HWND w : TopLevelWindows()) {
      if (ClassOf(w) != L"#32770" || self->handled_.count(w)) continue;
      self->handled_.insert(w);
      self->seen_.push_back(Describe(w));
      if (self->escape_) PressEscapeIn(w);
      else PressEnterIn(w);
    }
  }

  static SeenBox Describe(HWND box) {
    SeenBox s;
    s.caption = TextOf(box);
    s.text = MessageBoxText(box);
    ::GetWindowRect(box, &s.rect);
    s.focus = ::GetFocus();
    s.soundsBefore = soundsPlayed;
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(c)) continue;
      const LONG style = ::GetWindowLongW(c, GWL_STYLE);
      if (ClassOf(c) == L"Button") {
        s.buttons.push_back(TextOf(c));
        if (::GetDlgCtrlID(c) == IDOK && (style & 0x0F) == BS_DEFPUSHBUTTON) s.okIsDefault = true;
      } else if (ClassOf(c) == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        const HICON icon = reinterpret_cast<HICON>(::SendMessageW(c, STM_GETICON, 0, 0));
        s.informationIcon = icon && icon == ::LoadIconW(nullptr, IDI_INFORMATION);
      } else if (ClassOf(c) == L"Static" && TextOf(c) == s.text) {
        ::GetWindowRect(c, &s.textRect);
      }
    }
    return s;
  }

  static inline CloseEveryBox* self_ = nullptr;
  bool escape_;
  UINT_PTR timer_ = 0;
  std::set<HWND> handled_;
  std::vector<SeenBox> seen_;
};

bool CentredOnScreen(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  return r.left == (::GetSystemMetrics(SM_CXSCREEN) - w) / 2 && r.top == (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
}

std::wstring Replace(std::wstring s, const std::wstring& token, const std::wstring& by) {
  for (size_t at = s.find(token); at != std::wstring::npos; at = s.find(token, at + by.size())) s.replace(at, token.size(), by);
  return s;
}

// The file that every test copies: its name lies outside the system's code page.
const std::wstring kFileName = L"\x0434\x0430\x043d\x043d\x044b\x0435 \x263a.txt";

class CopyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    soundsPlayed = 0;
    look::TFlatSound::Observer = [](const std::wstring&) { ++soundsPlayed; };
    MakeFolder(start);
    MakeFolder(tree / L"src");
    WriteBytes(source, content);
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(form->Handle()) && ::GetActiveWindow() == form->Handle(); }));
  }
  void TearDown() override {
    look::TFlatSound::Observer = nullptr;
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }

  // Fills the fields and presses Run with the mouse, as a user would.
  void Run(const std::wstring& folder, const std::wstring& file, bool overwrite = true) {
    form->edFolder->SetText(folder);
    form->edFile->SetText(file);
    form->cbOverWrite->SetChecked(overwrite);
    ClickControl(*form->BtnRun);
    PumpUntilIdle();
  }

  void ExpectCopyIn(const std::wstring& folder) {
    EXPECT_EQ(Entries(folder), std::vector<std::wstring>{kFileName}) << folder;
    EXPECT_EQ(ReadBytes(folder + L"\\" + kFileName), content) << folder;
  }

  TempTree tree;
  const std::wstring start = tree / L"start";
  const std::wstring source = tree / (L"src\\" + kFileName);
  const std::string content = SomeBytes(1, 10000);
  TfrmFanletMain* form = nullptr;
};

TEST_F(CopyRun, RefusesBadInputWithOneCentredInformationBoxThenFocusesTheFieldAtFault) {
  MakeFolder(start + L"\\a");
  const std::wstring missing = tree / L"missing";
  const std::wstring longMissing = tree / (L"folder with a long name " + std::wstring(200, L'x'));
  enum Field { folderField, fileField };
  const struct {
    const wchar_t* folder;
    const wchar_t* file;
    const wchar_t* message;
    Field field;
    bool escape;
  } cases[] = {
      {L"", L"{file}", L"You must chose a directory first.", folderField, false},
      {L"", L"", L"You must chose a directory first.", folderField, true},
      {L"   ", L"{file}", L"Directory     does not exist.", folderField, true},
      {L"{file}", L"{file}", L"Directory {file} does not exist.", folderField, false},
      {L"{missing}", L"{missing}\\f.txt", L"Directory {missing} does not exist.", folderField, false},
      {L"{long}", L"{file}", L"Directory {long} does not exist.", folderField, false},
      {L"{start}", L"", L"You must chose a file first.", fileField, true},
      {L"{start}", L"  ", L"File    does not exist.", fileField, false},
      {L"{start}", L"{start}", L"File {start} does not exist.", fileField, true},
      {L"{start}", L"{missing}\\f.txt", L"File {missing}\\f.txt does not exist.", fileField, false},
  };
  auto fill = [&](std::wstring s) {
    s = Replace(s, L"{file}", source);
    s = Replace(s, L"{missing}", missing);
    s = Replace(s, L"{long}", longMissing);
    return Replace(s, L"{start}", start);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "folder [" << fill(c.folder) << "] file [" << fill(c.file) << "]");
    form->cbOverWrite->SetFocus();
    soundsPlayed = 0;
    std::vector<SeenBox> seen;
    {
      CloseEveryBox closer(c.escape);
      Run(fill(c.folder), fill(c.file));
      seen = closer.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    const SeenBox& box = seen[0];
    EXPECT_EQ(box.caption, L"Information");
    EXPECT_EQ(box.text, fill(c.message));
    EXPECT_TRUE(box.informationIcon);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_TRUE(box.okIsDefault);
    EXPECT_TRUE(CentredOnScreen(box.rect)) << box.rect.left << "," << box.rect.top;
    EXPECT_EQ(box.soundsBefore, 1);  // the click sound came first
    look::TFlatEdit* field = c.field == folderField ? form->edFolder : form->edFile;
    EXPECT_NE(box.focus, field->Handle());  // not while the box is up
    EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == field->Handle(); }));
    DWORD from = 1, to = 0;
    ::SendMessageW(field->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, field->Text().size());
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    EXPECT_TRUE(Entries(start + L"\\a").empty());
    if (c.folder == std::wstring(L"{long}")) {
      // Word-wrapped: a box narrower than the screen, its text on several lines.
      EXPECT_LT(box.rect.right - box.rect.left, ::GetSystemMetrics(SM_CXSCREEN));
      EXPECT_GT(box.textRect.bottom - box.textRect.top, 30);
    }
  }
}

TEST_F(CopyRun, CopiesIntoEveryVisibleFirstLevelFolderAndNowhereElse) {
  const std::wstring receiving[] = {L"a", L"b", L".dot", L"...", L"name.", L"name", L"trailing ", L"\x03a9\x03bc\x03ad\x03b3\x03b1",
                                    L"\x65e5\x672c"};
  for (const auto& name : receiving) MakeFolder(start + L"\\" + name);
  MakeFolder(start + L"\\hidden", FILE_ATTRIBUTE_HIDDEN);
  MakeFolder(start + L"\\system", FILE_ATTRIBUTE_SYSTEM);
  MakeFolder(start + L"\\both", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  MakeFolder(start + L"\\a\\deep");
  // Files in the start folder, one of them with the copy's own name.
  const std::string own = SomeBytes(2, 300), other = SomeBytes(3, 50);
  WriteBytes(start + L"\\" + kFileName, own);
  WriteBytes(start + L"\\other.txt", other);

  form->OnCopy = [&](const std::wstring&) {
    EXPECT_EQ(ui::Screen->Cursor(), ui::crHourGlass);
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first run" : "second run, over the copies of the first");
    if (round == 1) WriteBytes(start + L"\\b\\" + kFileName, SomeBytes(4, 20));  // replaced again
    Run(start, source);
    for (const auto& name : receiving) {
      if (name == L"a") {
        EXPECT_EQ(Entries(start + L"\\a"), (std::vector<std::wstring>{L"deep", kFileName}));
        EXPECT_EQ(ReadBytes(start + L"\\a\\" + kFileName), content);
      } else {
        ExpectCopyIn(start + L"\\" + name);
      }
    }
    for (const wchar_t* name : {L"hidden", L"system", L"both", L"a\\deep"}) EXPECT_TRUE(Entries(start + L"\\" + name).empty()) << name;
    EXPECT_EQ(Attributes(start + L"\\hidden") & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ReadBytes(start + L"\\" + kFileName), own);
    EXPECT_EQ(ReadBytes(start + L"\\other.txt"), other);
    EXPECT_EQ(Entries(start).size(), std::size(receiving) + 5);
    EXPECT_EQ(ReadBytes(source), content);
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
  }
}

TEST_F(CopyRun, OverwriteDecidesWhetherADifferentExistingCopyIsReplaced) {
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "Overwrite on" : "Overwrite off");
    const std::string existing = SomeBytes(5, 4321);
    RemoveTree(start);
    MakeFolder(start);
    MakeFolder(start + L"\\has");
    MakeFolder(start + L"\\fresh");
    WriteBytes(start + L"\\has\\" + kFileName, existing);
    Run(start, source, overwrite);
    ExpectCopyIn(start + L"\\fresh");
    EXPECT_EQ(Entries(start + L"\\has"), std::vector<std::wstring>{kFileName});
    EXPECT_EQ(ReadBytes(start + L"\\has\\" + kFileName), overwrite ? content : existing);
  }
}

TEST_F(CopyRun, TheChosenFileInsideOneSubfolderStaysUntouchedWhileTheOthersGetCopies) {
  MakeFolder(start + L"\\x");
  MakeFolder(start + L"\\mine");
  MakeFolder(start + L"\\y");
  const std::wstring chosen = start + L"\\mine\\" + kFileName;
  WriteBytes(chosen, content);
  auto identity = [&] {
    ui::UniqueFile f(::CreateFileW(chosen.c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION i{};
    ::GetFileInformationByHandle(f.get(), &i);
    return std::to_wstring(i.nFileIndexHigh) + L":" + std::to_wstring(i.nFileIndexLow) + L":" +
           std::to_wstring(i.ftLastWriteTime.dwLowDateTime) + L":" + std::to_wstring(i.nNumberOfLinks);
  };
  const std::wstring before = identity();
  for (bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite ? "Overwrite on" : "Overwrite off");
    RemoveTree(start + L"\\x");
    RemoveTree(start + L"\\y");
    MakeFolder(start + L"\\x");
    MakeFolder(start + L"\\y");
    Run(start, chosen, overwrite);
    EXPECT_EQ(Entries(start + L"\\mine"), std::vector<std::wstring>{kFileName});
    EXPECT_EQ(ReadBytes(chosen), content);
    EXPECT_EQ(identity(), before);
    ExpectCopyIn(start + L"\\x");
    ExpectCopyIn(start + L"\\y");
  }
}

TEST_F(CopyRun, StartFolderWithATrailingSeparatorRelativeOrVerbatim) {
  wchar_t saved[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, saved);
  const struct {
    const char* what;
    std::wstring currentFolder, folder, file;
  } cases[] = {
      {"trailing separator", saved, start + L"\\", source},
      {"relative", tree.Root(), L"start", L"src\\" + kFileName},
      {"relative with a trailing separator", start, L".\\", L"..\\src\\" + kFileName},
      {"verbatim", saved, L"\\\\?\\" + start, L"\\\\?\\" + source},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(start);
    MakeFolder(start);
    for (const wchar_t* name : {L"a", L"name.", L"..."}) MakeFolder(start + L"\\" + name);
    ASSERT_TRUE(::SetCurrentDirectoryW(c.currentFolder.c_str()));
    Run(c.folder, c.file);
    for (const wchar_t* name : {L"a", L"name.", L"..."}) ExpectCopyIn(start + L"\\" + name);
    // Again over different copies: the replacements go by the same paths.
    for (const wchar_t* name : {L"a", L"name.", L"..."}) WriteBytes(start + L"\\" + name + L"\\" + kFileName, "old");
    Run(c.folder, c.file);
    ::SetCurrentDirectoryW(saved);
    for (const wchar_t* name : {L"a", L"name.", L"..."}) ExpectCopyIn(start + L"\\" + name);
  }
}

TEST_F(CopyRun, ADestinationThatCannotBeReplacedIsSkippedAndTheRunGoesOn) {
  // Every refused replacement leaves the old entry as it was and no temporary file behind.
  const std::string old = SomeBytes(6, 777);
  for (const wchar_t* name : {L"0-fresh", L"1-readonly", L"2-open", L"3-folder", L"4-hidden", L"5-plain", L"6-fresh"})
    MakeFolder(start + L"\\" + name);
  for (const wchar_t* name : {L"1-readonly", L"2-open", L"4-hidden", L"5-plain"}) WriteBytes(start + L"\\" + name + L"\\" + kFileName, old);
  ASSERT_TRUE(::SetFileAttributesW((start + L"\\1-readonly\\" + kFileName).c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::SetFileAttributesW((start + L"\\4-hidden\\" + kFileName).c_str(), FILE_ATTRIBUTE_HIDDEN));
  MakeFolder(start + L"\\3-folder\\" + kFileName);
  // Another program holds this copy open and does not let it be deleted or renamed.
  ui::UniqueFile held(::CreateFileW((start + L"\\2-open\\" + kFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  Run(start, source, true);
  held.reset();

  ExpectCopyIn(start + L"\\0-fresh");
  ExpectCopyIn(start + L"\\5-plain");
  ExpectCopyIn(start + L"\\6-fresh");
  for (const wchar_t* name : {L"1-readonly", L"2-open", L"4-hidden"}) {
    EXPECT_EQ(Entries(start + L"\\" + name), std::vector<std::wstring>{kFileName}) << name;
    EXPECT_EQ(ReadBytes(start + L"\\" + name + L"\\" + kFileName), old) << name;
  }
  EXPECT_TRUE(Attributes(start + L"\\1-readonly\\" + kFileName) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(Attributes(start + L"\\4-hidden\\" + kFileName) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(Entries(start + L"\\3-folder"), std::vector<std::wstring>{kFileName});
  EXPECT_TRUE(Attributes(start + L"\\3-folder\\" + kFileName) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(CopyRun, AHardLinkAtTheDestinationIsReplacedNotWrittenThrough) {
  const std::string theirs = SomeBytes(7, 999);
  const std::wstring elsewhere = tree / L"elsewhere.dat";
  WriteBytes(elsewhere, theirs);
  MakeFolder(start + L"\\linked");
  ASSERT_TRUE(::CreateHardLinkW((start + L"\\linked\\" + kFileName).c_str(), elsewhere.c_str(), nullptr));
  Run(start, source, true);
  ExpectCopyIn(start + L"\\linked");
  EXPECT_EQ(ReadBytes(elsewhere), theirs);
}

TEST_F(CopyRun, AFilePathWithForwardSlashesCopiesUnderTheFileNameIntoTheFirstLevelOnly) {
  wchar_t saved[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, saved);
  MakeFolder(start + L"\\a");
  MakeFolder(start + L"\\a\\src");  // what "src/<name>" would reach below the first level
  ASSERT_TRUE(::SetCurrentDirectoryW(tree.Root().c_str()));
  Run(start, L"src/" + kFileName);
  ::SetCurrentDirectoryW(saved);
  EXPECT_EQ(Entries(start + L"\\a"), (std::vector<std::wstring>{L"src", kFileName}));
  EXPECT_TRUE(Entries(start + L"\\a\\src").empty());
}

TEST_F(CopyRun, AnUnexpectedErrorEndsTheRunInTheErrorBoxWithTheNormalCursorBack) {
  for (const wchar_t* name : {L"1", L"2", L"3"}) MakeFolder(start + L"\\" + name);
  int copies = 0;
  form->OnCopy = [&](const std::wstring&) {
    if (++copies == 2) throw std::bad_alloc();
  };
  std::vector<SeenBox> seen;
  {
    CloseEveryBox closer;
    Run(start, source);
    seen = closer.Seen();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, L"QENFanlet");
  EXPECT_EQ(seen[0].text, L"Out of memory.");
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
  EXPECT_EQ(copies, 2);
  ExpectCopyIn(start + L"\\1");
  EXPECT_TRUE(Entries(start + L"\\2").empty());
  EXPECT_TRUE(Entries(start + L"\\3").empty());
}

TEST_F(CopyRun, NothingHappensWithoutVisibleSubfolders) {
  MakeFolder(start + L"\\h", FILE_ATTRIBUTE_HIDDEN);
  WriteBytes(start + L"\\loose.txt", "x");
  std::vector<SeenBox> seen;
  {
    CloseEveryBox closer;
    Run(start, source);
    seen = closer.Seen();
  }
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(Entries(start), (std::vector<std::wstring>{L"h", L"loose.txt"}));
  EXPECT_TRUE(Entries(start + L"\\h").empty());
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
}

}  // namespace
