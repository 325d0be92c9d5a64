#pragma once
// The click sound: plays a WAVE resource of the program synchronously, through the
// application's sound service.
#include <string>

#include "ui/TComponent.h"

namespace look {

enum class TSoundEvent { seBtnClick, seMenu, seMenuClick, seMoveIntoBtn, sePanelExpand };

class TFlatSound : public ui::TComponent {
 public:
  TFlatSound(ui::TComponent* owner, std::wstring name);

  TSoundEvent Event = TSoundEvent::seBtnClick;

  // Plays the event's sound and returns when it has ended. Failure is not reported.
  void Play();

  static const wchar_t* ResourceName(TSoundEvent e);
};

}  // namespace look
