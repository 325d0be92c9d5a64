// Entry point of the Windows test programs: the application object as the program has it.
#include <gtest/gtest.h>

#include "ui/TApplication.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ui::Application->Initialize();
  ui::Application->SetTitle(L"QENFanlet");
  const int result = RUN_ALL_TESTS();
  ui::Application->Finish();
  return result;
}
