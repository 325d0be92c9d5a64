// The main window's remembered settings, against the real registry of the test prefix.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/FanletMain.h"
#include "look/TFlatCheckBox.h"
#include "look/TFlatEdit.h"
#include "TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TFormStorage.h"
#include "ui/TScreen.h"

using namespace testing_support;

namespace {

// Paths below HKEY_CURRENT_USER. The store creates the first when the window is shown, and the
// second, its section, when it saves.
const wchar_t kProgramKey[] = L"Software\\QEN\\QENFanlet";
const wchar_t kMainKey[] = L"Software\\QEN\\QENFanlet\\Main";

// --- The registry as a test sees it.

struct RawValue {
  // Kept as raw bytes, so that a wrong type or a missing or doubled NUL stays visible to the
  // tests.
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A key that cannot be opened for reading counts as absent, whatever the reason.
bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

// A missing key and a key without values both give an empty map; tests that must tell them apart
// call KeyExists as well.
std::map<std::wstring, RawValue> ValuesOf(const std::wstring& path) {
  std::map<std::wstring, RawValue> out;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    // Set anew for each value, because RegEnumValueW overwrites the lengths. nameLen counts
    // characters, size counts bytes.
    DWORD nameLen = 512, type = 0, size = 0;
    if (::RegEnumValueW(key, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    RawValue v;
    v.type = type;
    v.data.resize(size);
    // The enumeration gave just the size; the data is read here, once the buffer is large enough.
    DWORD got = size;
    ::RegQueryValueExW(key, name, nullptr, nullptr, v.data.data(), &got);
    out[name] = std::move(v);
  }
  ::RegCloseKey(key);
  return out;
}

// Zero stands for no subkeys and for a key that cannot be opened.
DWORD SubkeyCount(const std::wstring& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD subkeys = 0;
  ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
  ::RegCloseKey(key);
  return subkeys;
}

// Creates the key if needed, keeps its other values and replaces one of the same name, whatever
// its type. size is in bytes. A failed ASSERT leaves this helper but not the test that called it.
void PutRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  ::RegCloseKey(key);
}

void Put(const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ, const std::wstring& path = kMainKey) {
  // Stores the terminating NUL with the text: L"abc" makes (3 + 1) * 2 = 8 bytes.
  PutRaw(path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// The store expects text, so the tests use this to plant a value of the wrong type.
void PutDword(const std::wstring& name, DWORD value) { PutRaw(kMainKey, name, REG_DWORD, &value, sizeof(value)); }

// A value as the program must write it: REG_SZ, the text and exactly one NUL.
std::optional<std::wstring> Stored(const std::wstring& name, const std::wstring& path = kMainKey) {
  const auto values = ValuesOf(path);
  const auto it = values.find(name);
  // No value at all, as distinct from an empty text, which comes back as L"". Tests rely on this
  // to show that no save took place.
  if (it == values.end()) return std::nullopt;
  const RawValue& v = it->second;
  EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ)) << name;
  EXPECT_EQ(v.data.size() % sizeof(wchar_t), 0u) << name;
  // Built from the byte count, so the NUL is part of it at first: L"False" is 12 bytes and gives 6
  // characters, 5 after pop_back.
  std::wstring text(reinterpret_cast<const wchar_t*>(v.data.data()), v.data.size() / sizeof(wchar_t));
  EXPECT_FALSE(text.empty()) << name << " has no terminating NUL";
  if (text.empty()) return text;
  EXPECT_EQ(text.back(), L'\0') << name;
  text.pop_back();
  EXPECT_EQ(text.find(L'\0'), std::wstring::npos) << name << " has more than one NUL";
  return text;
}

// The suffix that ties a stored position to one screen size, such as (1024x768).
std::wstring Tag() {
  return L"(" + std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) + L"x" +
         std::to_wstring(::GetSystemMetrics(SM_CYSCREEN)) + L")";
}

// --- Message boxes, closed with Enter as a user would; what they said is kept.

class MessageBoxes {
 public:
  struct Seen {
    std::wstring caption, text;
  };
  // A timer without a window calls Tick from any message loop of this thread, including the one a
  // message box runs. That is how a box gets closed while the test is still blocked inside Show or
  // Free.
  MessageBoxes() {
    current = this;
    timer_ = ::SetTimer(nullptr, 0, 30, &Tick);
  }
  ~MessageBoxes() {
    ::KillTimer(nullptr, timer_);
    current = nullptr;
  }
  std::vector<Seen> seen;

 private:
  // A timer procedure gets no pointer to an object, so the watcher is found through current. It
  // follows that one watcher can exist at a time.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!current) return;
    for (HWND w : TopLevelWindows()) {
      // "#32770" is the system's window class for dialogs, message boxes included. A box may still
      // be there at the next tick; handled_ keeps it from being recorded and answered twice.
      if (ClassOf(w) != L"#32770" || current->handled_.count(w)) continue;
      current->handled_.insert(w);
      current->seen.push_back({TextOf(w), MessageBoxText(w)});
      PressEnterIn(w);
    }
  }
  static inline MessageBoxes* current = nullptr;
  UINT_PTR timer_ = 0;
  std::set<HWND> handled_;
};

// --- The main window, created and freed as the program does it.

class RememberedSettings : public ::testing::Test {
 protected:
  void TearDown() override {
    // Frees a window the test has left open. That may save once more, so the key below the user's
    // root is deleted afterwards.
    End();
    ResetApplicationWindow();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Main");
  }

  // Construction, then the first showing (where the restore runs).
  void Start() {
    // A quit message from an earlier start in the same test would end the next wait for one too
    // soon.
    ResetQuitMessages();
    ui::Application->CreateForm(form);
    ASSERT_EQ(ui::Application->MainForm(), form);
    // Values that are to be restored must be in the registry by now: construction does not read
    // them.
    form->Show();
    PumpUntilIdle();
  }
  // The application's teardown: the main window is hidden and destroyed.
  void End() {
    // Tests call this themselves and TearDown calls it again; the second call finds null and does
    // nothing.
    if (!form) return;
    // Destroying the window saves the settings, unless a close query has already done so or the
    // restore failed.
    ui::TComponent::Free(form);
    form = nullptr;
    PumpUntilIdle();
  }
  static void ResetApplicationWindow() {
    HWND app = ui::Application->Handle();
    // Restored before it is hidden, because hiding alone would leave it minimised and the next
    // start would inherit that.
    if (::IsIconic(app)) ::ShowWindow(app, SW_RESTORE);
    ::ShowWindow(app, SW_HIDE);
    PumpUntilIdle();
  }

  RECT WindowRect() const {
    RECT r{};
    ::GetWindowRect(form->Handle(), &r);
    return r;
  }
  // On a screen of 1024 x 768 this expects (1024 - 362) / 2 = 331 and (768 - 203) / 2 = 282. The
  // position property still says centred because no stored place was applied.
  void ExpectCentred() const {
    const RECT r = WindowRect();
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 362) / 2);
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 203) / 2);
    EXPECT_EQ(r.right - r.left, 362);
    EXPECT_EQ(r.bottom - r.top, 203);
    EXPECT_EQ(form->Position(), ui::TPosition::poScreenCenter);
  }
  // Applying a stored place also turns centring off, hence poDesigned; without that the window
  // would be centred over it.
  void ExpectAt(int left, int top) const {
    const RECT r = WindowRect();
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right - r.left, 362);
    EXPECT_EQ(r.bottom - r.top, 203);
    EXPECT_EQ(form->Position(), ui::TPosition::poDesigned);
  }
  // What the window shows when nothing has been restored: empty texts and a checked box.
  void ExpectDesignedValues() const {
    EXPECT_EQ(form->edFolder->Text(), L"");
    EXPECT_EQ(form->edFile->Text(), L"");
    EXPECT_TRUE(form->cbOverWrite->Checked());
    EXPECT_EQ(form->BrowseFileDlg->InitialDir(), L"");
    EXPECT_EQ(form->BrowseFileDlg->FileName, L"");
    EXPECT_EQ(form->BrowseFolderDlg->Selection(), L"");
  }
  // A complete set of values as a save at 40,50 leaves them.
  static void PutSavedPosition(int left, int top) {
    Put(L"FormVersion", L"0");
    Put(L"Flags", L"0");
    Put(L"ShowCmd", L"1");
    // Must match the screen, or the stored position is ignored.
    Put(L"PixelsPerInch", std::to_wstring(ui::Screen->PixelsPerInch()));
    // Left, top, right, bottom: 40 and 50 give "40,50,402,253".
    Put(L"NormPos", std::to_wstring(left) + L"," + std::to_wstring(top) + L"," + std::to_wstring(left + 362) + L"," +
                        std::to_wstring(top + 203));
    Put(L"MinMaxPos", L"-1,-1,0,0");
  }

  TfrmFanletMain* form = nullptr;
  // Belongs to the fixture, so it also closes boxes that appear while TearDown frees the window.
  MessageBoxes boxes;
};

TEST_F(RememberedSettings, FirstStartCreatesTheEmptyKeyAtOnceAndShowsTheDesignedWindowCentred) {
  ASSERT_FALSE(KeyExists(L"Software\\QEN"));
  // Start() is not used here, because the registry has to be looked at between construction and
  // the first showing.
  ui::Application->CreateForm(form);
  EXPECT_FALSE(KeyExists(kProgramKey)) << "construction must not touch the registry";
  form->Show();
  PumpUntilIdle();
  EXPECT_TRUE(KeyExists(kProgramKey));
  EXPECT_TRUE(ValuesOf(kProgramKey).empty());
  // The section key "Main" comes with the first save, not with the first showing.
  EXPECT_EQ(SubkeyCount(kProgramKey), 0u);
  EXPECT_TRUE(form->rxRegistry->Restored());
  ExpectCentred();
  ExpectDesignedValues();
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(RememberedSettings, CloseButtonEndWritesFifteenTextValues) {
  Start();
  form->edFolder->SetText(L"C:\\Data");
  form->edFile->SetText(L"C:\\Data\\note.txt");
  form->cbOverWrite->SetChecked(false);
  form->BrowseFileDlg->FileName = L"C:\\Data\\note.txt";
  // Ends the program without a close query's save; the values are written when End() destroys the
  // window.
  ClickControl(*form->BtnClose);
  ASSERT_TRUE(WaitFor([] { return QuitMessagesSeen() > 0; }));
  EXPECT_TRUE(ValuesOf(kProgramKey).empty() && !KeyExists(kMainKey)) << "the Close button itself saves nothing";
  // Read now, since the window is gone once the values can be checked.
  const RECT r = WindowRect();
  End();

  const auto values = ValuesOf(kMainKey);
  std::set<std::wstring> names;
  for (const auto& [name, value] : values) names.insert(name);
  // Nine values for the placement, two of them stored a second time under the screen's size, and
  // six properties of the controls and dialogs.
  const std::set<std::wstring> expected = {
      L"FormVersion",   L"Flags",       L"ShowCmd",          L"PixelsPerInch",
      L"MinMaxPos" + Tag(), L"MinMaxPos", L"NormPos" + Tag(), L"NormPos",
      L"Visible",       L"BrowseFileDlg_InitialDir", L"BrowseFileDlg_FileName", L"BrowseFolderDlg_Selection",
      L"edFolder_Text", L"edFile_Text", L"cbOverWrite_Checked"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(values.size(), 15u);

  EXPECT_EQ(Stored(L"FormVersion"), L"0");
  // The save during destruction records 1 here; a save at the close query records 0, as the tests
  // further down show.
  EXPECT_EQ(Stored(L"Visible"), L"1");
  EXPECT_EQ(Stored(L"ShowCmd"), L"1");
  EXPECT_EQ(Stored(L"PixelsPerInch"), std::to_wstring(ui::Screen->PixelsPerInch()));
  const std::wstring norm = std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," +
                            std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom);
  EXPECT_EQ(Stored(L"NormPos"), norm);
  EXPECT_EQ(Stored(L"NormPos" + Tag()), norm);
  EXPECT_EQ(Stored(L"MinMaxPos"), Stored(L"MinMaxPos" + Tag()));
  EXPECT_EQ(Stored(L"edFolder_Text"), L"C:\\Data");
  EXPECT_EQ(Stored(L"edFile_Text"), L"C:\\Data\\note.txt");
  EXPECT_EQ(Stored(L"cbOverWrite_Checked"), L"False");
  EXPECT_EQ(Stored(L"BrowseFileDlg_FileName"), L"C:\\Data\\note.txt");
  // An empty property is written as an empty text, not left out.
  EXPECT_EQ(Stored(L"BrowseFileDlg_InitialDir"), L"");
  EXPECT_EQ(Stored(L"BrowseFolderDlg_Selection"), L"");
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(RememberedSettings, NextStartComesBackWhereItWasWithEverythingEntered) {
  // The Windows directory exists on every machine. The folder dialog's selection needs a real
  // folder, because it adds a backslash to existing ones.
  wchar_t windows[MAX_PATH];
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  Start();
  ::SetWindowPos(form->Handle(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  form->edFolder->SetText(L"C:\\Data");
  form->edFile->SetText(L"C:\\Data\\note.txt");
  form->cbOverWrite->SetChecked(false);
  form->BrowseFileDlg->FileName = L"C:\\Data\\note.txt";
  form->BrowseFileDlg->SetInitialDir(windows);
  form->BrowseFolderDlg->SetSelection(windows);
  End();

  Start();
  ExpectAt(40, 50);
  EXPECT_EQ(form->edFolder->Text(), L"C:\\Data");
  EXPECT_EQ(form->edFile->Text(), L"C:\\Data\\note.txt");
  EXPECT_FALSE(form->cbOverWrite->Checked());
  EXPECT_EQ(form->BrowseFileDlg->FileName, L"C:\\Data\\note.txt");
  EXPECT_EQ(form->BrowseFileDlg->InitialDir(), windows);
  // The selection comes back with the backslash; the file dialog's folder above comes back without
  // one.
  EXPECT_EQ(form->BrowseFolderDlg->Selection(), std::wstring(windows) + L"\\");
  EXPECT_TRUE(::IsWindowVisible(form->Handle()));

  // And once more, with nothing changed in between: the same place, the same values.
  End();
  Start();
  ExpectAt(40, 50);
  EXPECT_EQ(form->edFile->Text(), L"C:\\Data\\note.txt");
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(RememberedSettings, CloseThroughTheSystemSavesAtTheCloseQueryWithVisibleZero) {
  Start();
  form->edFolder->SetText(L"C:\\Before");
  // The taskbar button's Close: the application passes it to the main window.
  ::PostMessageW(ui::Application->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(WaitFor([] { return QuitMessagesSeen() > 0; }));
  // This save runs inside the close query, before the window is destroyed, and leaves its mark as
  // 0.
  EXPECT_EQ(Stored(L"Visible"), L"0");
  EXPECT_EQ(Stored(L"edFolder_Text"), L"C:\\Before");
  EXPECT_TRUE(form->rxRegistry->Saved());

  // The destruction that follows saves nothing more.
  form->edFolder->SetText(L"C:\\After");
  End();
  EXPECT_EQ(Stored(L"Visible"), L"0");
  EXPECT_EQ(Stored(L"edFolder_Text"), L"C:\\Before");
  EXPECT_EQ(ValuesOf(kMainKey).size(), 15u);
}

TEST_F(RememberedSettings, SessionEndQuerySavesWhileTheSessionStillRuns) {
  Start();
  form->edFile->SetText(L"C:\\f.txt");
  // Sent, not posted: the values must be in the registry by the time the query is answered, while
  // the window still exists.
  EXPECT_EQ(::SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(Stored(L"Visible"), L"0");
  EXPECT_EQ(Stored(L"edFile_Text"), L"C:\\f.txt");
  EXPECT_EQ(ValuesOf(kMainKey).size(), 15u);
}

TEST_F(RememberedSettings, MinimisedEndIsRememberedAndTheNextStartMinimisesTheApplication) {
  Start();
  ClickControl(*form->SysMinBtn);
  ASSERT_TRUE(WaitFor([] { return ::IsIconic(ui::Application->Handle()) != 0; }));
  ::PostMessageW(ui::Application->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(WaitFor([] { return QuitMessagesSeen() > 0; }));
  End();
  // 2 is SW_SHOWMINIMIZED. The form itself was not minimised; the application's window was, and
  // the store records that as the form's show command.
  EXPECT_EQ(Stored(L"ShowCmd"), L"2");
  EXPECT_EQ(Stored(L"Visible"), L"0");

  // Without this the application would still be minimised from the first run, and the check after
  // Start() would prove nothing.
  ResetApplicationWindow();
  ASSERT_FALSE(::IsIconic(ui::Application->Handle()));
  Start();
  EXPECT_TRUE(WaitFor([] { return ::IsIconic(ui::Application->Handle()) != 0; }));
  EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(form->Handle()); }));
  // The start minimises the application's window and hides the form, whose own state stays normal.
  // Restoring the application is then enough to bring the form back.
  EXPECT_EQ(form->WindowState(), ui::TWindowState::wsNormal);

  // Restoring the application shows the window again, in its normal state.
  ::SendMessageW(ui::Application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(form->Handle()) != 0; }));
  EXPECT_FALSE(::IsIconic(form->Handle()));
}

TEST_F(RememberedSettings, LayoutVersionBelowZeroRestoresNothingButTheSaveWritesEverything) {
  PutSavedPosition(40, 50);
  // Overwrites the version from PutSavedPosition; the position is otherwise good, so the version
  // alone explains why it is not used.
  Put(L"FormVersion", L"-1");
  Put(L"edFolder_Text", L"C:\\Old");
  Start();
  ExpectCentred();
  ExpectDesignedValues();
  End();
  EXPECT_EQ(ValuesOf(kMainKey).size(), 15u);
  EXPECT_EQ(Stored(L"FormVersion"), L"0");
  // The old text was not restored, so the save replaces it with the empty field.
  EXPECT_EQ(Stored(L"edFolder_Text"), L"");
}

TEST_F(RememberedSettings, OtherPixelsPerInchCentresTheWindowButRestoresTheFields) {
  PutSavedPosition(40, 50);
  // For example 120 where the screen has 96. A different value rules out the position alone; the
  // properties do not depend on it.
  Put(L"PixelsPerInch", std::to_wstring(ui::Screen->PixelsPerInch() + 24));
  Put(L"edFolder_Text", L"C:\\Data");
  Put(L"cbOverWrite_Checked", L"False");
  Start();
  ExpectCentred();
  EXPECT_EQ(form->edFolder->Text(), L"C:\\Data");
  EXPECT_FALSE(form->cbOverWrite->Checked());
}

// The lookup goes from the name with the screen's size to the plain name, and an empty value
// counts as none. Just the first two numbers place the window: "70,80,75,85" gives (70, 80) and
// the size stays 362 x 203. Runs of blanks and commas separate words, so " 70 ,, 80  ," reads as
// 70 and 80.
TEST_F(RememberedSettings, PositionSavedAtThisScreenSizeWinsOverThePlainOne) {
  const struct {
    const char* what;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    int left, top;
  } cases[] = {
      {"tagged for this size", {{L"NormPos" + Tag(), L"30,60,392,263"}, {L"NormPos", L"300,200,662,403"}}, 30, 60},
      {"tagged for another size only", {{L"NormPos(800x600)", L"30,60,392,263"}, {L"NormPos", L"300,200,662,403"}},
       300, 200},
      {"tagged for this size but empty", {{L"NormPos" + Tag(), L""}, {L"NormPos", L"300,200,662,403"}}, 300, 200},
      {"size stored wrongly: the window keeps its own", {{L"NormPos", L"70,80,75,85"}}, 70, 80},
      {"blanks and commas between words", {{L"NormPos", L" 70 ,, 80  ,"}}, 70, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty registry; otherwise the tagged value saved by the case before
    // would win.
    ForgetRememberedSettings();
    Put(L"PixelsPerInch", std::to_wstring(ui::Screen->PixelsPerInch()));
    for (const auto& [name, text] : c.values) Put(name, text);
    Start();
    ExpectAt(c.left, c.top);
    End();
    // The save writes both names: the plain one holds the position saved last.
    EXPECT_EQ(Stored(L"NormPos"), std::to_wstring(c.left) + L"," + std::to_wstring(c.top) + L"," +
                                      std::to_wstring(c.left + 362) + L"," + std::to_wstring(c.top + 203));
    EXPECT_EQ(Stored(L"NormPos"), Stored(L"NormPos" + Tag()));
    // What was saved at another size stays for that size.
    for (const auto& [name, text] : c.values) {
      if (name == L"NormPos(800x600)") {
        EXPECT_EQ(Stored(name), text);
      }
    }
  }
}

// The left edge is held within 0 to w - 362 and the top within 0 to h - 19, the strip being 19
// pixels high. On 1024 x 768, a stored left of 924 becomes 662 and a stored top of 763 becomes
// 749.
TEST_F(RememberedSettings, AStoredPositionComesBackWithTheWholeTitleStripOnTheScreen) {
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  // One monitor whose work area is the whole screen (no taskbar on the test display), so that
  // stored, screen and work-area coordinates are the same.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Conditions on the test machine, not on the program: with a taskbar or a second monitor the
  // expected places would be wrong.
  ASSERT_EQ(::GetSystemMetrics(SM_CMONITORS), 1);
  ASSERT_TRUE(work.left == 0 && work.top == 0 && work.right == w && work.bottom == h);
  const struct {
    const char* what;
    int left, top;        // stored
    int wantLeft, wantTop;  // shown
  } cases[] = {
      {"on the screen: exactly as stored", 40, 50, 40, 50},
      {"at the screen's corners: exactly as stored", 0, 0, 0, 0},
      {"right edge on the screen's edge", w - 362, h - 19, w - 362, h - 19},
      {"dragged up by the strip's lowest row", -100, -18, 0, 0},
      {"wholly above the screen", 300, -500, 300, 0},
      {"off the left side", -200, 100, 0, 100},
      {"off the right side", w - 100, 300, w - 362, 300},
      {"strip below the bottom", 100, h - 5, 100, h - 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetRememberedSettings();
    PutSavedPosition(c.left, c.top);
    Start();
    ExpectAt(c.wantLeft, c.wantTop);
    End();
    // The place it came back at is the place saved.
    EXPECT_EQ(Stored(L"NormPos"), std::to_wstring(c.wantLeft) + L"," + std::to_wstring(c.wantTop) + L"," +
                                      std::to_wstring(c.wantLeft + 362) + L"," + std::to_wstring(c.wantTop + 203));
  }
}

TEST_F(RememberedSettings, FieldsLongerThanThirtyThousandCharactersComeBackWhole) {
  std::wstring folder, file;
  // The running number makes each stretch different, so a text that was cut, or had a piece
  // repeated, would not compare equal. Both lengths exceed the 30,000 characters at which a
  // shorter limit would show.
  for (int i = 0; folder.size() < 45000; ++i) folder += L"\\srv\\d" + std::to_wstring(i);
  for (int i = 0; file.size() < 31000; ++i) file += L"C:\\f" + std::to_wstring(i);
  Start();
  form->edFolder->SetText(folder);
  form->edFile->SetText(file);
  End();
  EXPECT_EQ(Stored(L"edFolder_Text"), folder);
  EXPECT_EQ(Stored(L"edFile_Text"), file);
  Start();
  EXPECT_EQ(form->edFolder->Text(), folder);
  EXPECT_EQ(form->edFile->Text(), file);
}

TEST_F(RememberedSettings, PositionWhoseWindowWouldEndPastTheCoordinateRangeIsNotApplied) {
  // The window is 362 x 203. From 2147483600 just 47 are left up to the largest 32-bit number, so
  // its right or bottom edge would overflow. The smaller number beside it does not save the
  // position, but the properties are still restored.
  for (const wchar_t* norm : {L"2147483647,5", L"2147483600,5,0,0", L"5,2147483600"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(norm)));
    ForgetRememberedSettings();
    Put(L"NormPos", norm);
    Put(L"edFile_Text", L"C:\\x.txt");
    Start();
    ExpectCentred();
    EXPECT_EQ(form->edFile->Text(), L"C:\\x.txt");
    End();
  }
}

TEST_F(RememberedSettings, FlagsOfAnotherTypeStopTheRestoreWithAnErrorBoxAndPreventTheSave) {
  PutSavedPosition(40, 50);
  // Replaces the text "0" with a number of the same value: the type alone makes it invalid.
  PutDword(L"Flags", 0);
  Put(L"edFolder_Text", L"C:\\Data");
  // Taken before the start, so that the count can show the failed run added nothing.
  const auto before = ValuesOf(kMainKey);
  Start();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, L"QENFanlet");
  EXPECT_EQ(boxes.seen[0].text, L"Invalid data type for 'Flags'");
  EXPECT_TRUE(::IsWindowVisible(form->Handle()));
  // After the box is closed the main window must be back in front, ready for use.
  EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == form->Handle(); }));
  ExpectCentred();
  ExpectDesignedValues();
  // A restore that failed keeps the store from saving. Otherwise the empty fields on the screen
  // would replace the settings that could not be read.
  EXPECT_FALSE(form->rxRegistry->Restored());
  form->edFolder->SetText(L"C:\\Typed");
  End();
  EXPECT_EQ(boxes.seen.size(), 1u);
  const auto after = ValuesOf(kMainKey);
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(Stored(L"edFolder_Text"), L"C:\\Data") << "no save at exit";
  EXPECT_EQ(after.at(L"Flags").type, static_cast<DWORD>(REG_DWORD));
}

TEST_F(RememberedSettings, OtherPlacementValuesOfAnotherTypeAreNamedInTheErrorBox) {
  const wchar_t* names[] = {L"FormVersion", L"PixelsPerInch", L"NormPos", L"MinMaxPos"};
  for (const wchar_t* name : names) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    ForgetRememberedSettings();
    // The fixture's list collects boxes over the whole test, so it is emptied to count those of
    // one start.
    boxes.seen.clear();
    PutSavedPosition(40, 50);
    PutDword(name, 1);
    Put(L"edFile_Text", L"C:\\x.txt");
    Start();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, L"Invalid data type for '" + std::wstring(name) + L"'");
    // The placement is read before the properties, so an error there leaves all fields as
    // designed.
    EXPECT_EQ(form->edFile->Text(), L"");
    End();
    // PutSavedPosition does not write Visible, so its absence shows that no save happened.
    EXPECT_FALSE(Stored(L"Visible")) << "no save at exit";
  }
  // A bad show command comes after the position has been applied.
  ForgetRememberedSettings();
  boxes.seen.clear();
  PutSavedPosition(40, 50);
  PutDword(L"ShowCmd", 1);
  Start();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, L"Invalid data type for 'ShowCmd'");
  // The show command is read last of the placement values, when the window has already been moved.
  ExpectAt(40, 50);
}

TEST_F(RememberedSettings, StoredPropertyOfAnotherTypeIsIgnoredAloneAndExpandableTextIsTakenAsStored) {
  PutSavedPosition(40, 50);
  // In contrast to a placement value, a property of the wrong type raises no box and holds up no
  // other property.
  PutDword(L"edFolder_Text", 7);
  Put(L"edFile_Text", L"%WINDIR%\\win.ini", REG_EXPAND_SZ);
  Put(L"cbOverWrite_Checked", L"False");
  Put(L"BrowseFileDlg_FileName", L"C:\\f.txt");
  Start();
  EXPECT_TRUE(boxes.seen.empty());
  ExpectAt(40, 50);
  EXPECT_EQ(form->edFolder->Text(), L"");
  // The variable stays as it is; the store does not expand it.
  EXPECT_EQ(form->edFile->Text(), L"%WINDIR%\\win.ini");
  EXPECT_FALSE(form->cbOverWrite->Checked());
  EXPECT_EQ(form->BrowseFileDlg->FileName, L"C:\\f.txt");
  End();
  // The save rewrites every value as text.
  EXPECT_EQ(Stored(L"edFolder_Text"), L"");
  // Stored also checks the type, so this shows that the expandable text has become a plain one.
  EXPECT_EQ(Stored(L"edFile_Text"), L"%WINDIR%\\win.ini");
}

TEST_F(RememberedSettings, TextsAreTrimmedOnRestoreAndOnSave) {
  Put(L"edFolder_Text", L"  C:\\Data \t");
  // Line breaks, tabs and blanks go from both ends; the blank inside "a b.txt" stays.
  Put(L"edFile_Text", L"\r\n C:\\Data\\a b.txt  ");
  Start();
  EXPECT_EQ(form->edFolder->Text(), L"C:\\Data");
  EXPECT_EQ(form->edFile->Text(), L"C:\\Data\\a b.txt");
  form->edFolder->SetText(L"   C:\\Typed   ");
  form->BrowseFileDlg->FileName = L" C:\\f.txt ";
  End();
  EXPECT_EQ(Stored(L"edFolder_Text"), L"C:\\Typed");
  EXPECT_EQ(Stored(L"BrowseFileDlg_FileName"), L"C:\\f.txt");
}

TEST_F(RememberedSettings, OverwriteTakesTrueOrFalseInAnyCaseAndNothingElse) {
  const struct {
    const wchar_t* stored;
    bool checked;
  } cases[] = {
      {L"false", false}, {L" fAlSe\t", false}, {L"True", true}, {L"0", true}, {L"no", true}, {L"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored)));
    ForgetRememberedSettings();
    Put(L"cbOverWrite_Checked", c.stored);
    Start();
    EXPECT_EQ(form->cbOverWrite->Checked(), c.checked);
    End();
    EXPECT_EQ(Stored(L"cbOverWrite_Checked"), c.checked ? L"True" : L"False");
  }
  // From unchecked back to checked.
  ForgetRememberedSettings();
  Put(L"cbOverWrite_Checked", L"False");
  Start();
  ASSERT_FALSE(form->cbOverWrite->Checked());
  End();
  Put(L"cbOverWrite_Checked", L"tRUE");
  Start();
  EXPECT_TRUE(form->cbOverWrite->Checked());
}

// The start folder loses one trailing backslash, except for a drive's root: a doubled one keeps
// one, and a lone one becomes empty. The selection gains a backslash if the folder exists and does
// not end in one yet; a folder that does not exist, or an empty text, stays as it is.
TEST_F(RememberedSettings, DialogStartPointsFollowTheirTrailingBackslashRules) {
  wchar_t windows[MAX_PATH];
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring win = windows;
  const struct {
    std::wstring initialDir, initialDirAfter;
    std::wstring selection, selectionAfter;
  } cases[] = {
      {L"C:\\Temp\\", L"C:\\Temp", win, win + L"\\"},
      {L"C:\\", L"C:\\", win + L"\\", win + L"\\"},
      {L"C:\\Temp\\\\", L"C:\\Temp\\", L"C:\\no such folder", L"C:\\no such folder"},
      {L"C:\\Temp", L"C:\\Temp", L"", L""},
      {L"\\", L"", L"C:\\", L"C:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.initialDir + L" | " + c.selection));
    ForgetRememberedSettings();
    Put(L"BrowseFileDlg_InitialDir", c.initialDir);
    Put(L"BrowseFolderDlg_Selection", c.selection);
    Start();
    EXPECT_EQ(form->BrowseFileDlg->InitialDir(), c.initialDirAfter);
    EXPECT_EQ(form->BrowseFolderDlg->Selection(), c.selectionAfter);
    // Setting the selection also sets the text shown in the dialog, and the restore goes the same
    // way.
    EXPECT_EQ(form->BrowseFolderDlg->StatusText, c.selectionAfter);
    End();
    EXPECT_EQ(Stored(L"BrowseFileDlg_InitialDir"), c.initialDirAfter);
    EXPECT_EQ(Stored(L"BrowseFolderDlg_Selection"), c.selectionAfter);
  }
}

TEST_F(RememberedSettings, SubkeyThatCannotBeCreatedEndsTheSaveWithAnErrorBox) {
  // A volatile program key cannot hold the lasting subkey "Main".
  HKEY key = nullptr;
  // The registry refuses a lasting key below a volatile one. The program key can thus be opened,
  // and the restore finds no error, but the save cannot create its section.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
  Start();
  EXPECT_TRUE(boxes.seen.empty());
  ExpectCentred();
  // The box appears while the window is being destroyed; the watcher closes it so that End() can
  // return.
  End();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, L"QENFanlet");
  EXPECT_EQ(boxes.seen[0].text, L"Failed to create key Main.");
  EXPECT_FALSE(KeyExists(kMainKey));
}

TEST_F(RememberedSettings, UnusableProgramKeyNeverReadsOrWritesTheRootOfTheUser) {
  // "Software\QEN" is volatile, so the lasting program key can be neither opened nor created.
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QEN", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
  // Makes sure the setup works: if the key could be created here, the rest would test nothing.
  ASSERT_NE(::RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A "Main" right below the root must not be taken for the program's.
  Put(L"edFolder_Text", L"C:\\FromTheRoot", REG_SZ, L"Main");
  // 13 characters and the NUL, two bytes each, make 28.
  PutRaw(L"Main", L"NormPos", REG_SZ, L"40,50,402,253", 28);

  Start();
  EXPECT_TRUE(boxes.seen.empty());
  // The planted position is a good one, (40, 50); a centred window shows that it was not read.
  ExpectCentred();
  ExpectDesignedValues();
  form->edFolder->SetText(L"C:\\Typed");
  End();

  ASSERT_EQ(boxes.seen.size(), 1u);
  // The save stops at the program key and names its full path, where the test before got the
  // section's name.
  EXPECT_EQ(boxes.seen[0].text, L"Failed to create key Software\\QEN\\QENFanlet.");
  EXPECT_FALSE(KeyExists(kProgramKey));
  const auto rootMain = ValuesOf(L"Main");
  // Still the two planted values. The empty path below opens the user's root itself, to show that
  // no value landed there either.
  EXPECT_EQ(rootMain.size(), 2u);
  EXPECT_EQ(Stored(L"edFolder_Text", L"Main"), L"C:\\FromTheRoot");
  EXPECT_FALSE(ValuesOf(L"").count(L"FormVersion"));
  EXPECT_FALSE(ValuesOf(L"").count(L"edFolder_Text"));
}

// --- The store on a form of its own: list resolution, event take-over and give-back.

TEST(FormStorage, ResolvesItsListByNameWithoutRegardToCaseAndChainsAndReturnsTheFormsHandlers) {
  const std::wstring keyPath = L"Software\\QEN\\FormStorageTest";
  auto& form = ui::TComponent::Create<ui::TForm>(*ui::Application, L"frmProbe");
  form.SetBounds(100, 100, 200, 100);
  auto& edit = ui::TComponent::Create<look::TFlatEdit>(form, L"edName");
  edit.SetParent(&form);
  edit.SetBounds(8, 8, 100, 19);
  auto& check = ui::TComponent::Create<look::TFlatCheckBox>(form, L"cbFlag");
  check.SetParent(&form);

  // Records the form's own handlers in the order they run. The store puts itself in front of them,
  // and each must still be called through it.
  std::vector<std::string> calls;
  bool allowClose = false;
  ui::TFormStorage* store = nullptr;
  // Tells whether the restore had already run when the form's own handler was reached.
  form.OnShow = [&](ui::TComponent&) { calls.push_back(store && store->Restored() ? "show after restore" : "show"); };
  form.OnCloseQuery = [&](ui::TComponent&, bool& canClose) {
    calls.push_back("close query");
    canClose = allowClose;
  };
  form.OnDestroy = [&](ui::TComponent&) { calls.push_back("destroy"); };

  store = &ui::TComponent::Create<ui::TFormStorage>(form, L"Store");
  store->IniFileName = keyPath;
  store->IniSection = L"S";
  // Blanks around the names and the case of letters do not matter. The next four name no existing
  // component, no property, an unknown property and no component; they are passed over without an
  // error.
  store->StoredProps = {L" EDNAME . text ", L"NoSuch.Text", L"edName", L"edName.NoSuchProperty", L".Checked",
                        L"cbflag.CHECKED"};
  // Called by hand, as the form is not loaded from a design. From here on the store stands in
  // front of the handlers set above, so they must be assigned first.
  store->Loaded();
  // The value is named after the component and property as they are declared, not as the list
  // spells them.
  Put(L"edName_Text", L"restored", REG_SZ, keyPath + L"\\S");

  form.Show();
  PumpUntilIdle();
  EXPECT_EQ(edit.Text(), L"restored");
  ASSERT_EQ(calls, std::vector<std::string>{"show after restore"});

  // A close query that refuses saves nothing; one that allows saves.
  edit.SetText(L"typed");
  // The form's own handler is asked first, and its refusal keeps the store from saving.
  EXPECT_FALSE(form.CloseQuery());
  EXPECT_FALSE(Stored(L"FormVersion", keyPath + L"\\S"));
  allowClose = true;
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_EQ(Stored(L"edName_Text", keyPath + L"\\S"), L"typed");
  // This box was unchecked from the start; its name too follows the component's spelling.
  EXPECT_EQ(Stored(L"cbFlag_Checked", keyPath + L"\\S"), L"False");
  std::set<std::wstring> names;
  for (const auto& [name, v] : ValuesOf(keyPath + L"\\S")) names.insert(name);
  EXPECT_FALSE(names.count(L"NoSuch_Text"));
  EXPECT_FALSE(names.count(L"edName_NoSuchProperty"));
  EXPECT_EQ(names.size(), 11u) << "nine placement values and the two resolved properties";

  // Freed, the store gives the form its own handlers back.
  ui::TComponent::Free(store);
  // The OnShow handler looks at store through a reference, so the pointer must be cleared before
  // that handler runs again. With null it records plain "show".
  store = nullptr;
  calls.clear();
  // Called directly: if the store had left its own handlers in place, these calls would reach an
  // object that is gone.
  form.OnShow(form);
  bool can = true;
  form.OnCloseQuery(form, can);
  form.OnDestroy(form);
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "close query", "destroy"}));

  calls.clear();
  ui::TComponent::Free(&form);
  PumpUntilIdle();
  // Exactly one entry: the handler runs once, and no trace of the freed store is left in the
  // chain.
  EXPECT_EQ(calls, std::vector<std::string>{"destroy"});
  ::RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
}

TEST(FormStorage, ValueThatCannotBeWrittenEndsTheSaveWithAnErrorBoxAndKeepsWhatWasWritten) {
  const std::wstring keyPath = L"Software\\QEN\\FormStorageTest";
  const std::wstring section = keyPath + L"\\S";
  // A value name longer than the registry allows cannot be written.
  const std::wstring longName = L"ed" + std::wstring(17000, L'x');
  auto& form = ui::TComponent::Create<ui::TForm>(*ui::Application, L"frmProbe");
  auto& first = ui::TComponent::Create<look::TFlatEdit>(form, L"edFirst");
  ui::TComponent::Create<look::TFlatEdit>(form, longName);
  auto& last = ui::TComponent::Create<look::TFlatEdit>(form, L"edLast");
  auto& store = ui::TComponent::Create<ui::TFormStorage>(form, L"Store");
  store.IniFileName = keyPath;
  store.IniSection = L"S";
  // The value that fails stands between two good ones, so the test can see what was written before
  // it and what was not written after it.
  store.StoredProps = {L"edFirst.Text", longName + L".Text", L"edLast.Text"};
  store.Loaded();
  form.Show();
  PumpUntilIdle();
  first.SetText(L"one");
  last.SetText(L"three");

  // This test has no fixture, so it needs its own watcher, in place before the call that opens the
  // box.
  MessageBoxes boxes;
  // A save that fails does not stop the window from closing.
  EXPECT_TRUE(form.CloseQuery());
  ASSERT_EQ(boxes.seen.size(), 1u);
  // Compares the beginning alone, because the message contains the very long name.
  EXPECT_EQ(boxes.seen[0].text.rfind(L"Failed to set data for 'edxxx", 0), 0u);
  EXPECT_FALSE(store.Saved());
  // The placement values are written before the properties, so they are already stored when the
  // save breaks off; nothing is rolled back.
  EXPECT_EQ(Stored(L"Visible", section), L"0");
  EXPECT_EQ(Stored(L"edFirst_Text", section), L"one");
  EXPECT_FALSE(Stored(L"edLast_Text", section)) << "the save ends at the first failed write";

  // Not saved yet, so the destruction tries again, and reports again.
  ui::TComponent::Free(&form);
  PumpUntilIdle();
  EXPECT_EQ(boxes.seen.size(), 2u);
  // The second attempt got as far as the first. The 1 comes from the save during destruction and
  // replaces the 0 of the close query.
  EXPECT_EQ(Stored(L"Visible", section), L"1");
  ::RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
}

}  // namespace
