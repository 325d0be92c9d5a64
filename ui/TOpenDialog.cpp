#include "ui/TOpenDialog.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "core/Paths.h"
#include "ui/TApplication.h"
#include "ui/TForm.h"
#include "ui/TaskWindowsDisabler.h"

namespace ui {

TOpenDialog::TOpenDialog(TComponent* owner, std::wstring name) : TComponent(owner, std::move(name)) {}

void TOpenDialog::SetInitialDir(const std::wstring& dir) {
  initialDir_ = dir;
  if (!initialDir_.empty() && initialDir_.back() == L'\\' &&
      !(initialDir_.size() >= 2 && initialDir_[initialDir_.size() - 2] == L':')) {
    initialDir_.pop_back();
  }
}

unsigned long TOpenDialog::DialogFlags() const {
  unsigned long flags = OFN_ENABLEHOOK | OFN_EXPLORER;
  if (Options & ofHideReadOnly) flags |= OFN_HIDEREADONLY;
  if (Options & ofEnableIncludeNotify) flags |= OFN_ENABLEINCLUDENOTIFY;
  if (Options & ofEnableSizing) flags |= OFN_ENABLESIZING;
  return flags;
}

std::vector<Property> TOpenDialog::Properties() {
  Property initialDir;
  initialDir.name = L"InitialDir";
  initialDir.getText = [this] { return InitialDir(); };
  initialDir.setText = [this](const std::wstring& v) { SetInitialDir(v); };
  Property fileName;
  fileName.name = L"FileName";
  fileName.getText = [this] { return FileName; };
  fileName.setText = [this](const std::wstring& v) { FileName = v; };
  return {initialDir, fileName};
}

static UINT_PTR CALLBACK OpenHook(HWND hook, UINT msg, WPARAM, LPARAM lp) {
  if (msg != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lp);
  switch (notify->hdr.code) {
    case CDN_INITDONE: {
      // Middle of the monitor that holds the main window, a third of the way down.
      HWND dialog = ::GetParent(hook);
      HWND main = Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
      MONITORINFO mi{sizeof(mi)};
      ::GetMonitorInfoW(::MonitorFromWindow(main ? main : dialog, MONITOR_DEFAULTTONEAREST), &mi);
      RECT r;
      ::GetWindowRect(dialog, &r);
      const int mw = mi.rcMonitor.right - mi.rcMonitor.left, mh = mi.rcMonitor.bottom - mi.rcMonitor.top;
      const int dw = r.right - r.left, dh = r.bottom - r.top;
      ::SetWindowPos(dialog, nullptr, mi.rcMonitor.left + (mw - dw) / 2, mi.rcMonitor.top + (mh - dh) / 3, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case CDN_INCLUDEITEM:
      // Every item is shown.
      ::SetWindowLongPtrW(hook, DWLP_MSGRESULT, TRUE);
      return TRUE;
    default:
      return 0;
  }
}

bool TOpenDialog::Execute() {
  std::wstring filter = Filter;
  for (auto& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');

  // Room for the longest path there is, in and out.
  std::vector<wchar_t> buffer(core::kLongestPath + 1, L'\0');
  FileName.copy(buffer.data(), std::min(FileName.size(), core::kLongestPath));

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = Application->Handle();
  ofn.hInstance = ::GetModuleHandleW(nullptr);
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = initialDir_.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.Flags = DialogFlags();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  ofn.lpfnHook = &OpenHook;

  BOOL ok;
  {
    // Every other window of the program is disabled while the dialog is open.
    TaskWindowsDisabler disabled;
    ok = comdlg32_.Function<decltype(::GetOpenFileNameW)>("GetOpenFileNameW")(&ofn);
  }

  if (!ok) return false;
  FileName = buffer.data();
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

}  // namespace ui
