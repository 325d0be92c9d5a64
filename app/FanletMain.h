#pragma once
// The main window: start folder, file, Overwrite, and the commands Run, About, Close, Minimize.
#include <functional>
#include <string>

#include "app/FanletForm.h"
#include "look/TFlatButton.h"
#include "look/TFlatCheckBox.h"
#include "look/TFlatEdit.h"
#include "look/TFlatHint.h"
#include "look/TFlatPanel.h"
#include "look/TFlatSound.h"
#include "look/TFlatTitlebar.h"
#include "ui/TFormStorage.h"
#include "ui/TLabel.h"
#include "ui/TOpenDialog.h"
#include "ui/TdfsBrowseDirectoryDlg.h"

class TfrmFanletMain : public TFanletForm {
 public:
  explicit TfrmFanletMain(ui::TComponent* owner);

  look::TFlatPanel* Panel12;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TFormStorage* rxRegistry = nullptr;
  ui::TOpenDialog* BrowseFileDlg;
  ui::TdfsBrowseDirectoryDlg* BrowseFolderDlg;
  look::TFlatButton* BtnBrowseFile;
  look::TFlatButton* BtnBrowseFolder;
  look::TFlatEdit* edFolder;
  look::TFlatEdit* edFile;
  look::TFlatCheckBox* cbOverWrite;
  look::TFlatTitlebar* FlatTitlebar1 = nullptr;
  look::TFlatButton* SysMinBtn;
  look::TFlatButton* SysCloseBtn;
  look::TFlatButton* BtnClose;
  look::TFlatButton* BtnAbout;
  look::TFlatButton* BtnRun;
  look::TFlatHint* FlatHint1;
  look::TFlatSound* FlatSound1;

  // Event handlers.
  void FormCreate(ui::TComponent& sender);
  void BtnCloseClick(ui::TComponent& sender);
  void SysMinBtnClick(ui::TComponent& sender);
  void BtnAboutClick(ui::TComponent& sender);
  void BtnBrowseFolderClick(ui::TComponent& sender);
  void BtnBrowseFileClick(ui::TComponent& sender);
  void BtnRunClick(ui::TComponent& sender);

  // Sees every copy's destination just before it is written; it may throw, which ends the run.
  std::function<void(const std::wstring& destination)> OnCopy;

  // The strip that a restored position keeps reachable has the new scale's size.
  void ScaleChanged() override;

 private:
  void CreateLayout();
  // The copy run over the first-level subfolders of the start folder.
  void CopyToSubfolders(const std::wstring& startFolder);
  // Each copy just before it is written.
  void CopyIntoFolder(const std::wstring& destination);
};

extern TfrmFanletMain* frmFanletMain;
