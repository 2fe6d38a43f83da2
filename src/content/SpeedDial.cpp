// The speedometer's moving parts: the beaded needle, the gauge colours and
// the needle's shiver during a race.
#include "content/SpeedDial.h"

#include <cmath>
#include <memory>

#include "content/Shapes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/ui/speedomentrUI.h"

namespace content {

using namespace eng;

namespace {

// A few degrees either way, faster than the eye can follow: the engine pulls at full race speed.
std::shared_ptr<AnimationClip> needleShiver() {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = speedomentrUI::kArrowRaceClip;
  clip->length = 0.3f;
  clip->loop = true;
  const float keys[][2] = {{0.f, 0.f}, {0.05f, 2.5f}, {0.1f, -1.5f}, {0.16f, 3.f}, {0.22f, -2.f}, {0.3f, 0.f}};
  for (const auto& [t, degrees] : keys) {
    const Vec3 euler(0.f, 0.f, degrees);
    clip->key("shiver", t, nullptr, &euler, nullptr);
  }
  return clip;
}

// The turn about Z of a rotation that only turns about Z, read from the
// quaternion itself: Euler angles of a half turn may come back as other
// angles that mean the same rotation.
float turnAboutZ(const Transform& t) {
  const Quat q = t.localRotation();
  return glm::degrees(2.f * std::atan2(q.z, q.w));
}

}  // namespace

Vec2 DialNeedle::Direction(float degrees) {
  // 0 points left; growing angles turn clockwise on screen, over the top.
  const float radians = glm::radians(180.f - degrees);
  return Vec2(std::cos(radians), std::sin(radians));
}

void DialNeedle::lateUpdate() {
  if (!arrow) return;
  float degrees = turnAboutZ(arrow->transform());
  if (shiver) degrees += turnAboutZ(shiver->transform());
  const Vec2 dir = Direction(degrees);
  for (size_t i = 0; i < beads.size() && i < radii.size(); ++i) {
    Transform& t = beads[i]->transform();
    t.setLocalPosition(Vec3(dir * radii[i], t.localPosition().z));
  }
}

void setUpSpeedPanel(const SpeedPanelLayout& layout, speedomentrUI& panel) {
  panel.nitroText = layout.nitroText;
  panel.nitroName = layout.nitroName;
  panel.nitroFillImage = layout.nitroFillImage;
  panel.nitroParent = layout.nitroParent;
  panel.speedText = layout.speedText;
  panel.arrow = layout.arrow;
  panel.partFillImages = layout.partFillImages;
  panel.nitroNormalColor = palette::nitro;
  // Red and a darker red: empty, and not to be tapped for a moment.
  panel.nitroRechargeColor1 = palette::danger;
  panel.nitroRechargeColor2 = Color(0.45f, 0.1f, 0.12f, 1.f);
  panel.flickerTime = 0.15f;
  if (layout.arrow) {
    auto& anim = layout.arrow->addComponent<ClipPlayer>();
    anim.addClip(needleShiver());
    panel.arrowAnim = &anim;
  }
}

}  // namespace content
