#pragma once
// A read-only file under the copy's name, made writable so that a forced replacement can take its
// place, and made read-only again when the replacement did not happen: on the way out, if the
// name still holds that very file (the same index), it gets its attributes back.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/HeldFolder.h"

namespace engine {

class ReadOnlyLift {
 public:
  ReadOnlyLift() = default;
  ReadOnlyLift(const ReadOnlyLift&) = delete;
  ReadOnlyLift& operator=(const ReadOnlyLift&) = delete;
  ~ReadOnlyLift();

  // Takes the read-only bit off the entry `name` of `folder` when it is a read-only file (the
  // entry itself: a link there is left alone). 0, or the platform's error code.
  DWORD Lift(const platform::HeldFolder& folder, std::wstring_view name);

 private:
  const platform::HeldFolder* folder_ = nullptr;  // set once a bit was taken off
  std::wstring name_;
  DWORD attributes_ = 0;
  std::uint64_t index_ = 0;
};

}  // namespace engine
