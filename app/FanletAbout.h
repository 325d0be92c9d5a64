#pragma once
// The About window: logo, version, the author's mail link, the machine's memory and a description.
#include <windows.h>

#include <string>

#include "app/FanletForm.h"
#include "look/TFlatButton.h"
#include "look/TFlatHint.h"
#include "look/TFlatPanel.h"
#include "look/TFlatSound.h"
#include "look/TFlatTitlebar.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TLinkLabel.h"

class TfrmFanletAbout : public TFanletForm {
 public:
  explicit TfrmFanletAbout(ui::TComponent* owner);

  // The author's contact: the line shown (a name followed by the address in parentheses),
  // the address the mail link goes to, and the copyright line.
  std::wstring ContactLine = L"QEN Software(qenfanlet@example.com)";
  std::wstring EMailAddress = L"qenfanlet@example.com";
  std::wstring CopyrightLine = L"Copyright \u00A9 2005 QEN Software";

  look::TFlatTitlebar* FlatTitlebar1;
  look::TFlatHint* FlatHint1;
  look::TFlatSound* FlatSound1;
  ui::TImage* Image1 = nullptr;
  look::TFlatButton* BtnClose;
  look::TFlatButton* BtnSysClose;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TLabel* Label4;
  ui::TLinkLabel* Label5;  // the mail link: Tab reaches it, Enter follows it
  ui::TLabel* Label6;
  ui::TLabel* Label7;
  look::TFlatPanel* Panel2;
  ui::TLabel* Label8;
  look::TFlatPanel* Panel1;

  // Event handlers.
  void FormCreate(ui::TComponent& sender);
  void Label5Click(ui::TComponent& sender);
  void BtnCloseClick(ui::TComponent& sender);
  void FormKeyDown(ui::TComponent& sender, WORD& key, UINT shift);
  // The close glyph follows the window's activation like the caption does.
  void FormActivate(ui::TComponent& sender) override;
  void FormDeactivate(ui::TComponent& sender) override;

  // The product picture is drawn anew for the display's scale.
  void ScaleChanged() override;

 private:
  void CreateLayout();
  void ShowMemoryStatus();
  void ShowLogo();
};

// The About window while the About command shows it; null otherwise.
extern TfrmFanletAbout* frmFanletAbout;
