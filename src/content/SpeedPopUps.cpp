#include "content/SpeedPopUps.h"

#include <string>

#include "content/Shapes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/speedPopUpView.h"

namespace content {

using namespace eng;

namespace {

// World units: three units in front of the camera, through the lobby's view
// widened at speed, the label reads about as tall as a level pill's number,
// a quick word over the bike rather than a banner.
const Vec2 kLabelSize(1.1f, 0.32f);
constexpr float kFontSize = 0.2f;
const Color kOutline(0.04f, 0.16f, 0.3f, 1.f);

speedPopUpView& speedPopUp(Engine& e, GameObject& parent, const std::string& name) {
  GameObject& o = e.createObject(name, &parent);
  auto& canvas = o.addComponent<Canvas>();
  canvas.mode = CanvasMode::WorldSpace;
  canvas.worldSize = kLabelSize;
  GameObject& label = e.createObject("speedText", &o);
  label.addComponent<RectTransform>(kLabelSize);
  auto& text = label.addComponent<Text>("", kFontSize, palette::nitro);
  text.outline = true;
  text.outlineColor = kOutline;
  auto& view = o.addComponent<speedPopUpView>();
  view.myText = &text;
  o.setActive(false);
  return view;
}

}  // namespace

std::vector<speedPopUpView*> buildSpeedPopUpPool(Engine& e, GameObject& parent, int count) {
  std::vector<speedPopUpView*> pool;
  for (int i = 0; i < count; ++i) pool.push_back(&speedPopUp(e, parent, "speedPopUp" + std::to_string(i)));
  return pool;
}

}  // namespace content
