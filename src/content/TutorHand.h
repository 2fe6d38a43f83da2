#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

namespace content {

// The tutorial's gloved hand, built from UI shapes: a white glove with a dark
// outline and a blue cuff, pointing up, its pivot at the fingertip so placing
// the hand puts the fingertip on the spot. A negative y scale points it down.
struct TutorHand {
  eng::GameObject* root = nullptr;
  // The glove's palm: the one picture the overlay fades; the rest follow it.
  eng::Image* master = nullptr;
};
TutorHand buildTutorHand(eng::Engine& e, eng::GameObject& parent, const std::string& name, float height);

// Pictures that fade with one master image, each keeping its own share of
// the alpha: the overlay fades only the image it holds.
class FadeWith : public eng::Component {
 public:
  eng::Image* master = nullptr;
  void follow(eng::Graphic& g) { pieces_.push_back({&g, g.color().a}); }
  void followAll(eng::GameObject& root);
  void lateUpdate() override;
  float masterAlpha() const;

 private:
  std::vector<std::pair<eng::Graphic*, float>> pieces_;
};

// A finger tapping once every `period` seconds: it presses towards where it
// points, springs back, and a ring ripples out from the fingertip.
class TapMotion : public eng::Component {
 public:
  eng::GameObject* hand = nullptr;
  eng::Image* ripple = nullptr;
  const FadeWith* fade = nullptr;
  float period = 1.1f;
  float phase = 0.f;
  // The press, in the hand's parent units.
  eng::Vec2 press{0.f, -16.f};
  void start() override;
  void lateUpdate() override;

 private:
  eng::Vec3 rest_{0.f};
};

// A finger dragging sideways and back along a track, pressed while it moves.
class SwipeMotion : public eng::Component {
 public:
  eng::GameObject* hand = nullptr;
  float reach = 220.f;
  float period = 1.8f;
  void lateUpdate() override;
};

// A hand held down while the overlay drags it and lifted while it rests.
class DragPress : public eng::Component {
 public:
  void lateUpdate() override;

 private:
  eng::Vec3 last_{0.f};
  float pressed_ = 0.f;
};

// Keeps a hint at the top edge of a UI element (a button it points at), and
// out of sight while that element is hidden.
class FollowTarget : public eng::Component {
 public:
  eng::GameObject* target = nullptr;
  // What to hide while the target is away (the hint's pictures).
  eng::GameObject* visual = nullptr;
  // Above the top edge by this much (negative: onto the element), and this
  // share of its width right of its middle.
  float gap = 8.f;
  float along = 0.f;
  void lateUpdate() override;
};

}  // namespace content
