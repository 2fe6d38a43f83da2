#pragma once
#include <any>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/core/Component.h"
#include "game/core/Payloads.h"
#include "game/core/Roles.h"
#include "game/core/updateOrder.h"

namespace eng {
class Engine;
class Mixer;
}  // namespace eng
class eventManager;
class levelManager;

// The scene's sound: effects for the hub's events, the engine that follows
// the bike's speed in the lobby and the race, and the music of the mode,
// crossfaded at every switch. The settings screen turns sound and music on
// and off through the mixer's switches; focus loss pauses the mixer in the
// engine itself.
class soundManager : public eng::Component, public iBaseGameElement {
 public:
  eventManager* em = nullptr;
  levelManager* lm = nullptr;

  static constexpr float kMusicFade = 1.2f;
  static constexpr float kWinFanfareDelay = 0.5f;

  void injectFields(Injector& in) override;
  void start() override;
  int updateOrder() const override { return gameOrder::sound; }
  void update() override;
  void onDestroy() override;

  // Engine pitch, gain and idle-to-rev blend for a speed against its cap.
  struct engineTone {
    float pitch, gain, blend;
  };
  static engineTone ToneFor(float _speed, float _cap);
  // The speed the engine tone follows and its cap: the lobby road's, the
  // spline race hero's or the physics bike's; false when there is none.
  bool SpeedNow(float& _speed, float& _cap) const;

 private:
  void UpdateListeners(bool _value);
  void UpdateMusic();
  void UpdateEngine();
  void warnPayload(const char* _what);

  void OnClick(const std::any&);
  void OnSpawn(const std::any&);
  void OnMoney(const std::any& _data);
  void OnCells(const std::any& _data);
  void OnFit(const std::any&);
  void OnUnlock(const std::any&);
  void OnWin(const std::any& _data);

  std::vector<doubleInt> cells_;
  bool haveCells_ = false;
  bool subscribed_ = false;
  bool warnedPayload_ = false;
};
