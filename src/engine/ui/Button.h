#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

class Image;

// A press-and-release on the same button calls its listeners while it is
// interactable. It tints its target image: darker while held, grey when not
// interactable.
class Button : public Component, public PointerHandler {
 public:
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void clearListeners() { listeners_.clear(); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool pressed() const { return pressed_; }
  // Calls the listeners as a click would (the scenario runner uses it too).
  void press();
  Image* targetImage = nullptr;

  void awake() override;
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onPointerClick(const PointerEvent&) override;
  void onPointerExit(const PointerEvent&) override;

 private:
  void tint();
  std::vector<std::function<void()>> listeners_;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace eng
