#include "console/StopSignal.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace console {

namespace {

// A console control handler takes no context: the one live instance is found here. The lock is
// held while a handler calls into it and while it comes and goes.
struct Live {
  std::mutex lock;
  std::condition_variable gone;
  StopSignal* signal = nullptr;
  unsigned long ended = 0;  // instances gone so far
};

// Never destroyed: a handler thread that the system started just before the program ended may
// still come after the program's statics are gone.
Live& TheLive() {
  alignas(Live) static unsigned char storage[sizeof(Live)];
  static Live* const live = new (storage) Live;
  return *live;
}

bool EndsTheProgram(DWORD type) { return type == CTRL_CLOSE_EVENT || type == CTRL_SHUTDOWN_EVENT; }

}  // namespace

StopSignal::StopSignal(std::function<void()> onStop) : onStop_(std::move(onStop)) {
  {
    std::lock_guard<std::mutex> hold(TheLive().lock);
    TheLive().signal = this;
  }
  ::SetConsoleCtrlHandler(&StopSignal::Handler, TRUE);
  // A program started with Ctrl+C ignored (CREATE_NEW_PROCESS_GROUP) would never see it.
  ::SetConsoleCtrlHandler(nullptr, FALSE);
}

StopSignal::~StopSignal() {
  ::SetConsoleCtrlHandler(&StopSignal::Handler, FALSE);
  Live& live = TheLive();
  std::lock_guard<std::mutex> hold(live.lock);
  if (live.signal == this) live.signal = nullptr;
  ++live.ended;
  live.gone.notify_all();
}

BOOL WINAPI StopSignal::Handler(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && !EndsTheProgram(type)) return FALSE;
  Live& live = TheLive();
  std::unique_lock<std::mutex> hold(live.lock);
  StopSignal* self = live.signal;
  // No run in hand: the system's own handling (the program ends).
  if (self == nullptr) return FALSE;
  self->raised_.store(true);
  if (self->onStop_) self->onStop_();
  if (EndsTheProgram(type)) {
    // The lock is released while waiting, so that the object can go.
    const unsigned long ended = live.ended;
    live.gone.wait_for(hold, kLongestWindDown, [&] { return live.ended != ended; });
  }
  return TRUE;
}

}  // namespace console
