#include "look/HoverTimer.h"

#include <algorithm>

namespace look {

void HoverTimer::Add(Client* c) {
  clients_.push_back(c);
  if (!timer_.Running()) timer_.StartRepeating(kInterval, [this] { Tick(); });
}

void HoverTimer::Remove(Client* c) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), c), clients_.end());
  if (pointerHot_ == c) pointerHot_ = nullptr;
  if (clients_.empty()) timer_.Stop();
}

void HoverTimer::PointerHot(Client* c) {
  if (pointerHot_ == c) return;
  Client* old = pointerHot_;
  pointerHot_ = c;
  if (old) old->PointerHotLost();
}

void HoverTimer::Tick() {
  // A control may go away while another repaints: work on a copy and check it is still there.
  const std::vector<Client*> clients = clients_;
  for (Client* c : clients) {
    if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) continue;
    if (!c->Hot() || c->KeepsPointerHot()) continue;
    if (pointerHot_ == c) pointerHot_ = nullptr;
    c->PointerHotLost();
  }
}

}  // namespace look
