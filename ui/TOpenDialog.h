#pragma once
// The system's open-file dialog as a component: explorer style, one filter entry,
// moved to the middle of the monitor that holds the main window, a third from the top.
#include <string>

#include "platform/SystemLibrary.h"
#include "ui/TComponent.h"

namespace ui {

enum TOpenOption : unsigned {
  ofHideReadOnly = 1u << 0,
  ofEnableIncludeNotify = 1u << 1,
  ofEnableSizing = 1u << 2,
};

class TOpenDialog : public TComponent {
 public:
  TOpenDialog(TComponent* owner, std::wstring name);

  std::wstring Title;
  std::wstring Filter;  // "Description|Pattern" pairs
  int FilterIndex = 1;
  unsigned Options = 0;
  std::wstring DefaultExt;
  std::wstring FileName;

  const std::wstring& InitialDir() const { return initialDir_; }
  // Drops one trailing "\" unless the character before it is ":" (C:\ keeps its backslash).
  void SetInitialDir(const std::wstring& dir);

  // The OPENFILENAME flags the options give (the hook and explorer style included).
  unsigned long DialogFlags() const;

  // Runs the dialog; true on OK (FileName is the chosen file), false on Cancel (FileName kept).
  bool Execute();

  std::vector<Property> Properties() override;

 private:
  std::wstring initialDir_;
  // Loaded when the dialog first runs: the program starts without it.
  platform::SystemLibrary comdlg32_{L"comdlg32.dll"};
};

}  // namespace ui
