#include "ui/TdfsBrowseDirectoryDlg.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

#include "core/Paths.h"
#include "ui/Scoped.h"
#include "ui/TWinControl.h"

namespace ui {

namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attr = ::GetFileAttributesW(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// A local path as the browser wants it: no trailing "\" except on a drive root; "C:" gets one.
std::wstring LocalSelection(std::wstring path) {
  if (path.size() == 2 && path[1] == L':') return path + L"\\";
  if (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// The shell's calls that the browser needs, loaded when it first runs.
struct ShellCalls {
  decltype(::SHBrowseForFolderW)* browseForFolder;
  decltype(::SHGetPathFromIDListEx)* pathFromIdList;
  decltype(::SHGetDesktopFolder)* desktopFolder;
  decltype(::SHGetSpecialFolderLocation)* specialFolderLocation;
  decltype(::PathCompactPathW)* compactPath;
};

struct BrowseContext {
  TdfsBrowseDirectoryDlg* dlg;
  const ShellCalls* shell;
};

// The folder's path, however long; empty for an item that is no folder of the file system.
std::wstring PathOf(const ShellCalls& shell, PCIDLIST_ABSOLUTE item) {
  std::vector<wchar_t> path(core::kLongestPath + 1, L'\0');
  if (!shell.pathFromIdList(item, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) return {};
  return path.data();
}

void SetStatus(HWND wnd, const std::wstring& text) {
  ::SendMessageW(wnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

TdfsBrowseDirectoryDlg::TdfsBrowseDirectoryDlg(TComponent* owner, std::wstring name) : TComponent(owner, std::move(name)) {}

void TdfsBrowseDirectoryDlg::SetSelection(const std::wstring& selection) {
  selection_ = selection;
  if (!selection_.empty() && selection_.back() != L'\\' && IsFolder(selection_)) selection_ += L'\\';
  if (ShowSelectionInStatus) StatusText = selection_;
}

unsigned TdfsBrowseDirectoryDlg::ShellFlags() const {
  unsigned flags = 0;
  if (Options & bfDirectoriesOnly) flags |= BIF_RETURNONLYFSDIRS;
  if (Options & bfEditBox) flags |= BIF_EDITBOX | BIF_VALIDATE;
  if (Options & bfNewDialogStyle) flags |= BIF_NEWDIALOGSTYLE;
  if (Options & bfUseNewUI) flags |= BIF_USENEWUI;
  if (ShowSelectionInStatus) flags |= BIF_STATUSTEXT;
  return flags;
}

std::vector<Property> TdfsBrowseDirectoryDlg::Properties() {
  Property selection;
  selection.name = L"Selection";
  selection.getText = [this] { return Selection(); };
  selection.setText = [this](const std::wstring& v) { SetSelection(v); };
  return {selection};
}

static int CALLBACK BrowseCallback(HWND wnd, UINT msg, LPARAM lp, LPARAM data) {
  const auto* context = reinterpret_cast<const BrowseContext*>(data);
  TdfsBrowseDirectoryDlg* dlg = context->dlg;
  const ShellCalls& shell = *context->shell;
  switch (msg) {
    case BFFM_INITIALIZED: {
      if (dlg->Center) {
        RECT r;
        ::GetWindowRect(wnd, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        ::SetWindowPos(wnd, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                       (::GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (!dlg->EnableOKButton) ::SendMessageW(wnd, BFFM_ENABLEOK, 0, FALSE);
      if (!dlg->StatusText.empty()) SetStatus(wnd, dlg->StatusText);
      const std::wstring& sel = dlg->Selection();
      if (!sel.empty()) {
        if (sel.size() >= 2 && sel[0] == L'\\' && sel[1] == L'\\') {
          // A network path goes as the shell item that the desktop folder parses from it.
          ComPtr<IShellFolder> desktop;
          if (SUCCEEDED(shell.desktopFolder(desktop.put()))) {
            PIDLIST_RELATIVE parsed = nullptr;
            std::wstring copy = sel;
            if (SUCCEEDED(desktop->ParseDisplayName(wnd, nullptr, copy.data(), nullptr, &parsed, nullptr))) {
              // Parsed by the desktop folder, the item is absolute.
              UniquePidl pidl(reinterpret_cast<PIDLIST_ABSOLUTE>(parsed));
              ::SendMessageW(wnd, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(pidl.get()));
            }
          }
        } else {
          const std::wstring local = LocalSelection(sel);
          ::SendMessageW(wnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(local.c_str()));
        }
      }
      if (!dlg->Caption.empty()) ::SetWindowTextW(wnd, dlg->Caption.c_str());
      break;
    }
    case BFFM_SELCHANGED:
      if (dlg->ShowSelectionInStatus) {
        std::wstring text = PathOf(shell, reinterpret_cast<PCIDLIST_ABSOLUTE>(lp));
        // The status line of the classic dialog; the new style may have none.
        HWND status = ::GetDlgItem(wnd, TdfsBrowseDirectoryDlg::kStatusLineId);
        if (dlg->FitStatusText && status && !text.empty()) {
          // The shortening works within MAX_PATH characters: a longer path first loses its middle.
          if (text.size() >= MAX_PATH) text = text.substr(0, 3) + L"..." + text.substr(text.size() - (MAX_PATH - 7));
          RECT r;
          ::GetClientRect(status, &r);
          ScopedGetDc dc(status);
          ScopedSelect font(dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(status, WM_GETFONT, 0, 0)));
          std::wstring buf = text;
          buf.resize(MAX_PATH + 1);
          shell.compactPath(dc.get(), buf.data(), static_cast<UINT>(r.right));
          text = buf.c_str();
        }
        SetStatus(wnd, text);
      }
      break;
    case BFFM_VALIDATEFAILEDW:
    case BFFM_VALIDATEFAILEDA:
      return 1;  // keep the browser open, report nothing
    default:
      break;
  }
  return 0;
}

bool TdfsBrowseDirectoryDlg::Execute() {
  const ShellCalls shell{
      shell32_.Function<decltype(::SHBrowseForFolderW)>("SHBrowseForFolderW"),
      shell32_.Function<decltype(::SHGetPathFromIDListEx)>("SHGetPathFromIDListEx"),
      shell32_.Function<decltype(::SHGetDesktopFolder)>("SHGetDesktopFolder"),
      shell32_.Function<decltype(::SHGetSpecialFolderLocation)>("SHGetSpecialFolderLocation"),
      shlwapi_.Function<decltype(::PathCompactPathW)>("PathCompactPathW"),
  };
  const BrowseContext context{this, &shell};
  auto* ownerControl = dynamic_cast<TWinControl*>(Owner());
  HWND owner = ownerControl ? ownerControl->HandleNeeded() : nullptr;
  PIDLIST_ABSOLUTE desktop = nullptr;
  shell.specialFolderLocation(owner, CSIDL_DESKTOP, &desktop);
  const UniquePidl root(desktop);
  wchar_t display[MAX_PATH] = {};
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.pidlRoot = root.get();
  bi.pszDisplayName = display;
  bi.lpszTitle = Title.c_str();
  bi.ulFlags = ShellFlags();
  bi.lpfn = &BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&context);
  // No system error box for an empty removable drive while the browser is open.
  const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
  const UniquePidl chosen(shell.browseForFolder(&bi));
  ::SetErrorMode(oldMode);
  // An item without a path in the file system (none can be chosen with bfDirectoriesOnly) gives
  // nothing to use: taken as no choice.
  selection_ = chosen ? PathOf(shell, chosen.get()) : std::wstring();
  return !selection_.empty();
}

}  // namespace ui
