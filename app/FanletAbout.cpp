#include "app/FanletAbout.h"

#include "app/FanletLayout.h"
#include "core/MemoryFigure.h"
#include "look/Palette.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace ui;
using namespace look;
using namespace fanlet_layout;

TfrmFanletAbout* frmFanletAbout = nullptr;

namespace {

// Lines end in CR LF; the first two keep their trailing blank.
const wchar_t kDescription[] =
    L"QENFanlet copies a file to all one level down \r\n"
    L"subfolders of an folder. It is very used as \r\n"
    L"Administrators that will copy a file to all user folder.\r\n"
    L"\r\n";

void SetLabelFont(TLabel& l, const wchar_t* face, int height, TColor color) {
  l.ChangeFont([&](Font& f) {
    f.name = face;
    f.height = height;
    f.bold = true;
    f.charset = ANSI_CHARSET;
    f.color = color;
  });
}

}  // namespace

TfrmFanletAbout::TfrmFanletAbout(TComponent* owner) : TFanletForm(owner, L"frmFanletAbout") {
  CreateLayout();
  DoCreate();
}

void TfrmFanletAbout::CreateLayout() {
  SetCaption(L"About");
  SetLayoutBounds(195, 83, 350, 312);
  SetPosition(TPosition::poScreenCenter);
  SetColor(clBtnFace);
  SetKeyPreview(true);
  OnCreate = [this](TComponent& s) { FormCreate(s); };
  OnKeyDown = [this](TComponent& s, WORD& key, UINT shift) { FormKeyDown(s, key, shift); };

  FlatTitlebar1 = &Place<TFlatTitlebar>(*this, L"FlatTitlebar1", *this, 0, 0, 350, 19);
  FlatTitlebar1->SetCaption(L"About");
  FlatTitlebar1->ChangeFont([](Font& f) { f.bold = true; });
  FlatTitlebar1->SetTitlebarColor(clBlack);
  FlatTitlebar1->SetActiveTextColor(clWhite);
  FlatTitlebar1->SetInactiveTextColor(clFanletInactive);

  // Installs the flat hint window again; its settings stay those of the main window's.
  FlatHint1 = &TComponent::Create<TFlatHint>(*this, L"FlatHint1");

  FlatSound1 = &TComponent::Create<TFlatSound>(*this, L"FlatSound1");
  FlatSound1->Event = TSoundEvent::seBtnClick;

  Image1 = &Place<TImage>(*this, L"Image1", *this, 8, 32, 48, 48);
  Image1->SetAutoSize(true);
  Image1->SetTransparent(true);
  ShowLogo();

  BtnClose = &Place<TFlatButton>(*this, L"BtnClose", *this, 272, 192, 65, 25);
  TextButtonColours(*BtnClose);
  BtnClose->SetCaption(L"OK");
  BtnClose->SetHint(L"Close");
  BtnClose->SetShowHint(true);
  BtnClose->OnClick = [this](TComponent& s) { BtnCloseClick(s); };

  BtnSysClose = &Place<TFlatButton>(*this, L"BtnSysClose", *FlatTitlebar1, 332, 1, 17, 17);
  SystemButtonLook(*BtnSysClose, L"r", clFanletInactive);  // the close cross in Marlett
  BtnSysClose->SetHint(L"Close");
  BtnSysClose->SetShowHint(true);
  BtnSysClose->OnClick = [this](TComponent& s) { BtnCloseClick(s); };
  BtnSysClose->SetTabOrder(0);

  Label1 = &Place<TLabel>(*this, L"Label1", *this, 64, 32, 0, 0);
  SetLabelFont(*Label1, L"Times New Roman", -21, clWindowText);
  Label1->SetCaption(L"QEN");
  Label2 = &Place<TLabel>(*this, L"Label2", *this, 64, 48, 0, 0);
  SetLabelFont(*Label2, L"Verdana", -35, clBlack);
  Label2->SetCaption(L"Fanlet");
  Label3 = &Place<TLabel>(*this, L"Label3", *this, 64, 96, 0, 0);
  Label3->SetCaption(L"Version 1.5");
  Label4 = &Place<TLabel>(*this, L"Label4", *this, 64, 112, 0, 0);
  Label4->SetCaption(CopyrightLine);
  Label5 = &Place<TLinkLabel>(*this, L"Label5", *this, 64, 128, 0, 0);
  Label5->SetCaption(ContactLine);
  Label5->SetCursor(crHandPoint);
  Label5->SetHint(L"MailTo:\r\n" + ContactLine);
  Label5->SetShowHint(true);
  Label5->OnClick = [this](TComponent& s) { Label5Click(s); };
  Label6 = &Place<TLabel>(*this, L"Label6", *this, 64, 168, 0, 0);
  Label6->SetCaption(L"Memory available to Windows:");
  // Right-aligned and auto-sized: the figure grows to the left of x = 335.
  Label7 = &Place<TLabel>(*this, L"Label7", *this, 312, 168, 23, 13);
  Label7->SetAlignment(TAlignment::taRightJustify);
  Label7->SetCaption(L"0 KB");

  Panel2 = &Place<TFlatPanel>(*this, L"Panel2", *this, 64, 224, 273, 81);
  Panel2->SetParentColor(true);
  Panel2->ColorShadow = clWhite;
  Label8 = &Place<TLabel>(*this, L"Label8", *Panel2, 8, 8, 234, 65);
  // A box of its own size: a text that needs more lines is cut at the box, not drawn over the panel.
  Label8->SetAutoSize(false);
  Label8->SetWordWrap(true);
  Label8->SetCaption(kDescription);

  Panel1 = &Place<TFlatPanel>(*this, L"Panel1", *this, 64, 152, 275, 2);
  Panel1->SetColor(clGray);
  Panel1->ColorHighLight = clGray;
  Panel1->ColorShadow = clWhite;

  // Only the mail link is a tab stop; the order keeps the layout's.
  BtnClose->SetTabOrder(0);
  FlatTitlebar1->SetTabOrder(1);
  Panel2->SetTabOrder(2);
  Panel1->SetTabOrder(3);

  // What a screen reader calls the close cross.
  BtnSysClose->SetAccessibleName(L"Close");
}

void TfrmFanletAbout::FormCreate(TComponent&) {
  // The hand of every control of the program from now on; without it, the arrow.
  Screen->SetCursors(crHandPoint, static_cast<HCURSOR>(::LoadImageW(::GetModuleHandleW(nullptr), L"CURSOR_1",
                                                                    IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
  Panel2->SetColor(clFanletWindow);
  SetColor(clFanletWindow);
  ShowMemoryStatus();
}

void TfrmFanletAbout::ShowLogo() {
  // The largest drawing of the picture that is not larger than the scaled layout: exact at 100,
  // 125, 150 and 200 %.
  const struct {
    int size;
    const wchar_t* name;
  } drawings[] = {{96, L"LOGO_96"}, {72, L"LOGO_72"}, {60, L"LOGO_60"}, {48, L"LOGO"}};
  const wchar_t* name = L"LOGO";
  for (const auto& d : drawings) {
    if (d.size <= Scale(48)) {
      name = d.name;
      break;
    }
  }
  Image1->SetPicture(static_cast<HBITMAP>(
      ::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

void TfrmFanletAbout::ScaleChanged() {
  TFanletForm::ScaleChanged();
  if (Image1) ShowLogo();
}

void TfrmFanletAbout::ShowMemoryStatus() {
  Label7->SetCaption(core::MemoryFigure(Application->GetServices().totalPhysicalMemory()));
}

void TfrmFanletAbout::Label5Click(TComponent&) {
  // Silent, and the window stays open; a link the shell cannot open is ignored.
  if (const auto& open = Application->GetServices().shellOpen) {
    open(Application->Handle(), L"mailto: " + EMailAddress + L"?subject=QENFanlet", SW_SHOWNORMAL);
  }
}

void TfrmFanletAbout::BtnCloseClick(TComponent&) {
  FlatSound1->Play();
  Close();
}

void TfrmFanletAbout::FormKeyDown(TComponent&, WORD& key, UINT) {
  // Escape with any modifiers; the key goes on to the focused control.
  if (key == VK_ESCAPE) {
    FlatSound1->Play();
    Close();
  }
}

void TfrmFanletAbout::FormActivate(TComponent& sender) {
  BtnSysClose->ChangeFont([](Font& f) { f.color = clWhite; });
  TFanletForm::FormActivate(sender);
}

void TfrmFanletAbout::FormDeactivate(TComponent& sender) {
  BtnSysClose->ChangeFont([](Font& f) { f.color = clFanletInactive; });
  TFanletForm::FormDeactivate(sender);
}
