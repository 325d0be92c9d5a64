#pragma once
// The shell's folder browser as a component: modal to its owner form, centred on the screen,
// with a title, a caption, a status line that follows the selection, and a preselected folder.
#include <string>

#include "platform/SystemLibrary.h"
#include "ui/TComponent.h"

namespace ui {

enum TBrowseOption : unsigned {
  bfDirectoriesOnly = 1u << 0,
  bfEditBox = 1u << 1,
  bfNewDialogStyle = 1u << 2,
  bfUseNewUI = 1u << 3,
};

class TdfsBrowseDirectoryDlg : public TComponent {
 public:
  TdfsBrowseDirectoryDlg(TComponent* owner, std::wstring name);

  std::wstring Title;
  std::wstring Caption;
  unsigned Options = 0;
  bool EnableOKButton = true;
  bool ShowSelectionInStatus = false;
  bool Center = true;
  bool FitStatusText = true;
  std::wstring StatusText;

  // The control that shows the status line in the shell's classic browser.
  static constexpr int kStatusLineId = 0x3743;

  const std::wstring& Selection() const { return selection_; }
  // Appends "\" to a non-empty text naming an existing folder that does not end in one;
  // with ShowSelectionInStatus the new selection also becomes the status text.
  void SetSelection(const std::wstring& selection);

  // The shell flags that the options give.
  unsigned ShellFlags() const;

  // Runs the browser; true on OK (Selection is the chosen folder), false on Cancel (Selection empty).
  bool Execute();

  std::vector<Property> Properties() override;

 private:
  std::wstring selection_;
  // Loaded when the browser first runs: the program starts without them.
  platform::SystemLibrary shell32_{L"shell32.dll"};
  platform::SystemLibrary shlwapi_{L"shlwapi.dll"};
};

}  // namespace ui
