// What a screen reader finds in both windows through the system's accessibility interface
// (oleacc, linked into this test only): roles, names, states, shortcuts and default actions of
// every control, the events it hears, and objects that outlive their window.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;

namespace {

// One object or simple element as a client sees it.
struct Node {
  long role = 0;
  std::wstring name, value, description, shortcut, defaultAction;
  long state = 0;
  HWND wnd = nullptr;  // of the object it belongs to
  int depth = 0;
};

std::wstring Take(BSTR b) {
  std::wstring s = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
  ::SysFreeString(b);
  return s;
}

VARIANT Id(long id) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

Node Read(IAccessible* acc, long id, int depth) {
  Node n;
  n.depth = depth;
  const VARIANT child = Id(id);
  VARIANT v;
  ::VariantInit(&v);
  if (SUCCEEDED(acc->get_accRole(child, &v)) && v.vt == VT_I4) n.role = v.lVal;
  ::VariantInit(&v);
  if (SUCCEEDED(acc->get_accState(child, &v)) && v.vt == VT_I4) n.state = v.lVal;
  BSTR b = nullptr;
  if (acc->get_accName(child, &b) == S_OK) n.name = Take(b);
  if (acc->get_accValue(child, &b) == S_OK) n.value = Take(b);
  if (acc->get_accDescription(child, &b) == S_OK) n.description = Take(b);
  if (acc->get_accKeyboardShortcut(child, &b) == S_OK) n.shortcut = Take(b);
  if (acc->get_accDefaultAction(child, &b) == S_OK) n.defaultAction = Take(b);
  ::WindowFromAccessibleObject(acc, &n.wnd);
  return n;
}

// The whole tree below an object, depth first, as AccessibleChildren gives it.
void Walk(IAccessible* acc, int depth, std::vector<Node>& out) {
  out.push_back(Read(acc, CHILDID_SELF, depth));
  long count = 0;
  ASSERT_EQ(acc->get_accChildCount(&count), S_OK);
  std::vector<VARIANT> children(static_cast<size_t>(count));
  LONG got = 0;
  if (count > 0) {
    ASSERT_EQ(::AccessibleChildren(acc, 0, count, children.data(), &got), S_OK);
  }
  ASSERT_EQ(got, count);
  for (VARIANT& v : children) {
    if (v.vt == VT_DISPATCH) {
      IAccessible* child = nullptr;
      ASSERT_EQ(v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child)), S_OK);
      Walk(child, depth + 1, out);
      child->Release();
    } else {
      ASSERT_EQ(v.vt, VT_I4);
      out.push_back(Read(acc, v.lVal, depth + 1));
    }
    ::VariantClear(&v);
  }
}

IAccessible* ObjectOf(HWND wnd) {
  IAccessible* acc = nullptr;
  EXPECT_EQ(::AccessibleObjectFromWindow(wnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&acc)),
            S_OK);
  return acc;
}

std::vector<Node> WalkWindow(HWND wnd) {
  std::vector<Node> nodes;
  IAccessible* acc = ObjectOf(wnd);
  if (!acc) return nodes;
  Walk(acc, 0, nodes);
  acc->Release();
  return nodes;
}

std::vector<Node> Named(const std::vector<Node>& nodes, const std::wstring& name) {
  std::vector<Node> found;
  for (const Node& n : nodes) {
    if (n.name == name) found.push_back(n);
  }
  return found;
}

const Node* Find(const std::vector<Node>& nodes, long role, const std::wstring& name) {
  for (const Node& n : nodes) {
    if (n.role == role && n.name == name) return &n;
  }
  return nullptr;
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

std::string Dump(const std::vector<Node>& nodes) {
  std::string s;
  for (const Node& n : nodes) {
    s += std::string(static_cast<size_t>(n.depth) * 2, ' ') + "role " + std::to_string(n.role) + " \"" +
         Narrow(n.name) + "\" state " + std::to_string(n.state) + "\n";
  }
  return s;
}

long StateOf(HWND wnd) {
  IAccessible* acc = ObjectOf(wnd);
  if (!acc) return -1;
  const Node n = Read(acc, CHILDID_SELF, 0);
  acc->Release();
  return n.state;
}

// WinEvents raised by this process, delivered through its message loop.
class EventLog {
 public:
  EventLog(DWORD first, DWORD last) {
    log_ = this;
    hook_ = ::SetWinEventHook(first, last, nullptr, &Hook, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    EXPECT_NE(hook_, nullptr);
  }
  ~EventLog() {
    if (hook_) ::UnhookWinEvent(hook_);
    log_ = nullptr;
  }
  struct Event {
    DWORD event;
    HWND wnd;
    LONG object, child;
  };
  std::vector<Event> events;
  int Count(DWORD event, HWND wnd) const {
    int n = 0;
    for (const Event& e : events) n += e.event == event && e.wnd == wnd && e.object == OBJID_CLIENT && e.child == 0;
    return n;
  }

 private:
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD event, HWND wnd, LONG object, LONG child, DWORD, DWORD) {
    if (log_) log_->events.push_back({event, wnd, object, child});
  }
  static inline EventLog* log_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
};

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    main = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    main->Show();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == main->cbOverWrite->Handle(); }));
  }
  void TearDown() override {
    ReplaceShellOpen(nullptr);
    if (main) ui::TComponent::Free(main);
    PumpUntilIdle();
  }
  TfrmFanletMain* main = nullptr;
};

TEST_F(Accessibility, EveryControlOfTheMainWindowSaysWhatItIsWhatItIsCalledAndWhatItDoes) {
  const std::vector<Node> nodes = WalkWindow(main->Handle());
  SCOPED_TRACE(Dump(nodes));
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes[0].role, ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(nodes[0].name, L"QENFanlet");

  struct Expected {
    long role;
    const wchar_t* name;
    const wchar_t* shortcut;
    const wchar_t* action;
    HWND wnd;
  };
  const Expected expected[] = {
      {ROLE_SYSTEM_PUSHBUTTON, L"Run", L"Alt+R", L"Press", main->BtnRun->Handle()},
      {ROLE_SYSTEM_PUSHBUTTON, L"About", L"Alt+A", L"Press", main->BtnAbout->Handle()},
      {ROLE_SYSTEM_PUSHBUTTON, L"Close", L"Alt+C", L"Press", main->BtnClose->Handle()},
      {ROLE_SYSTEM_PUSHBUTTON, L"Browse for Folders", L"", L"Press", main->BtnBrowseFolder->Handle()},
      {ROLE_SYSTEM_PUSHBUTTON, L"Browse for Files", L"", L"Press", main->BtnBrowseFile->Handle()},
      {ROLE_SYSTEM_PUSHBUTTON, L"Minimize", L"", L"Press", main->SysMinBtn->Handle()},
      {ROLE_SYSTEM_PUSHBUTTON, L"Close", L"", L"Press", main->SysCloseBtn->Handle()},
      {ROLE_SYSTEM_TEXT, L"Start Directory:", L"", L"", main->edFolder->Handle()},
      {ROLE_SYSTEM_TEXT, L"File Name:", L"", L"", main->edFile->Handle()},
      {ROLE_SYSTEM_CHECKBUTTON, L"Overwrite", L"", L"Uncheck", main->cbOverWrite->Handle()},
      {ROLE_SYSTEM_TITLEBAR, L"QENFanlet", L"", L"", main->FlatTitlebar1->Handle()},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(Narrow(e.name));
    const Node* found = nullptr;
    for (const Node& n : nodes) {
      if (n.wnd == e.wnd && n.depth > 0) found = &n;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->role, e.role);
    EXPECT_EQ(found->name, e.name);
    EXPECT_EQ(found->shortcut, e.shortcut);
    EXPECT_EQ(found->defaultAction, e.action);
    if (e.role != ROLE_SYSTEM_TITLEBAR) {
      EXPECT_TRUE(found->state & STATE_SYSTEM_FOCUSABLE);
    }
  }
  // The hints are the descriptions: the overwrite warning is heard, not only seen.
  const Node* run = Find(nodes, ROLE_SYSTEM_PUSHBUTTON, L"Run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->description, L"Click to running the procedure");
  // The labels are static text; the check box has the focus and is checked.
  for (const wchar_t* label : {L"Start Directory:", L"File Name:", L"Overwrite:"}) {
    EXPECT_NE(Find(nodes, ROLE_SYSTEM_STATICTEXT, label), nullptr) << Narrow(label);
  }
  const Node* overwrite = Find(nodes, ROLE_SYSTEM_CHECKBUTTON, L"Overwrite");
  ASSERT_NE(overwrite, nullptr);
  EXPECT_EQ(overwrite->state & (STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSED),
            STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSED);
  // The Marlett letters of the title strip's buttons are no names; every object has a role.
  EXPECT_TRUE(Named(nodes, L"0").empty());
  EXPECT_TRUE(Named(nodes, L"r").empty());
  for (const Node& n : nodes) EXPECT_NE(n.role, 0) << Narrow(n.name);
}

TEST_F(Accessibility, AnEditBoxTellsItsTextAsItsValue) {
  main->edFolder->SetText(L"C:\\Users");
  const std::vector<Node> nodes = WalkWindow(main->Handle());
  const Node* folder = Find(nodes, ROLE_SYSTEM_TEXT, L"Start Directory:");
  const Node* file = Find(nodes, ROLE_SYSTEM_TEXT, L"File Name:");
  ASSERT_NE(folder, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(folder->value, L"C:\\Users");
  EXPECT_EQ(file->value, L"");
  EXPECT_FALSE(folder->state & STATE_SYSTEM_FOCUSED);
}

TEST_F(Accessibility, TheCheckBoxReportsEveryChangeOfItsMarkHoweverItComes) {
  look::TFlatCheckBox& box = *main->cbOverWrite;
  EventLog log(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE);
  const auto checkedState = [&] { return (StateOf(box.Handle()) & STATE_SYSTEM_CHECKED) != 0; };
  ASSERT_TRUE(checkedState());

  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"click", [&] { ClickControl(box); }},
      {"Space", [&] { PressKey(VK_SPACE); }},
      {"settings", [&] { box.FindProperty(L"Checked")->setBool(!box.Checked()); }},
  };
  for (const auto& [how, toggle] : ways) {
    SCOPED_TRACE(how);
    const bool before = box.Checked();
    const int seen = log.Count(EVENT_OBJECT_STATECHANGE, box.Handle());
    toggle();
    PumpUntilIdle();
    EXPECT_NE(box.Checked(), before);
    EXPECT_EQ(checkedState(), box.Checked());
    EXPECT_EQ(log.Count(EVENT_OBJECT_STATECHANGE, box.Handle()), seen + 1);
  }
  // Setting the mark it already has changes nothing and says nothing.
  const int seen = log.Count(EVENT_OBJECT_STATECHANGE, box.Handle());
  box.SetChecked(box.Checked());
  PumpUntilIdle();
  EXPECT_EQ(log.Count(EVENT_OBJECT_STATECHANGE, box.Handle()), seen);
}

TEST_F(Accessibility, FocusEventsFollowTheFocusByKeyAndByMouse) {
  EventLog log(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  PressKey(VK_TAB);
  EXPECT_EQ(::GetFocus(), main->edFolder->Handle());
  PressKey(VK_TAB);
  main->BtnClose->OnClick = nullptr;
  ClickControl(*main->BtnClose);
  for (HWND wnd : {main->edFolder->Handle(), main->edFile->Handle(), main->BtnClose->Handle()}) {
    EXPECT_EQ(log.Count(EVENT_OBJECT_FOCUS, wnd), 1) << Narrow(ui::TWinControl::FromHandle(wnd)->Name());
  }
  EXPECT_TRUE(StateOf(main->BtnClose->Handle()) & STATE_SYSTEM_FOCUSED);
}

TEST_F(Accessibility, ADefaultActionRunsAfterTheCallHasReturned) {
  IAccessible* run = ObjectOf(main->BtnRun->Handle());
  ASSERT_NE(run, nullptr);
  // Run with empty fields shows a message: a modal loop that must not hold the caller.
  bool boxShown = false;
  WhenWindowAppears box([](HWND w) { return !MessageBoxText(w).empty(); },
                        [&](HWND w) {
                          boxShown = true;
                          PressEnterIn(w);
                        });
  EXPECT_EQ(run->accDoDefaultAction(Id(CHILDID_SELF)), S_OK);
  EXPECT_FALSE(boxShown);
  EXPECT_TRUE(WaitFor([&] { return boxShown && ::GetFocus() == main->edFolder->Handle(); }));
  run->Release();

  IAccessible* box2 = ObjectOf(main->cbOverWrite->Handle());
  ASSERT_NE(box2, nullptr);
  const bool before = main->cbOverWrite->Checked();
  EXPECT_EQ(box2->accDoDefaultAction(Id(CHILDID_SELF)), S_OK);
  EXPECT_TRUE(WaitFor([&] { return main->cbOverWrite->Checked() != before; }));
  box2->Release();

  // A title strip has no action.
  IAccessible* strip = ObjectOf(main->FlatTitlebar1->Handle());
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->accDoDefaultAction(Id(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
  strip->Release();
}

TEST_F(Accessibility, AnObjectThatOutlivesItsWindowAnswersThatItIsNoLongerConnected) {
  IAccessible* button = ObjectOf(main->BtnRun->Handle());
  IAccessible* window = ObjectOf(main->Handle());
  ASSERT_NE(button, nullptr);
  ASSERT_NE(window, nullptr);
  long count = 0;
  EXPECT_EQ(window->get_accChildCount(&count), S_OK);
  EXPECT_GT(count, 0);
  ui::TComponent::Free(main);
  main = nullptr;
  PumpUntilIdle();

  BSTR name = nullptr;
  EXPECT_EQ(button->get_accName(Id(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(button->accDoDefaultAction(Id(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(window->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  VARIANT role;
  EXPECT_EQ(window->get_accRole(Id(1), &role), CO_E_OBJNOTCONNECTED);
  button->Release();
  window->Release();
}

TEST_F(Accessibility, AShownHintIsATooltipThatSaysItsText) {
  ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == main; }));
  auto* clock = new ManualClock;
  ui::Application->SetHintTimer(std::unique_ptr<ui::TimerSource>(clock));
  MoveOnto(*main->BtnRun);
  clock->Advance(500);
  ui::THintWindow* hint = ui::Application->HintWindow();
  ASSERT_TRUE(hint && hint->HintShowing());
  IAccessible* acc = ObjectOf(hint->Handle());
  ASSERT_NE(acc, nullptr);
  const Node n = Read(acc, CHILDID_SELF, 0);
  EXPECT_EQ(n.role, ROLE_SYSTEM_TOOLTIP);
  EXPECT_EQ(n.name, L"Click to running the procedure");
  acc->Release();
  ui::Application->SetHintTimer(nullptr);
}

TEST_F(Accessibility, TheAboutWindowIsADialogWhoseTextsAndMailLinkAreRead) {
  std::vector<Node> nodes;
  std::wstring contact, memory;
  WhenWindowAppears when(
      [](HWND w) { return dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w)) && ::IsWindowVisible(w); },
      [&](HWND w) {
        auto* about = dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w));
        nodes = WalkWindow(w);
        contact = about->ContactLine;
        memory = about->Label7->Caption();
        about->SetModalResult(ui::mrCancel);
      });
  ClickControl(*main->BtnAbout);
  ASSERT_TRUE(when.Fired());
  SCOPED_TRACE(Dump(nodes));
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes[0].role, ROLE_SYSTEM_DIALOG);
  EXPECT_EQ(nodes[0].name, L"About");
  for (const std::wstring& text : {std::wstring(L"QEN"), std::wstring(L"Fanlet"), std::wstring(L"Version 1.5"),
                                   std::wstring(L"Memory available to Windows:"), memory}) {
    EXPECT_NE(Find(nodes, ROLE_SYSTEM_STATICTEXT, text), nullptr) << Narrow(text);
  }
  EXPECT_NE(memory, L"0 KB");
  const Node* link = Find(nodes, ROLE_SYSTEM_LINK, contact);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->state & STATE_SYSTEM_FOCUSABLE);
  EXPECT_TRUE(link->state & STATE_SYSTEM_LINKED);
  EXPECT_EQ(link->defaultAction, L"Jump");
  const Node* ok = Find(nodes, ROLE_SYSTEM_PUSHBUTTON, L"OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->defaultAction, L"Press");
  EXPECT_NE(Find(nodes, ROLE_SYSTEM_PUSHBUTTON, L"Close"), nullptr);
  EXPECT_NE(Find(nodes, ROLE_SYSTEM_TITLEBAR, L"About"), nullptr);
  // The description, each of its lines.
  bool description = false;
  for (const Node& n : nodes) {
    description |= n.role == ROLE_SYSTEM_STATICTEXT && n.name.find(L"QENFanlet copies a file") == 0;
  }
  EXPECT_TRUE(description);
}

}  // namespace
