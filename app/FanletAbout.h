#pragma once
// The About window: logo, version, the author's mail link, the machine's memory and a description.
#include <windows.h>

#include <functional>
#include <string>

#include "look/TFlatButton.h"
#include "look/TFlatHint.h"
#include "look/TFlatPanel.h"
#include "look/TFlatSound.h"
#include "look/TFlatTitlebar.h"
#include "ui/TForm.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"

class TfrmFanletAbout : public ui::TForm {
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
  ui::TImage* Image1;
  look::TFlatButton* BtnClose;
  look::TFlatButton* BtnSysClose;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TLabel* Label4;
  ui::TLabel* Label5;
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
  void FormPaint(ui::TComponent& sender);
  void FormActivate(ui::TComponent& sender);
  void FormDeactivate(ui::TComponent& sender);
  // WM_ACTIVATE, by its activation state (the low word of wParam).
  void ActivationMessage(WPARAM wParam);

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  // Hands a document to the shell's open call: parent window, the text, the show command.
  // Replaceable, so that a test can see the mail link without a mail program opening.
  using ShellOpenFunction = std::function<void(HWND parent, const std::wstring& file, int show)>;
  static ShellOpenFunction ShellOpen;
  static void ShellExecuteOpen(HWND parent, const std::wstring& file, int show);

 private:
  void CreateLayout();
  void ShowMemoryStatus();
};

// The About window while the About command shows it; null otherwise.
extern TfrmFanletAbout* frmFanletAbout;
