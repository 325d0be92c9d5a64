/*
 * Keeps the ownership tree of components and takes it apart. An owner holds its components in
 * insertion order as ComponentPtr, whose deleter runs the virtual BeforeDestruction ahead of the
 * destructor. The base version of that call frees the owned components, so they are gone before
 * their owner is deleted.
 */
#include "ui/TComponent.h"

#include <algorithm>

#include "core/Text.h"

namespace ui {

void ComponentDeleter::operator()(TComponent* c) const {
  if (!c) return;
  if (!c->destroying_) {
    c->destroying_ = true;
    // Called before delete because inside the base destructor a virtual call would no longer reach
    // a derived override.
    c->BeforeDestruction();
  }
  delete c;
}

TComponent::TComponent(TComponent* owner, std::wstring name) : owner_(owner), name_(std::move(name)) {}

TComponent::~TComponent() {
  // Normally BeforeDestruction has freed them; not when a constructor failed half-way. One at a
  // time, so that a component freeing its own children still finds them in this list.
  DestroyComponents();
}

void TComponent::Free(TComponent* c) {
  if (!c) return;
  if (c->owner_) {
    // The local pointer takes ownership, so c is freed at the return. A component that its owner's
    // list lacks falls through to direct deletion.
    ComponentPtr p = c->owner_->ExtractComponent(c);
    if (p) return;  // freed here
  }
  ComponentDeleter{}(c);
}

std::vector<TComponent*> TComponent::Components() const {
  std::vector<TComponent*> out;
  out.reserve(owned_.size());
  for (const auto& c : owned_) out.push_back(c.get());
  return out;
}

TComponent* TComponent::FindComponent(std::wstring_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& c : owned_) {
    if (core::SameText(c->Name(), name)) return c.get();
  }
  return nullptr;
}

std::optional<Property> TComponent::FindProperty(std::wstring_view name) {
  for (auto& p : Properties()) {
    if (core::SameText(p.name, name)) return p;
  }
  return std::nullopt;
}

void TComponent::InsertComponent(ComponentPtr c) {
  c->owner_ = this;
  owned_.push_back(std::move(c));
}

ComponentPtr TComponent::ExtractComponent(TComponent* c) {
  auto it = std::find_if(owned_.begin(), owned_.end(), [c](const ComponentPtr& p) { return p.get() == c; });
  if (it == owned_.end()) return nullptr;
  ComponentPtr p = std::move(*it);
  owned_.erase(it);
  return p;
}

void TComponent::BeforeDestruction() { DestroyComponents(); }

void TComponent::DestroyComponents() {
  while (!owned_.empty()) {
    ComponentPtr last = std::move(owned_.back());
    // Popped before it is freed, so the list holds no dying entry during its teardown. A, B, C go
    // as C, B, A.
    owned_.pop_back();
    last.reset();
  }
}

}  // namespace ui
