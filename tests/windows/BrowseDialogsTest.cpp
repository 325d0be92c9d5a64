// The two browse commands with the system's own dialogs, opened, driven and closed as a user
// would: keys in the folder tree and in the file name box, Enter and Escape.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "app/FanletMain.h"
#include "ui/TApplication.h"

using namespace testing_support;

namespace {

const std::wstring kRoot = L"C:\\FanletBrowse";
const std::wstring kAlpha = kRoot + L"\\Alpha";
// Too long for the browser's status line as a whole, though its last part fits.
const std::wstring kLongParent = kRoot + L"\\Theta, a folder whose name is long enough to crowd the line";
const std::wstring kLong = kLongParent + L"\\and its subfolder";

void MakeTree() {
  for (const std::wstring& d : {kRoot, kAlpha, kAlpha + L"\\Beta", kRoot + L"\\Gamma", kLongParent, kLong}) {
    ::CreateDirectoryW(d.c_str(), nullptr);
  }
  for (const std::wstring& f : {kAlpha + L"\\doc.txt", kAlpha + L"\\notes.txt"}) {
    HANDLE h = ::CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(h);
  }
}

HWND ChildOfClass(HWND parent, const wchar_t* cls) {
  struct Find {
    const wchar_t* cls;
    HWND found;
  } find{cls, nullptr};
  ::EnumChildWindows(
      parent,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        if (_wcsicmp(ClassOf(w).c_str(), f->cls) != 0) return TRUE;
        f->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

bool DialogGone() {
  for (HWND w : TopLevelWindows()) {
    if (ClassOf(w) == L"#32770") return false;
  }
  return true;
}

class BrowseDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MakeTree(); }
  void SetUp() override {
    ui::Application->CreateForm(form);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->cbOverWrite->Handle(); }));
  }
  void TearDown() override {
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }
  // Clicks `button`; `inside` runs in the dialog with the given caption and must close it.
  void Browse(look::TFlatButton& button, const wchar_t* caption, const std::function<void(HWND)>& inside) {
    bool seen = false;
    {
      WhenWindowAppears driver([&](HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == caption; },
                               [&](HWND w) {
                                 seen = true;
                                 inside(w);
                                 // An assertion that gave up inside leaves the dialog open.
                                 if (::testing::Test::HasFatalFailure()) PressEscapeIn(w);
                               });
      ClickControl(button);
      ASSERT_TRUE(WaitFor(DialogGone));
    }
    ASSERT_TRUE(seen);
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(form->Handle()) && ::GetActiveWindow() == form->Handle(); }));
  }
  void BrowseFolder(const std::function<void(HWND)>& inside) {
    Browse(*form->BtnBrowseFolder, L"Browse For Folder", inside);
  }
  void BrowseFile(const std::function<void(HWND)>& inside) { Browse(*form->BtnBrowseFile, L"Open", inside); }

  TfrmFanletMain* form = nullptr;
};

// --- The folder browser -----------------------------------------------------------------------

constexpr int kTitleId = 0x3742;   // the text above the tree
constexpr int kStatusId = ui::TdfsBrowseDirectoryDlg::kStatusLineId;

std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = MAX_PATH;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return text;
}

// The OK button's state right after the program's initialisation asked to disable it; the shell
// may change it later (Wine enables it as soon as its tree selects a folder).
bool okEnabledAfterInit = true;
bool enableOkSeen = false;
LRESULT CALLBACK WatchEnableOk(int code, WPARAM wp, LPARAM lp) {
  const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code == HC_ACTION && m->message == BFFM_ENABLEOK && m->lParam == FALSE) {
    enableOkSeen = true;
    okEnabledAfterInit = ::IsWindowEnabled(::GetDlgItem(m->hwnd, IDOK));
  }
  return ::CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(BrowseDialogs, TheFolderBrowserOpensCentredOverTheWholeShellWithItsTextsAndOKDisabledAtFirst) {
  EXPECT_EQ(form->BrowseFolderDlg->ShellFlags(), 0x75u);
  ::SetErrorMode(0);
  HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &WatchEnableOk, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  BrowseFolder([&](HWND dlg) {
    RECT r;
    ::GetWindowRect(dlg, &r);
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    EXPECT_EQ(TextOf(::GetDlgItem(dlg, kTitleId)), L"Choose a Starting up Directory:");
    // Modal to the main window; no system error box for an empty drive meanwhile.
    EXPECT_FALSE(::IsWindowEnabled(form->Handle()));
    EXPECT_NE(::GetErrorMode() & SEM_FAILCRITICALERRORS, 0u);
    // The whole shell namespace: the tree's root is the desktop. The edit box is there.
    HWND tree = ChildOfClass(dlg, L"SysTreeView32");
    ASSERT_NE(tree, nullptr);
    const HTREEITEM root = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(TreeItemText(tree, root), L"Desktop");
    EXPECT_NE(ChildOfClass(dlg, L"Edit"), nullptr);
    PressEscapeIn(dlg);
  });
  ::UnhookWindowsHookEx(hook);
  EXPECT_TRUE(enableOkSeen);
  EXPECT_FALSE(okEnabledAfterInit);
  EXPECT_EQ(::GetErrorMode(), 0u);  // restored
}

TEST_F(BrowseDialogs, AChosenFolderArrivesWithoutABackslashAndIsWhereTheNextBrowserStarts) {
  form->edFolder->SetText(L"typed by hand");
  form->BrowseFolderDlg->SetSelection(kRoot);  // as the remembered settings put it back
  BrowseFolder([&](HWND dlg) {
    EXPECT_EQ(TextOf(::GetDlgItem(dlg, kStatusId)), kRoot);
    // Open the preselected folder in the tree and go down to its first subfolder.
    PressKey(VK_RIGHT);
    PressKey(VK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return TextOf(::GetDlgItem(dlg, kStatusId)) == kAlpha; }));
    PressEnterIn(dlg);
  });
  EXPECT_EQ(form->edFolder->Text(), kAlpha);
  EXPECT_EQ(form->BrowseFolderDlg->Selection(), kAlpha);

  // Text typed into edFolder has no say in where the browser opens.
  form->edFolder->SetText(L"C:\\somewhere else");
  BrowseFolder([&](HWND dlg) {
    EXPECT_EQ(TextOf(::GetDlgItem(dlg, kStatusId)), kAlpha);
    PressEnterIn(dlg);
  });
  EXPECT_EQ(form->edFolder->Text(), kAlpha);
}

TEST_F(BrowseDialogs, ADriveRootKeepsItsBackslash) {
  for (const std::wstring& given : {std::wstring(L"C:"), std::wstring(L"C:\\")}) {
    SCOPED_TRACE(::testing::Message() << std::string(given.begin(), given.end()));
    form->edFolder->SetText(L"before");
    form->BrowseFolderDlg->SetSelection(given);
    BrowseFolder([&](HWND dlg) {
      EXPECT_EQ(TextOf(::GetDlgItem(dlg, kStatusId)), L"C:\\");
      PressEnterIn(dlg);
    });
    EXPECT_EQ(form->edFolder->Text(), L"C:\\");
    EXPECT_EQ(form->BrowseFolderDlg->Selection(), L"C:\\");
  }
}

TEST_F(BrowseDialogs, CancelLeavesEdFolderButForgetsTheSelection) {
  form->BrowseFolderDlg->SetSelection(kAlpha);
  form->edFolder->SetText(L"C:\\kept");
  BrowseFolder([&](HWND dlg) {
    EXPECT_EQ(TextOf(::GetDlgItem(dlg, kStatusId)), kAlpha);
    PressEscapeIn(dlg);
  });
  EXPECT_EQ(form->edFolder->Text(), L"C:\\kept");
  EXPECT_EQ(form->BrowseFolderDlg->Selection(), L"");
  // So the next browser preselects nothing of ours.
  BrowseFolder([&](HWND dlg) {
    EXPECT_NE(TextOf(::GetDlgItem(dlg, kStatusId)), kAlpha);
    PressEscapeIn(dlg);
  });
  EXPECT_EQ(form->edFolder->Text(), L"C:\\kept");
}

TEST_F(BrowseDialogs, TheStatusLineFollowsTheSelectionShortenedToItsWidth) {
  form->BrowseFolderDlg->SetSelection(kLong);
  BrowseFolder([&](HWND dlg) {
    HWND status = ::GetDlgItem(dlg, kStatusId);
    ASSERT_NE(status, nullptr);
    const bool shortened = WaitFor([&] { return TextOf(status).find(L"...") != std::wstring::npos; });
    const std::wstring shown = TextOf(status);
    ASSERT_TRUE(shortened) << std::string(shown.begin(), shown.end());
    HDC dc = ::GetDC(status);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(status, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(status, dc);
    RECT client;
    ::GetClientRect(status, &client);
    EXPECT_LE(size.cx, client.right) << std::string(shown.begin(), shown.end());
    EXPECT_EQ(shown.rfind(L"C:\\", 0), 0u) << "starts as the path does";
    EXPECT_NE(shown.find(L"\\and its subfolder"), std::wstring::npos);
    // Another folder: the line follows.
    PressKey(VK_UP);
    EXPECT_TRUE(WaitFor([&] { return TextOf(status).find(L"\\Theta, a folder whose name") != std::wstring::npos; }));
    PressEscapeIn(dlg);
  });
}

// --- The open-file dialog ---------------------------------------------------------------------

HWND FileNameBox(HWND dlg) {
  // The file name combo box (cmb13) with its edit inside.
  HWND combo = ::GetDlgItem(dlg, cmb13);
  HWND edit = combo ? ChildOfClass(combo, L"Edit") : nullptr;
  return edit ? edit : ::GetDlgItem(dlg, edt1);
}

std::wstring FolderOf(HWND dlg) {
  wchar_t path[MAX_PATH] = {};
  ::SendMessageW(dlg, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
  return path;
}

TEST_F(BrowseDialogs, TheFileDialogOpensInTheMiddleAThirdDownWithItsTitleFilterAndOptions) {
  EXPECT_EQ(form->BrowseFileDlg->DialogFlags(),
            static_cast<unsigned long>(OFN_HIDEREADONLY | OFN_ENABLEINCLUDENOTIFY | OFN_ENABLESIZING | OFN_ENABLEHOOK |
                                       OFN_EXPLORER));
  BrowseFile([&](HWND dlg) {
    MONITORINFO mi{sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTONEAREST), &mi);
    RECT r;
    ::GetWindowRect(dlg, &r);
    const int mw = mi.rcMonitor.right - mi.rcMonitor.left, mh = mi.rcMonitor.bottom - mi.rcMonitor.top;
    EXPECT_EQ(r.left, mi.rcMonitor.left + (mw - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, mi.rcMonitor.top + (mh - (r.bottom - r.top)) / 3);
    // One filter entry, selected; no read-only box; resizable.
    HWND types = ::GetDlgItem(dlg, cmb1);
    EXPECT_EQ(::SendMessageW(types, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(TextOf(types), L"All Files (*.*)");
    HWND readOnly = ::GetDlgItem(dlg, chx1);
    EXPECT_TRUE(!readOnly || !::IsWindowVisible(readOnly));
    EXPECT_NE(::GetWindowLongW(dlg, GWL_STYLE) & WS_THICKFRAME, 0);
    // Every window of the program waits meanwhile.
    EXPECT_FALSE(::IsWindowEnabled(form->Handle()));
    PressEscapeIn(dlg);
  });
}

int ListedItems(HWND dlg, const std::wstring& name) {
  HWND list = ChildOfClass(dlg, L"SysListView32");
  if (!list) return -1;
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = name.c_str();
  return static_cast<int>(::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

TEST_F(BrowseDialogs, AChosenFileArrivesAsAFullPathAndTheNextDialogStartsWithIt) {
  form->BrowseFileDlg->SetInitialDir(kAlpha);
  form->edFile->SetText(L"typed by hand");
  BrowseFile([&](HWND dlg) {
    EXPECT_EQ(FolderOf(dlg), kAlpha);
    // Every file is listed (the include notifications are answered yes).
    EXPECT_TRUE(WaitFor([&] { return ListedItems(dlg, L"doc.txt") >= 0 && ListedItems(dlg, L"notes.txt") >= 0; }));
    HWND name = FileNameBox(dlg);
    ASSERT_EQ(::GetFocus(), name);
    TypeText(L"doc.txt");
    PressEnterIn(dlg);
  });
  EXPECT_EQ(form->edFile->Text(), kAlpha + L"\\doc.txt");
  EXPECT_EQ(form->BrowseFileDlg->FileName, kAlpha + L"\\doc.txt");
  EXPECT_EQ(form->BrowseFileDlg->InitialDir(), kAlpha);  // the program never changes it

  BrowseFile([&](HWND dlg) {
    EXPECT_EQ(TextOf(FileNameBox(dlg)), L"doc.txt");
    EXPECT_EQ(FolderOf(dlg), kAlpha);
    PressEscapeIn(dlg);
  });
}

TEST_F(BrowseDialogs, CancelInTheFileDialogKeepsFileNameAndEdFile) {
  form->BrowseFileDlg->FileName = kAlpha + L"\\notes.txt";
  form->edFile->SetText(L"C:\\typed.txt");
  BrowseFile([&](HWND dlg) {
    EXPECT_EQ(TextOf(FileNameBox(dlg)), L"notes.txt");
    ::SendMessageW(FileNameBox(dlg), EM_SETSEL, 0, -1);
    TypeText(L"doc.txt");  // typed, then cancelled
    PressEscapeIn(dlg);
  });
  EXPECT_EQ(form->edFile->Text(), L"C:\\typed.txt");
  EXPECT_EQ(form->BrowseFileDlg->FileName, kAlpha + L"\\notes.txt");
}

}  // namespace
