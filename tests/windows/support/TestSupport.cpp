#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "ui/Scoped.h"
#include "ui/TApplication.h"

namespace testing_support {

namespace {
int quitMessages = 0;
}

int QuitMessagesSeen() { return quitMessages; }
void ResetQuitMessages() { quitMessages = 0; }

void PumpUntilIdle() {
  // A few rounds, so that messages posted while handling others are handled too.
  for (int round = 0; round < 3; ++round) {
    MSG msg;
    bool any = false;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (msg.message == WM_QUIT) {
        ++quitMessages;
        continue;
      }
      ui::Application->DispatchOne(msg);
    }
    if (!any) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!::GetQueueStatus(QS_ALLINPUT)) break;
    }
  }
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    PumpUntilIdle();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {
void SendMouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  ::SendInput(1, &in, sizeof(in));
}
}  // namespace

void MoveMouseTo(HWND wnd, POINT client) {
  ::ClientToScreen(wnd, &client);
  ::SetCursorPos(client.x, client.y);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = client.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = client.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof(in));
  PumpUntilIdle();
}

void MoveOnto(const ui::TControl& c, POINT at) {
  const auto* w = dynamic_cast<const ui::TWinControl*>(&c);
  HWND wnd = w ? w->Handle() : c.Parent()->Handle();
  const POINT origin = w ? POINT{0, 0} : POINT{c.Left(), c.Top()};
  MoveMouseTo(wnd, {origin.x + at.x + 1, origin.y + at.y + 1});
  MoveMouseTo(wnd, {origin.x + at.x, origin.y + at.y});
}

void MoveOnto(const ui::TControl& c) { MoveOnto(c, {c.Width() / 2, c.Height() / 2}); }

void ManualClock::Start(unsigned ms, std::function<void()> due) {
  deadline_ = now_ + ms;
  due_ = std::move(due);
}

void ManualClock::Stop() { due_ = nullptr; }

void ManualClock::Advance(unsigned ms) {
  const unsigned end = now_ + ms;
  while (due_ && deadline_ <= end) {
    now_ = deadline_;
    auto due = std::move(due_);
    due_ = nullptr;
    due();
  }
  now_ = end;
}

namespace {
void ChangeServices(const std::function<void(platform::Services&)>& change) {
  platform::Services services = ui::Application->GetServices();
  change(services);
  ui::Application->SetServices(std::move(services));
}
}  // namespace

void RecordSounds(std::function<void(const std::wstring& resource)> record) {
  ChangeServices([&](platform::Services& s) {
    if (record) s.playSound = [record](const wchar_t* name) { record(name); };
    else s.playSound = platform::Services::System().playSound;
  });
}

void ReplaceShellOpen(std::function<void(HWND parent, const std::wstring& document, int show)> open) {
  ChangeServices([&](platform::Services& s) { s.shellOpen = open ? std::move(open) : platform::Services::System().shellOpen; });
}

void ReplaceTotalMemory(unsigned long long bytes) {
  ChangeServices([&](platform::Services& s) { s.totalPhysicalMemory = [bytes] { return bytes; }; });
}

void UseSystemServices() { ui::Application->SetServices(platform::Services::System()); }

void ClickAt(HWND wnd, POINT client, bool doubleClick) {
  MoveMouseTo(wnd, client);
  for (int i = 0; i < (doubleClick ? 2 : 1); ++i) {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
  }
  PumpUntilIdle();
}

void ClickControl(const ui::TControl& control) {
  const ui::TWinControl* w = dynamic_cast<const ui::TWinControl*>(&control);
  POINT center{control.Width() / 2, control.Height() / 2};
  if (w && w->Handle()) {
    ClickAt(w->Handle(), center);
  } else {
    POINT p{control.Left() + center.x, control.Top() + center.y};
    ClickAt(control.Parent()->Handle(), p);
  }
}

namespace {
void SendKey(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &in, sizeof(in));
}
}  // namespace

void PressMouse() {
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  PumpUntilIdle();
}

void ReleaseMouse() {
  SendMouse(MOUSEEVENTF_LEFTUP);
  PumpUntilIdle();
}

void HoldKey(WORD vk) {
  SendKey(vk, false);
  PumpUntilIdle();
}

void ReleaseKey(WORD vk) {
  SendKey(vk, true);
  PumpUntilIdle();
}

void PressKey(WORD vk, std::initializer_list<WORD> modifiers) {
  for (WORD m : modifiers) SendKey(m, false);
  SendKey(vk, false);
  SendKey(vk, true);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) SendKey(*it, true);
  PumpUntilIdle();
}

void TypeText(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = c;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
  }
  PumpUntilIdle();
}

namespace {
Pixels FromDc(HDC source, int x, int y, int w, int h, const std::function<void(HDC)>& draw) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ui::UniqueBitmap dib(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  ui::UniqueMemDc mem(::CreateCompatibleDC(nullptr));
  {
    ui::ScopedSelect sel(mem.get(), dib.get());
    if (draw) {
      const int saved = ::SaveDC(mem.get());
      draw(mem.get());
      ::RestoreDC(mem.get(), saved);
    } else ::BitBlt(mem.get(), 0, 0, w, h, source, x, y, SRCCOPY);
    ::GdiFlush();
  }
  std::vector<DWORD> out(static_cast<size_t>(w) * h);
  memcpy(out.data(), bits, out.size() * sizeof(DWORD));
  return Pixels::FromBits(w, h, std::move(out));
}
}  // namespace

Pixels Pixels::FromBits(int w, int h, std::vector<DWORD> bits) {
  Pixels p;
  p.width_ = w;
  p.height_ = h;
  p.bits_ = std::move(bits);
  return p;
}

Pixels Pixels::Drawn(int w, int h, const std::function<void(HDC)>& draw) {
  return FromDc(nullptr, 0, 0, w, h, draw);
}

std::string Hex(COLORREF c) {
  char buf[16];
  snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

Pixels Pixels::OfScreen(const RECT& r) {
  HDC screen = ::GetDC(nullptr);
  Pixels p = FromDc(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr);
  ::ReleaseDC(nullptr, screen);
  return p;
}

Pixels Pixels::OfWindow(HWND wnd) {
  RECT r;
  ::GetClientRect(wnd, &r);
  POINT tl{0, 0};
  ::ClientToScreen(wnd, &tl);
  ::UpdateWindow(wnd);
  return OfScreen({tl.x, tl.y, tl.x + r.right, tl.y + r.bottom});
}

Pixels Pixels::OfControl(HWND wnd) {
  RECT r;
  ::GetWindowRect(wnd, &r);
  return FromDc(nullptr, 0, 0, r.right - r.left, r.bottom - r.top, [wnd](HDC dc) {
    ::SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_NONCLIENT);
  });
}

COLORREF Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  const DWORD v = bits_[static_cast<size_t>(y) * width_ + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool Pixels::SaveBmp(const std::wstring& path) const {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof(ih);
  ih.biWidth = width_;
  ih.biHeight = -height_;
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(ih);
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(bits_.size() * 4);
  fwrite(&fh, sizeof(fh), 1, f);
  fwrite(&ih, sizeof(ih), 1, f);
  fwrite(bits_.data(), 4, bits_.size(), f);
  fclose(f);
  return true;
}

namespace {
WhenWindowAppears* active = nullptr;
}

WhenWindowAppears::WhenWindowAppears(std::function<bool(HWND)> match, std::function<void(HWND)> action)
    : match_(std::move(match)), action_(std::move(action)) {
  active = this;
  timer_ = ::SetTimer(nullptr, 0, 30, &Tick);
}

WhenWindowAppears::~WhenWindowAppears() {
  ::KillTimer(nullptr, timer_);
  if (active == this) active = nullptr;
}

void CALLBACK WhenWindowAppears::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  WhenWindowAppears* self = active;
  if (!self || self->timer_ != id || self->fired_ || self->running_) return;
  for (HWND w : TopLevelWindows()) {
    if (self->match_(w)) {
      self->running_ = true;
      self->fired_ = true;
      try {
        self->action_(w);
      } catch (...) {
        // Unwinding through the system's modal loop would leave the window open and the test
        // hanging: report it here and close the window instead.
        ADD_FAILURE() << "an exception escaped the action for a window that appeared";
        PressEscapeIn(w);
      }
      self->running_ = false;
      return;
    }
  }
}

void ForgetRememberedSettings() { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QEN"); }

std::wstring TextOf(HWND wnd) {
  wchar_t buf[1024] = {};
  ::GetWindowTextW(wnd, buf, 1024);
  return buf;
}

std::wstring ClassOf(HWND wnd) {
  wchar_t buf[256] = {};
  ::GetClassNameW(wnd, buf, 256);
  return buf;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  ::EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

std::wstring MessageBoxText(HWND box) {
  // The message text is the static control with id 0xFFFF in a message box.
  // Windows gives it the id 0xFFFF, Wine 100.
  HWND text = ::GetDlgItem(box, 0xFFFF);
  if (!text) text = ::GetDlgItem(box, 100);
  return text ? TextOf(text) : std::wstring();
}

MessageBoxInfo DescribeMessageBox(HWND box) {
  MessageBoxInfo info;
  info.caption = TextOf(box);
  info.text = MessageBoxText(box);
  ::EnumChildWindows(
      box,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* out = reinterpret_cast<MessageBoxInfo*>(lp);
        if (!::IsWindowVisible(w)) return TRUE;
        const std::wstring cls = ClassOf(w);
        const LONG style = ::GetWindowLongW(w, GWL_STYLE);
        if (_wcsicmp(cls.c_str(), L"Button") == 0) out->buttons.push_back(TextOf(w));
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
          out->icon = reinterpret_cast<HICON>(::SendMessageW(w, STM_GETICON, 0, 0));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&info));
  return info;
}

void PressEnterIn(HWND dialog) {
  ::PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessageW(dialog, WM_KEYUP, VK_RETURN, 0xC0000001);
}

void PressEscapeIn(HWND dialog) {
  ::PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
  ::PostMessageW(dialog, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

}  // namespace testing_support
