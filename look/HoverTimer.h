#pragma once
// Hover tracking shared by all controls of one kind: one 100 ms timer, which exists from the
// first control's creation to the last one's destruction, checks the pointer for every hot
// control of the kind and ends the hot state of those it has left. At most one control of the
// kind is hot through the pointer at a time.
#include <vector>

#include "ui/ThreadTimer.h"

namespace look {

class HoverTimer {
 public:
  class Client {
   public:
    virtual ~Client() = default;
    virtual bool Hot() const = 0;
    // Whether the pointer is still over the control, or the control keeps its state anyway
    // (a button held down does not change).
    virtual bool KeepsPointerHot() const = 0;
    // The control is to leave the hot state.
    virtual void PointerHotLost() = 0;
  };

  static constexpr unsigned kInterval = 100;

  void Add(Client* c);
  void Remove(Client* c);
  // The pointer has made `c` hot; the one hot through the pointer before it is not any more.
  void PointerHot(Client* c);
  bool Running() const { return timer_.Running(); }
  // One check, as the timer makes it.
  void Tick();

 private:
  std::vector<Client*> clients_;
  Client* pointerHot_ = nullptr;
  ui::ThreadTimer timer_;
};

}  // namespace look
