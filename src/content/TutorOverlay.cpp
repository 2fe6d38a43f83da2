// The tutorial overlay's hints, laid out on the UI canvas.
#include "content/TutorOverlay.h"

#include <string>

#include "content/Shapes.h"
#include "content/TutorHand.h"
#include "content/UiWidgets.h"
#include "engine/core/GameObject.h"
#include "game/ui/tutorPanelUI.h"

namespace content {

using namespace eng;

namespace {

constexpr float kHandHeight = 210.f;
const Color kCaptionBack(0.05f, 0.07f, 0.15f, 0.62f);

// A hint covers the screen; its pieces sit at fractions of it, so taller
// phones keep them over the same part of the 3D view.
GameObject& hintRoot(Engine& e, GameObject& overlay, const std::string& name) {
  GameObject& root = uiFill(e, overlay, name);
  root.setActive(false);
  return root;
}

GameObject& spot(Engine& e, GameObject& root, const std::string& name, Vec2 screenFraction) {
  return uiGroup(e, root, name, {10.f, 10.f}, screenFraction, Vec2(0.f));
}

void caption(Engine& e, GameObject& root, FadeWith* fade, const std::string& text, Vec2 screenFraction) {
  const float width = 90.f + 34.f * static_cast<float>(text.size());
  GameObject& at = spot(e, root, "caption", screenFraction);
  Image& back = decor(e, at, "captionBack", {width, 96.f}, {0.5f, 0.5f}, Vec2(0.f), kCaptionBack, "rounded");
  Text& t = label(e, back.gameObject(), "captionText", {width, 96.f}, {0.5f, 0.5f}, {0.f, 2.f}, text, 56.f);
  if (!fade) return;
  fade->follow(back);
  fade->follow(t);
}

// A hand tapping at its parent's origin, with the ripple under the fingertip.
TutorHand tappingHand(Engine& e, GameObject& parent, const std::string& name, float phase, Vec2 pressTowards) {
  Image& ripple = decor(e, parent, name + "Ripple", {150.f, 150.f}, {0.5f, 0.5f}, Vec2(0.f), palette::white, "ring");
  ripple.setAlpha(0.f);
  TutorHand hand = buildTutorHand(e, parent, name, kHandHeight);
  auto& tap = parent.addComponent<TapMotion>();
  tap.hand = hand.root;
  tap.ripple = &ripple;
  tap.fade = hand.root->getComponent<FadeWith>();
  tap.phase = phase;
  tap.press = pressTowards;
  return hand;
}

void singleHand(Engine& e, GameObject& overlay, tutorPanelUI& tutor) {
  // Over the road beside the bike, where a tap rides faster: clear of the
  // bike, the dial on the right and the garage below.
  GameObject& root = hintRoot(e, overlay, "singleHandTutor");
  TutorHand hand = tappingHand(e, spot(e, root, "tapSpot", {0.25f, 0.6f}), "singleHand", 0.f, {0.f, -18.f});
  caption(e, root, hand.root->getComponent<FadeWith>(), "TAP TO SPEED UP", {0.5f, 0.815f});
  tutor.singleHandTutor = &root;
  tutor.singleHandImage = hand.master;
}

void multyHand(Engine& e, GameObject& overlay, tutorPanelUI& tutor) {
  GameObject& root = hintRoot(e, overlay, "multyHandTutor");
  // Two hands taking turns on either side of the bike: tap as fast as you can.
  const float xs[2] = {0.22f, 0.78f};
  for (int i = 0; i < 2; ++i) {
    GameObject& at = spot(e, root, "tapSpot" + std::to_string(i), {xs[i], 0.44f});
    TutorHand hand = tappingHand(e, at, "multyHand", 0.5f * static_cast<float>(i), {0.f, -18.f});
    at.getComponent<TapMotion>()->period = 0.5f;
    tutor.multyHandImage.push_back(hand.master);
    if (i == 0) caption(e, root, hand.root->getComponent<FadeWith>(), "TAP FAST!", {0.5f, 0.3f});
  }
  tutor.multyHandTutor = &root;
}

void raceSwipe(Engine& e, GameObject& overlay, tutorPanelUI& tutor) {
  GameObject& root = hintRoot(e, overlay, "raceSwipeTutor");
  GameObject& at = spot(e, root, "swipeSpot", {0.5f, 0.34f});
  const float reach = 220.f;
  decor(e, at, "track", {reach * 2.f + 120.f, 30.f}, {0.5f, 0.5f}, Vec2(0.f), Color(1.f, 1.f, 1.f, 0.4f), "rounded");
  for (float side : {-1.f, 1.f})
    label(e, at, "arrowHead", {80.f, 110.f}, {0.5f, 0.5f}, {side * (reach + 110.f), 6.f}, side < 0.f ? "<" : ">", 110.f,
          palette::white);
  TutorHand hand = buildTutorHand(e, at, "swipeHand", kHandHeight);
  auto& swipe = at.addComponent<SwipeMotion>();
  swipe.hand = hand.root;
  swipe.reach = reach;
  caption(e, root, nullptr, "SWIPE TO STEER", {0.5f, 0.2f});
  tutor.raceSwipeTutor = &root;
}

// A hand pointing down at a button, tapping it, wherever the button is laid out.
GameObject& buttonPointer(Engine& e, GameObject& overlay, const std::string& name, GameObject* target) {
  GameObject& root = uiGroup(e, overlay, name, {10.f, 10.f}, {0.5f, 0.5f}, Vec2(0.f));
  GameObject& visual = uiGroup(e, root, "visual", {10.f, 10.f}, {0.5f, 0.5f}, Vec2(0.f));
  TutorHand hand = tappingHand(e, visual, name + "Hand", 0.f, {0.f, -26.f});
  hand.root->transform().setLocalScale(Vec3(1.f, -1.f, 1.f));
  auto& follow = root.addComponent<FollowTarget>();
  follow.target = target;
  follow.visual = &visual;
  // The fingertip rests on the button's top edge, right of its caption's middle so the caption still reads.
  follow.gap = -14.f;
  follow.along = 0.3f;
  root.setActive(false);
  return root;
}

void worldHand(Engine& e, GameObject& overlay, tutorPanelUI& tutor) {
  GameObject& holder = uiFill(e, overlay, "worldCanvasObj");
  TutorHand hand = buildTutorHand(e, holder, "worldHand", kHandHeight);
  hand.root->addComponent<DragPress>();
  hand.master->setAlpha(0.f);
  tutor.worldCanvasObj = &holder;
  tutor.worldHand = hand.root;
  tutor.worldHandImage = hand.master;
  // In over the part, held across, out over the target.
  tutor.alphaCurve =
      Curve({{0.f, 0.f, 0.f, 10.f}, {0.1f, 1.f, 0.f, 0.f}, {0.85f, 1.f, 0.f, 0.f}, {1.f, 0.f, -6.f, 0.f}});
  holder.setActive(false);
}

}  // namespace

void buildTutorOverlay(Engine& e, tutorPanelUI& tutor, const ButtonPanelLayout& buttons) {
  GameObject& overlay = tutor.gameObject();
  worldHand(e, overlay, tutor);
  singleHand(e, overlay, tutor);
  multyHand(e, overlay, tutor);
  raceSwipe(e, overlay, tutor);
  tutor.spawnButtonTutor = &buttonPointer(e, overlay, "spawnButtonTutor",
                                          buttons.spawnButton ? &buttons.spawnButton->gameObject() : nullptr);
  tutor.raceButtonTutor =
      &buttonPointer(e, overlay, "raceButtonTutor", buttons.raceButton ? &buttons.raceButton->gameObject() : nullptr);
}

}  // namespace content
