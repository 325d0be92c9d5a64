#pragma once
// Named components with an owner that frees them, in a fixed order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TComponent;

// Frees a component the way its owner does: the component first tears itself down
// while it is whole (BeforeDestruction), then it is deleted.
struct ComponentDeleter {
  void operator()(TComponent* c) const;
};
using ComponentPtr = std::unique_ptr<TComponent, ComponentDeleter>;

// A published property, found by name without regard to case: text or Boolean.
struct Property {
  std::wstring name;
  std::function<std::wstring()> getText;
  std::function<void(const std::wstring&)> setText;
  std::function<bool()> getBool;
  std::function<void(bool)> setBool;
  bool IsBoolean() const { return static_cast<bool>(getBool); }
};

class TComponent {
 public:
  explicit TComponent(TComponent* owner, std::wstring name = {});
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Creates a component owned by `owner`; the owner frees it.
  template <class T, class... Args>
  static T& Create(TComponent& owner, Args&&... args) {
    std::unique_ptr<T> p = std::make_unique<T>(&owner, std::forward<Args>(args)...);
    T& ref = *p;
    owner.InsertComponent(ComponentPtr(p.release()));
    return ref;
  }
  // Frees a component through its owner (or directly when it has none).
  static void Free(TComponent* c);

  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  TComponent* Owner() const { return owner_; }
  bool Destroying() const { return destroying_; }

  // Owned components, in creation order.
  std::vector<TComponent*> Components() const;
  TComponent* FindComponent(std::wstring_view name) const;  // without regard to case

  // Published properties of this component (the settings store reads and writes them).
  virtual std::vector<Property> Properties() { return {}; }
  std::optional<Property> FindProperty(std::wstring_view name);

  void InsertComponent(ComponentPtr c);
  ComponentPtr ExtractComponent(TComponent* c);

 protected:
  // Runs while the object is still whole, before it is deleted. The base frees
  // the owned components, last created first.
  virtual void BeforeDestruction();
  void DestroyComponents();

 private:
  friend struct ComponentDeleter;
  TComponent* owner_;
  std::wstring name_;
  bool destroying_ = false;
  std::vector<ComponentPtr> owned_;
};

}  // namespace ui
