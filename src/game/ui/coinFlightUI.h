#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/tween/Tween.h"

namespace eng {
class GameObject;
}  // namespace eng

// Gold coins that fly from a point of the 3D world (the bike) to a counter's
// coin icon when money comes in, so the player sees where the money goes.
// The coins are a fixed pool of pictures laid out by the scene under this
// component's object; a payout takes the free ones and a busy pool simply
// flies fewer. Each flight runs on the game clock, so a paused game holds the
// coins where they are, and lives only as long as its coin: a scene change
// ends it quietly. The icon pops a little each time a coin lands.
class coinFlightUI : public eng::Component {
 public:
  // Hidden while idle; each lies under a canvas, anchored at one point. Held
  // weakly, like the target, so a coin or an icon gone with its scene is
  // skipped instead of touched.
  std::vector<eng::Ref<eng::GameObject>> coinPool;
  // Where the coins land: the counter's coin icon.
  eng::Ref<eng::GameObject> target;

  static constexpr int kCoinsPerPayout = 5;
  static constexpr float kFlightTime = 0.65f;
  static constexpr float kStagger = 0.06f;
  // Canvas units: how far the coins scatter around the start point, and how
  // far the arc bows away from the straight line at most.
  static constexpr float kStartSpread = 40.f;
  static constexpr float kArcBow = 220.f;
  static constexpr float kLandPopScale = 1.25f;
  static constexpr float kLandPopTime = 0.07f;

  // Sends up to `_coins` coins from the pixel `_worldFrom` shows at. A point
  // behind the camera or not a number, no camera, a missing target or a
  // negative count sends none and warns once; a hidden counter sends none
  // quietly (nobody would see them land). Returns how many took off.
  int Fly(const eng::Vec3& _worldFrom, int _coins);
  // Coins in flight or waiting for their staggered start.
  int BusyCount() const;

 private:
  struct flight {
    eng::Vec2 from, bend, to;
    float delay;
  };
  // Both in screen pixels.
  bool StartPoint(const eng::Vec3& _worldFrom, eng::Vec2& _px);
  bool EndPoint(eng::Vec2& _px);
  bool FreeSlot(size_t _slot) const;
  // The `_order`-th coin of a payout: scattered start, its own arc, its turn to go.
  flight PlanPath(eng::Vec2 _from, eng::Vec2 _to, int _order);
  eng::Vec2 AnchorOffset(const eng::GameObject& _coin) const;
  void Launch(size_t _slot, const flight& _path);
  void WarnOnce(bool& _warned, const char* _text);
  eng::Random spread_{0x5eed};
  std::vector<eng::TweenHandle> flights_;
  eng::Ref<eng::GameObject> restTarget_;
  eng::Vec3 targetRestScale_{1.f};
  bool warnedTarget_ = false;
  bool warnedPoint_ = false;
  bool warnedCount_ = false;
};
