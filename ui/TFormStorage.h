#pragma once
// Remembers a form's placement and named properties of its components in the registry.
// Once the form's components exist (Loaded), it takes over the form's OnShow, OnCloseQuery and
// OnDestroy: it restores on the first showing and saves at a close query that allows closing or
// at the form's destruction, calling the form's own handlers as well. Freed with the form, it
// gives the form its handlers back.
#include <windows.h>

#include <string>
#include <vector>

#include "core/SettingsText.h"
#include "ui/TForm.h"

namespace platform {
class RegistryKey;
}

namespace ui {

enum TPlacementOption : unsigned {
  fpState = 1u << 0,     // show state (normal, minimised, maximised)
  fpPosition = 1u << 1,  // position on the screen
};

class TFormStorage : public TComponent {
 public:
  TFormStorage(TComponent* owner, std::wstring name);

  HKEY RegistryRoot = HKEY_CURRENT_USER;
  std::wstring IniFileName;  // the program's key below the root
  std::wstring IniSection;   // the subkey that holds every value
  unsigned Options = fpState | fpPosition;
  int Version = 0;
  bool Active = true;
  // "Component.Property" entries, restored and saved in this order.
  std::vector<std::wstring> StoredProps;
  // The part of the window, in window coordinates, that a restored position keeps wholly on the
  // monitors' work areas (a borderless window's title strip, its only drag handle). Empty: none.
  RECT KeepReachable{};

  // Resolves StoredProps against the owner's components and takes over the owner's events.
  void Loaded();

  void RestoreFormPlacement();
  void SaveFormPlacement();

  bool Restored() const { return restored_; }
  bool Saved() const { return saved_; }

 protected:
  void BeforeDestruction() override;

 private:
  void FormShow(TComponent& sender);
  void FormCloseQuery(TComponent& sender, bool& canClose);
  void FormDestroy(TComponent& sender);
  void Unhook();

  void RestorePlacement(const platform::RegistryKey& section);
  void RestoreProperties(const platform::RegistryKey& section);
  void KeepStripReachable(RECT& normal) const;
  platform::RegistryKey OpenProgramKey() const;

  TForm* form_ = nullptr;
  bool hooked_ = false;
  TNotifyEvent formOnShow_;
  TCloseQueryEvent formOnCloseQuery_;
  TNotifyEvent formOnDestroy_;
  std::vector<core::StoredPropName> props_;

  bool restored_ = false;
  bool saved_ = false;
  bool savingOnDestroy_ = false;  // what "Visible" records
};

}  // namespace ui
