#pragma once
#include <memory>

namespace eng {

// Objects that others may point at without owning (game objects, components)
// carry a shared "alive" flag; a Ref reads as null once its target is gone, so
// a tween or routine whose target was destroyed simply stops.
class Tracked {
 public:
  Tracked() : alive_(std::make_shared<bool>(true)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { *alive_ = false; }
  const std::shared_ptr<bool>& aliveFlag() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : ptr_(p), alive_(p ? p->aliveFlag() : nullptr) {}  // NOLINT: implicit by design
  Ref(T& p) : Ref(&p) {}                                          // NOLINT
  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  // True once the target has been destroyed (false for a ref that never had one).
  bool expired() const { return alive_ && !*alive_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace eng
