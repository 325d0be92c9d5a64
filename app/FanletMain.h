#pragma once
// The main window: start folder, file, Overwrite, and the commands Run, About, Close, Minimize.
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
  ui::TFormStorage* rxRegistry;
  ui::TOpenDialog* BrowseFileDlg;
  ui::TdfsBrowseDirectoryDlg* BrowseFolderDlg;
  look::TFlatButton* BtnBrowseFile;
  look::TFlatButton* BtnBrowseFolder;
  look::TFlatEdit* edFolder;
  look::TFlatEdit* edFile;
  look::TFlatCheckBox* cbOverWrite;
  look::TFlatTitlebar* FlatTitlebar1;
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

 private:
  void CreateLayout();
  void CopyToSubfolders(const std::wstring& startFolder);
  void CopyIntoFolder(const std::wstring& folder);

  // The file and the Overwrite choice of the run in progress, read once when it starts: the
  // fields cannot change while it works, and reading an edit box costs as much as a small copy.
  struct RunInput {
    std::wstring file;
    std::wstring fileName;
    bool overwrite = false;
  } run_;
};

extern TfrmFanletMain* frmFanletMain;
