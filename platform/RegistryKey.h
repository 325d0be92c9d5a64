#pragma once
// An open registry key that reads and writes text values. Registry data is outside input:
// a value of another type or one that cannot be read raises an error naming the value.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/Unique.h"

namespace platform {

class RegistryKey {
 public:
  RegistryKey() = default;

  // `path` below `parent`, created where missing; empty when it can be neither opened nor created.
  static RegistryKey Create(HKEY parent, const std::wstring& path, REGSAM access);
  // `path` below `parent` when it exists and may be opened; otherwise empty.
  static RegistryKey Open(HKEY parent, const std::wstring& path, REGSAM access);

  HKEY Handle() const { return key_.get(); }
  explicit operator bool() const { return static_cast<bool>(key_); }

  // The text of a value; nothing when the value does not exist. REG_SZ and REG_EXPAND_SZ are text
  // (an expandable one is taken as stored); the text ends at its first NUL; no data is empty text.
  // Another type raises "Invalid data type for '<name>'", unreadable data "Failed to get data for '<name>'".
  std::optional<std::wstring> ReadText(const std::wstring& name) const;
  // Writes REG_SZ: the text and one NUL. A failure raises "Failed to set data for '<name>'".
  void WriteText(const std::wstring& name, const std::wstring& text) const;

 private:
  explicit RegistryKey(HKEY key) : key_(key) {}
  UniqueKey key_;
};

}  // namespace platform
