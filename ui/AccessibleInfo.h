#pragma once
// What a control tells assistive technology (screen readers) about itself, in the terms of the
// system's accessibility interface: a role and states as oleacc defines them (ROLE_SYSTEM_...,
// STATE_SYSTEM_...), a name, a value, a keyboard shortcut and the name of its default action.
#include <windows.h>
#include <oleacc.h>

#include <string>

namespace ui {

struct AccessibleInfo {
  long role = 0;  // 0: the control is not shown to assistive technology
  std::wstring name;
  std::wstring value;
  std::wstring description;
  long state = 0;
  std::wstring shortcut;       // "Alt+R"
  std::wstring defaultAction;  // "Press"; empty when the control has none
};

}  // namespace ui
