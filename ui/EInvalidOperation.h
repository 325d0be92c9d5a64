#pragma once
#include <string>

#include "platform/Exception.h"

namespace ui {

// Refused operation on a component, such as a control given a parent it cannot have.
class EInvalidOperation : public platform::Exception {
 public:
  explicit EInvalidOperation(std::wstring message) : Exception(std::move(message), "EInvalidOperation") {}
};

}  // namespace ui
