#include "look/TFlatSound.h"

#include <windows.h>
#include <mmsystem.h>

namespace look {

std::function<void(const std::wstring&)> TFlatSound::Observer;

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
  const wchar_t* name = ResourceName(Event);
  if (Observer) Observer(name);
  // No SND_ASYNC: the command waits until the click has ended.
  ::PlaySoundW(name, nullptr, SND_RESOURCE);
}

}  // namespace look
