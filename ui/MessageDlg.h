#pragma once
// The program's message box: modal, with the caption and icon of its type, the text
// word-wrapped, centred on the screen.
#include <string>

#include "ui/TForm.h"

namespace ui {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The one button set the program uses: a single "OK" that is both the default and the cancel
// button, so Enter and Escape close the box.
enum TMsgDlgButtons { mbOK = 1 };

// Shows the box and returns when the user has closed it (mrOk).
TModalResult MessageDlg(const std::wstring& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);

}  // namespace ui
