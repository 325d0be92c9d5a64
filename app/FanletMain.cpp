#include "app/FanletMain.h"

#include "app/FanletAbout.h"
#include "app/FanletLayout.h"
#include "engine/CopyRun.h"
#include "look/Palette.h"
#include "platform/FileSystem.h"
#include "ui/BusyCursor.h"
#include "ui/MessageDlg.h"
#include "ui/TApplication.h"

using namespace ui;
using platform::DirectoryExists;
using platform::FileExists;
using namespace look;
using namespace fanlet_layout;

TfrmFanletMain* frmFanletMain = nullptr;

namespace {

const wchar_t kOverwriteHint[] =
    L"If Selected, all exsisting file in distenation directory will be overwriten.\r\n"
    L"Cousion: This operation cannot be undon!";

void BoldLabel(TLabel& l, const wchar_t* caption) {
  l.SetAutoSize(false);
  l.ChangeFont([](Font& f) { f.bold = true; });
  l.SetCaption(caption);
}

}  // namespace

TfrmFanletMain::TfrmFanletMain(TComponent* owner) : TFanletForm(owner, L"frmFanletMain") {
  CreateLayout();
  // Takes over OnShow, OnCloseQuery and OnDestroy before FormCreate runs.
  rxRegistry->Loaded();
  DoCreate();
  HandleNeeded();
}

void TfrmFanletMain::CreateLayout() {
  SetCaption(L"QENFanlet");
  SetLayoutBounds(208, 103, 362, 203);
  SetPosition(TPosition::poScreenCenter);
  SetColor(clBtnFace);
  SetHint(L"QENFanlet");
  OnCreate = [this](TComponent& s) { FormCreate(s); };

  Panel12 = &Place<TFlatPanel>(*this, L"Panel12", *this, 8, 32, 272, 161);
  Panel12->SetParentColor(true);
  Label1 = &Place<TLabel>(*this, L"Label1", *Panel12, 16, 16, 87, 13);
  BoldLabel(*Label1, L"Start Directory:");
  Label2 = &Place<TLabel>(*this, L"Label2", *Panel12, 16, 72, 61, 13);
  BoldLabel(*Label2, L"File Name:");
  Label3 = &Place<TLabel>(*this, L"Label3", *Panel12, 16, 128, 59, 13);
  BoldLabel(*Label3, L"Overwrite:");
  Label3->SetHint(kOverwriteHint);
  Label3->SetShowHint(true);

  rxRegistry = &TComponent::Create<TFormStorage>(*this, L"rxRegistry");
  rxRegistry->IniFileName = L"Software\\QEN\\QENFanlet";
  rxRegistry->IniSection = L"Main";
  rxRegistry->Options = fpState | fpPosition;
  rxRegistry->Version = 0;
  rxRegistry->StoredProps = {L"BrowseFileDlg.InitialDir", L"BrowseFileDlg.FileName", L"BrowseFolderDlg.Selection",
                             L"edFolder.Text",            L"edFile.Text",            L"cbOverWrite.Checked"};

  BrowseFileDlg = &TComponent::Create<TOpenDialog>(*this, L"BrowseFileDlg");
  BrowseFileDlg->Title = L"Open";
  BrowseFileDlg->Filter = L"All Files (*.*)|*.*";
  BrowseFileDlg->Options = ofHideReadOnly | ofEnableIncludeNotify | ofEnableSizing;

  BrowseFolderDlg = &TComponent::Create<TdfsBrowseDirectoryDlg>(*this, L"BrowseFolderDlg");
  BrowseFolderDlg->Title = L"Choose a Starting up Directory:";
  BrowseFolderDlg->Caption = L"Browse For Folder";
  BrowseFolderDlg->Options = bfDirectoriesOnly | bfEditBox | bfNewDialogStyle | bfUseNewUI;
  BrowseFolderDlg->EnableOKButton = false;
  BrowseFolderDlg->ShowSelectionInStatus = true;

  BtnBrowseFile = &Place<TFlatButton>(*this, L"BtnBrowseFile", *Panel12, 221, 86, 28, 23);
  TextButtonColours(*BtnBrowseFile);
  BtnBrowseFile->SetHint(L"Click to Browse for Files");
  BtnBrowseFile->SetShowHint(true);
  BtnBrowseFile->OnClick = [this](TComponent& s) { BtnBrowseFileClick(s); };
  BtnBrowseFile->SetGlyph(::LoadBitmapW(::GetModuleHandleW(nullptr), L"GLYPH_FILE"));

  BtnBrowseFolder = &Place<TFlatButton>(*this, L"BtnBrowseFolder", *Panel12, 221, 30, 28, 23);
  TextButtonColours(*BtnBrowseFolder);
  BtnBrowseFolder->SetHint(L"Click to Browse for Folders");
  BtnBrowseFolder->SetShowHint(true);
  BtnBrowseFolder->OnClick = [this](TComponent& s) { BtnBrowseFolderClick(s); };
  BtnBrowseFolder->SetGlyph(::LoadBitmapW(::GetModuleHandleW(nullptr), L"GLYPH_FOLDER"));

  edFolder = &Place<TFlatEdit>(*this, L"edFolder", *Panel12, 16, 32, 201, 19);
  edFile = &Place<TFlatEdit>(*this, L"edFile", *Panel12, 16, 88, 201, 19);

  cbOverWrite = &Place<TFlatCheckBox>(*this, L"cbOverWrite", *Panel12, 80, 128, 17, 17);
  cbOverWrite->SetChecked(true);
  cbOverWrite->SetHint(kOverwriteHint);
  cbOverWrite->SetShowHint(true);

  BtnBrowseFile->SetTabOrder(0);
  BtnBrowseFolder->SetTabOrder(1);
  edFolder->SetTabOrder(2);
  edFile->SetTabOrder(3);
  cbOverWrite->SetTabOrder(4);

  FlatTitlebar1 = &Place<TFlatTitlebar>(*this, L"FlatTitlebar1", *this, 0, 0, 362, 19);
  FlatTitlebar1->SetCaption(L"QENFanlet");
  FlatTitlebar1->SetHint(L"QENFanlet");
  FlatTitlebar1->ChangeFont([](Font& f) { f.bold = true; });
  FlatTitlebar1->SetTitlebarColor(clBlack);
  FlatTitlebar1->SetActiveTextColor(clWhite);
  FlatTitlebar1->SetInactiveTextColor(clFanletInactive);
  // The title strip is the window's only drag handle: a restored position keeps it reachable.
  rxRegistry->KeepReachable = FlatTitlebar1->BoundsRect();

  SysMinBtn = &Place<TFlatButton>(*this, L"SysMinBtn", *FlatTitlebar1, 327, 1, 17, 17);
  SystemButtonLook(*SysMinBtn, L"0", clBlack);
  SysMinBtn->SetHint(L"Minimize");
  SysMinBtn->SetShowHint(true);
  SysMinBtn->OnClick = [this](TComponent& s) { SysMinBtnClick(s); };
  SysCloseBtn = &Place<TFlatButton>(*this, L"SysCloseBtn", *FlatTitlebar1, 344, 1, 17, 17);
  SystemButtonLook(*SysCloseBtn, L"r", clFanletInactive);
  SysCloseBtn->SetHint(L"Close");
  SysCloseBtn->SetShowHint(true);
  SysCloseBtn->OnClick = [this](TComponent& s) { BtnCloseClick(s); };
  SysMinBtn->SetTabOrder(0);
  SysCloseBtn->SetTabOrder(1);

  BtnClose = &Place<TFlatButton>(*this, L"BtnClose", *this, 288, 168, 65, 25);
  TextButtonColours(*BtnClose);
  BtnClose->SetCaption(L"&Close");
  BtnClose->SetHint(L"Exit the application");
  BtnClose->SetShowHint(true);
  BtnClose->OnClick = [this](TComponent& s) { BtnCloseClick(s); };

  BtnAbout = &Place<TFlatButton>(*this, L"BtnAbout", *this, 288, 136, 65, 25);
  TextButtonColours(*BtnAbout);
  BtnAbout->SetCaption(L"&About");
  BtnAbout->SetHint(L"About the QENFanlet");
  BtnAbout->SetShowHint(true);
  BtnAbout->OnClick = [this](TComponent& s) { BtnAboutClick(s); };

  BtnRun = &Place<TFlatButton>(*this, L"BtnRun", *this, 288, 104, 65, 25);
  TextButtonColours(*BtnRun);
  BtnRun->SetCaption(L"&Run");
  BtnRun->SetHint(L"Click to running the procedure");
  BtnRun->SetShowHint(true);
  BtnRun->OnClick = [this](TComponent& s) { BtnRunClick(s); };

  Panel12->SetTabOrder(0);
  BtnClose->SetTabOrder(2);
  BtnAbout->SetTabOrder(3);
  BtnRun->SetTabOrder(4);

  FlatHint1 = &TComponent::Create<TFlatHint>(*this, L"FlatHint1");

  FlatSound1 = &TComponent::Create<TFlatSound>(*this, L"FlatSound1");
  FlatSound1->Event = TSoundEvent::seBtnClick;

  // What a screen reader calls the controls whose face does not say it.
  Label1->SetFocusControl(edFolder);
  Label2->SetFocusControl(edFile);
  cbOverWrite->SetAccessibleName(L"Overwrite");
  BtnBrowseFolder->SetAccessibleName(L"Browse for Folders");
  BtnBrowseFile->SetAccessibleName(L"Browse for Files");
  SysMinBtn->SetAccessibleName(L"Minimize");
  SysCloseBtn->SetAccessibleName(L"Close");

  SetActiveControl(cbOverWrite);
}

void TfrmFanletMain::FormCreate(TComponent&) { SetColor(clFanletWindow); }

void TfrmFanletMain::ScaleChanged() {
  TFanletForm::ScaleChanged();
  if (rxRegistry && FlatTitlebar1) rxRegistry->KeepReachable = FlatTitlebar1->BoundsRect();
}

void TfrmFanletMain::BtnCloseClick(TComponent&) {
  FlatSound1->Play();
  Application->Terminate();
}

void TfrmFanletMain::SysMinBtnClick(TComponent&) {
  FlatSound1->Play();
  Application->Minimize();
}

void TfrmFanletMain::BtnAboutClick(TComponent&) {
  FlatSound1->Play();
  frmFanletAbout = &TComponent::Create<TfrmFanletAbout>(*Application);
  // Freed when the modal showing ends, also by an error; a new window for every command.
  struct FreeAbout {
    ~FreeAbout() {
      TComponent::Free(frmFanletAbout);
      frmFanletAbout = nullptr;
    }
  } freeAbout;
  frmFanletAbout->ShowModal();
}

void TfrmFanletMain::BtnBrowseFolderClick(TComponent&) {
  FlatSound1->Play();
  if (BrowseFolderDlg->Execute()) edFolder->SetText(BrowseFolderDlg->Selection());
}

void TfrmFanletMain::BtnBrowseFileClick(TComponent&) {
  FlatSound1->Play();
  if (BrowseFileDlg->Execute()) edFile->SetText(BrowseFileDlg->FileName);
}

void TfrmFanletMain::BtnRunClick(TComponent&) {
  FlatSound1->Play();
  // The focus moves to the field at fault once the user has closed the message.
  const auto refuse = [](const std::wstring& text, TFlatEdit& field) {
    MessageDlg(text, mtInformation, mbOK, 0);
    field.SetFocus();
  };
  if (edFolder->Text().empty()) return refuse(L"You must chose a directory first.", *edFolder);
  if (!DirectoryExists(edFolder->Text()))
    return refuse(L"Directory " + edFolder->Text() + L" does not exist.", *edFolder);
  if (edFile->Text().empty()) return refuse(L"You must chose a file first.", *edFile);
  if (!FileExists(edFile->Text())) return refuse(L"File " + edFile->Text() + L" does not exist.", *edFile);
  BusyCursor busy;
  CopyToSubfolders(edFolder->Text());
}

void TfrmFanletMain::CopyToSubfolders(const std::wstring& startFolder) {
  // The fields are read once: they cannot change while the run works.
  engine::CopyOptions options;
  options.file = edFile->Text();
  options.overwrite = cbOverWrite->Checked();
  options.beforeCopy = [this](const std::wstring& destination) { CopyIntoFolder(destination); };
  engine::CopyRun run(std::move(options));
  // The window reports nothing per folder: one that refuses the copy is passed over.
  run.Run({startFolder}, [](const engine::FolderResult&) {});
}

void TfrmFanletMain::CopyIntoFolder(const std::wstring& destination) {
  if (OnCopy) OnCopy(destination);
}
