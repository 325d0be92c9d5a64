#include "ui/TFormStorage.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "core/ReachableStrip.h"
#include "core/Text.h"
#include "platform/Exception.h"
#include "platform/RegistryKey.h"
#include "ui/ErrorSink.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

namespace ui {

namespace {

std::optional<std::wstring> ReadText(const platform::RegistryKey& section, const std::wstring& name) {
  // A missing key reads like a key without values.
  if (!section) return std::nullopt;
  return section.ReadText(name);
}

int ReadInteger(const platform::RegistryKey& section, const std::wstring& name, int def) {
  const auto text = ReadText(section, name);
  return text ? core::StrToIntDef(*text, def) : def;
}

std::wstring CurrentScreenTag() {
  return core::ScreenSizeTag(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

// A position text: the one saved at this screen size, else the one saved last at any size.
std::wstring ReadPositionText(const platform::RegistryKey& section, const std::wstring& name) {
  auto text = ReadText(section, name + CurrentScreenTag());
  if (!text || text->empty()) text = ReadText(section, name);
  return text.value_or(std::wstring());
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(monitor, &info)) {
    const RECT& w = info.rcWork;
    reinterpret_cast<std::vector<core::Rect>*>(areas)->push_back({w.left, w.top, w.right, w.bottom});
  }
  return TRUE;
}

}  // namespace

TFormStorage::TFormStorage(TComponent* owner, std::wstring name) : TComponent(owner, std::move(name)) {}

void TFormStorage::Loaded() {
  Unhook();
  form_ = dynamic_cast<TForm*>(Owner());
  if (!form_) return;

  props_.clear();
  for (const auto& entry : StoredProps) {
    auto split = core::SplitStoredProp(entry);
    if (split && form_->FindComponent(split->component)) props_.push_back(std::move(*split));
  }

  formOnShow_ = std::move(form_->OnShow);
  formOnCloseQuery_ = std::move(form_->OnCloseQuery);
  formOnDestroy_ = std::move(form_->OnDestroy);
  form_->OnShow = [this](TComponent& s) { FormShow(s); };
  form_->OnCloseQuery = [this](TComponent& s, bool& canClose) { FormCloseQuery(s, canClose); };
  form_->OnDestroy = [this](TComponent& s) { FormDestroy(s); };
  hooked_ = true;
}

void TFormStorage::Unhook() {
  if (!hooked_ || !form_) return;
  form_->OnShow = std::move(formOnShow_);
  form_->OnCloseQuery = std::move(formOnCloseQuery_);
  form_->OnDestroy = std::move(formOnDestroy_);
  hooked_ = false;
}

void TFormStorage::BeforeDestruction() {
  Unhook();
  TComponent::BeforeDestruction();
}

void TFormStorage::FormShow(TComponent& sender) {
  if (Active) {
    try {
      RestoreFormPlacement();
    } catch (...) {
      ErrorSink::ReportCurrent();
    }
  }
  if (formOnShow_) formOnShow_(sender);
}

void TFormStorage::FormCloseQuery(TComponent& sender, bool& canClose) {
  if (formOnCloseQuery_) formOnCloseQuery_(sender, canClose);
  if (canClose && Active && form_->HandleAllocated()) {
    try {
      SaveFormPlacement();
    } catch (...) {
      ErrorSink::ReportCurrent();
    }
  }
}

void TFormStorage::FormDestroy(TComponent& sender) {
  if (Active && !saved_) {
    savingOnDestroy_ = true;
    try {
      SaveFormPlacement();
    } catch (...) {
      ErrorSink::ReportCurrent();
    }
    savingOnDestroy_ = false;
  }
  if (formOnDestroy_) formOnDestroy_(sender);
}

platform::RegistryKey TFormStorage::OpenProgramKey() const {
  // Never the root itself: without a key of its own the store has nowhere to read or write.
  if (IniFileName.empty()) return {};
  return platform::RegistryKey::Create(RegistryRoot, IniFileName, KEY_ALL_ACCESS);
}

void TFormStorage::RestoreFormPlacement() {
  if (!form_) return;
  saved_ = false;
  {
    const platform::RegistryKey program = OpenProgramKey();
    // Without the program's key nothing is read: the designed values stay.
    const platform::RegistryKey section =
        program ? platform::RegistryKey::Open(program.Handle(), IniSection, KEY_READ) : platform::RegistryKey();
    if (ReadInteger(section, L"FormVersion", 0) >= Version) {
      RestorePlacement(section);
      restored_ = true;
      RestoreProperties(section);
    }
    restored_ = true;
  }
  // A borderless window has no maximised position of its own.
  HWND wnd = form_->HandleNeeded();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  ::GetWindowPlacement(wnd, &wp);
  if (!::IsWindowVisible(wnd)) wp.showCmd = SW_HIDE;
  wp.ptMaxPosition = {0, 0};
  ::SetWindowPlacement(wnd, &wp);
}

void TFormStorage::RestorePlacement(const platform::RegistryKey& section) {
  HWND wnd = form_->HandleNeeded();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  ::GetWindowPlacement(wnd, &wp);
  if (!::IsWindowVisible(wnd)) wp.showCmd = SW_HIDE;
  wp.flags = static_cast<UINT>(ReadInteger(section, L"Flags", static_cast<int>(wp.flags)));

  if (Options & fpPosition) {
    RECT now{};
    ::GetWindowRect(wnd, &now);
    const int width = now.right - now.left, height = now.bottom - now.top;

    const std::wstring minMax = ReadPositionText(section, L"MinMaxPos");
    if (!minMax.empty()) {
      const auto p = core::ParsePosition(minMax, {0, 0, 0, 0});
      wp.ptMinPosition = {p[0], p[1]};
      wp.ptMaxPosition = {p[2], p[3]};
    }
    const std::wstring norm = ReadPositionText(section, L"NormPos");
    if (!norm.empty()) {
      const auto p = core::ParsePosition(norm, {now.left, now.top, now.right, now.bottom});
      wp.rcNormalPosition = {p[0], p[1], p[2], p[3]};
    }
    const int ppi = ReadInteger(section, L"PixelsPerInch", Screen->PixelsPerInch());

    if ((!minMax.empty() || !norm.empty()) && ppi == Screen->PixelsPerInch()) {
      // Borderless: the window keeps its own size wherever it is placed. A stored corner so far
      // out that the window's far edge is past the coordinate range places nothing.
      RECT& r = wp.rcNormalPosition;
      const auto right = core::CheckedAdd(r.left, width), bottom = core::CheckedAdd(r.top, height);
      if (right && bottom) {
        r.right = *right;
        r.bottom = *bottom;
      }
      if (right && bottom && r.right > r.left) {
        KeepStripReachable(r);
        if (form_->Position() == TPosition::poScreenCenter || form_->Position() == TPosition::poDesktopCenter) {
          form_->SetPosition(TPosition::poDesigned);
        }
        ::SetWindowPlacement(wnd, &wp);
      }
    }
  }

  if (Options & fpState) {
    const core::ShowState state =
        core::ShowStateFromShowCmd(ReadInteger(section, L"ShowCmd", 0), core::ShowState::Normal);
    if (state == core::ShowState::Minimized && Application->MainForm() == form_) {
      // The whole application goes to its taskbar button once the loop handles this.
      form_->SetWindowState(TWindowState::wsNormal);
      ::PostMessageW(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else {
      form_->SetWindowState(state == core::ShowState::Minimized   ? TWindowState::wsMinimized
                            : state == core::ShowState::Maximized ? TWindowState::wsMaximized
                                                                  : TWindowState::wsNormal);
    }
  }
  form_->Invalidate();
  ::UpdateWindow(wnd);
}

void TFormStorage::KeepStripReachable(RECT& normal) const {
  if (::IsRectEmpty(&KeepReachable)) return;
  std::vector<core::Rect> areas;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  // The normal rectangle counts from the primary monitor's work area, not the screen's origin.
  MONITORINFO primary{};
  primary.cbSize = sizeof(primary);
  if (!::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) return;
  const long long toScreenX = primary.rcWork.left - primary.rcMonitor.left;
  const long long toScreenY = primary.rcWork.top - primary.rcMonitor.top;
  const long long left = normal.left + toScreenX + KeepReachable.left;
  const long long top = normal.top + toScreenY + KeepReachable.top;
  const long long right = left + (KeepReachable.right - KeepReachable.left);
  const long long bottom = top + (KeepReachable.bottom - KeepReachable.top);
  // A strip past the coordinate range is nowhere near a monitor: it is moved as if at the range's end.
  const auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  const core::Rect strip{clamp(left), clamp(top), clamp(right), clamp(bottom)};
  const core::Shift shift = core::ShiftIntoWorkAreas(strip, areas);
  if (shift.dx == 0 && shift.dy == 0) return;
  const long long width = normal.right - normal.left, height = normal.bottom - normal.top;
  normal.left = clamp(strip.left + shift.dx - toScreenX - KeepReachable.left);
  normal.top = clamp(strip.top + shift.dy - toScreenY - KeepReachable.top);
  normal.right = clamp(normal.left + width);
  normal.bottom = clamp(normal.top + height);
}

void TFormStorage::RestoreProperties(const platform::RegistryKey& section) {
  for (const auto& entry : props_) {
    // One unreadable or unusable value costs that property only.
    try {
      TComponent* component = form_->FindComponent(entry.component);
      if (!component) continue;
      const auto property = component->FindProperty(entry.property);
      if (!property) continue;
      const std::wstring name = core::StoredValueName(component->Name(), property->name);
      if (property->IsBoolean()) {
        const auto stored = ReadText(section, name);
        const std::wstring text = core::Trim(stored ? *stored : core::BooleanText(property->getBool()));
        if (const auto value = core::ParseBoolean(text); value && property->setBool) property->setBool(*value);
      } else if (property->getText && property->setText) {
        const auto stored = ReadText(section, name);
        property->setText(core::Trim(stored ? *stored : property->getText()));
      }
    } catch (const std::exception&) {
    }
  }
}

void TFormStorage::SaveFormPlacement() {
  if (!restored_ || !form_) return;
  const platform::RegistryKey program = OpenProgramKey();
  if (!program) throw platform::Exception(L"Failed to create key " + IniFileName, "ERegistryException");
  platform::RegistryKey section;
  auto write = [&](const std::wstring& name, const std::wstring& text) {
    if (!section) {
      section = platform::RegistryKey::Create(program.Handle(), IniSection, KEY_ALL_ACCESS);
      if (!section) throw platform::Exception(L"Failed to create key " + IniSection, "ERegistryException");
    }
    section.WriteText(name, text);
  };

  write(L"FormVersion", std::to_wstring(Version));
  if (Options & (fpState | fpPosition)) {
    HWND wnd = form_->HandleNeeded();
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    ::GetWindowPlacement(wnd, &wp);
    if (Application->MainForm() == form_ && ::IsIconic(Application->Handle())) wp.showCmd = SW_SHOWMINIMIZED;
    const std::wstring tag = CurrentScreenTag();
    const std::wstring minMax =
        core::FormatPosition({wp.ptMinPosition.x, wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y});
    const RECT& r = wp.rcNormalPosition;
    const std::wstring norm = core::FormatPosition({r.left, r.top, r.right, r.bottom});
    write(L"Flags", std::to_wstring(wp.flags));
    write(L"ShowCmd", std::to_wstring(wp.showCmd));
    write(L"PixelsPerInch", std::to_wstring(Screen->PixelsPerInch()));
    write(L"MinMaxPos" + tag, minMax);
    write(L"MinMaxPos", minMax);
    write(L"NormPos" + tag, norm);
    write(L"NormPos", norm);
    write(L"Visible", savingOnDestroy_ ? L"1" : L"0");
  }

  for (const auto& entry : props_) {
    TComponent* component = form_->FindComponent(entry.component);
    if (!component) continue;
    const auto property = component->FindProperty(entry.property);
    if (!property) continue;
    const std::wstring name = core::StoredValueName(component->Name(), property->name);
    if (property->IsBoolean()) write(name, core::BooleanText(property->getBool()));
    else if (property->getText) write(name, core::Trim(property->getText()));
  }
  saved_ = true;
}

}  // namespace ui
