#include "look/TFlatSound.h"

#include "ui/TApplication.h"

namespace look {

TFlatSound::TFlatSound(ui::TComponent* owner, std::wstring name) : TComponent(owner, std::move(name)) {}

const wchar_t* TFlatSound::ResourceName(TSoundEvent e) {
  switch (e) {
    case TSoundEvent::seBtnClick: return L"ENC_001";
    case TSoundEvent::seMenu: return L"ENC_002";
    case TSoundEvent::seMenuClick: return L"ENC_003";
    case TSoundEvent::seMoveIntoBtn: return L"ENC_004";
    case TSoundEvent::sePanelExpand: return L"ENC_005";
  }
  return L"ENC_001";
}

void TFlatSound::Play() {
  // The command waits until the click has ended.
  if (const auto& play = ui::Application->GetServices().playSound) play(ResourceName(Event));
}

}  // namespace look
