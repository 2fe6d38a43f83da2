#pragma once
// An ordered list of bound callbacks that others add themselves to and remove
// themselves from, such as the input manager's touch notifications.
#include <algorithm>
#include <vector>

#include "game/core/Callbacks.h"

template <class... Args>
class CallbackList {
 public:
  using Listener = BoundCall<Args...>;

  // Appends; the same listener added twice is called twice.
  void add(const Listener& l) { listeners_.push_back(l); }
  // Removes the last entry equal to l (same object, same operation); an
  // unknown listener changes nothing.
  void remove(const Listener& l) {
    auto it = std::find(listeners_.rbegin(), listeners_.rend(), l);
    if (it != listeners_.rend()) listeners_.erase(std::next(it).base());
  }
  // Calls every listener in the order added. A listener added or removed
  // meanwhile counts from the next call, so this runs over a copy.
  void invoke(Args... args) const {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }
  void clear() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  size_t size() const { return listeners_.size(); }

 private:
  std::vector<Listener> listeners_;
};
