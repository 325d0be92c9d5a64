// The program body with a main window that cannot be built: the start-up failure as a user
// meets it, for the end-to-end tests.
#include <windows.h>

#include "app/FanletMain.h"
#include "app/ProgramBody.h"
#include "ui/EInvalidOperation.h"

namespace {

class TBrokenMain : public TfrmFanletMain {
 public:
  explicit TBrokenMain(ui::TComponent* owner) : TfrmFanletMain(owner) {
    throw ui::EInvalidOperation(L"The main window cannot be built");
  }
};

TBrokenMain* frmBrokenMain = nullptr;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return ProgramBody(frmBrokenMain); }
