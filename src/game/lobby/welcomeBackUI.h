#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Roles.h"
#include "game/ui/modalInputHold.h"
#include "game/core/updateOrder.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng
class eventManager;
class gameplaySettingsSO;
class inputManager;
class levelManager;
class playerManager;

// Money earned while away: a player back after a while (a cold start, or the
// app brought back to the front in the lobby) is offered what the lobby pays
// at its resting rate over the time away, up to a cap, on a card with the time
// and the amount. COLLECT pays it; x2 asks for a rewarded ad and pays twice as
// much if the reward is granted, the plain amount otherwise. The money goes
// through the player manager like any other, in the one write that moves the
// last-seen stamp on, so a game ended at any moment pays it once: until it is
// taken the saves keep the stamp it is counted from, and it is offered again.
//
// Time comes from the platform's wall clock. A stamp in the future (a clock
// set back) or none in a save from an earlier version pays nothing, with one
// warning; a jump of years pays the cap.
class welcomeBackUI : public eng::Component, public iBaseGameElement {
 public:
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eventManager* em = nullptr;
  levelManager* lm = nullptr;
  inputManager* im = nullptr;

  eng::GameObject* panelRoot = nullptr;  // the dimmer and the card, hidden until offered
  eng::GameObject* cardObj = nullptr;    // pops in
  eng::Text* awayText = nullptr;
  eng::Text* amountText = nullptr;
  eng::Text* x2AmountText = nullptr;
  eng::Button* collectButton = nullptr;
  eng::Button* x2Button = nullptr;

  // What the card offers while it shows.
  int64_t awaySeconds = 0;
  int32_t amount = 0;

  static constexpr float kPopTime = 0.3f;
  static constexpr const char* kAdPlacement = "welcome_back_x2";

  void injectFields(Injector& in) override;
  void start() override;
  int updateOrder() const override { return gameOrder::panels; }
  void update() override;

  bool shown() const { return shown_; }
  // Offers the resting income over `_seconds` away (capped), counted from
  // the last-seen `_since`; nothing when it comes to no money.
  void Offer(int64_t _seconds, int64_t _since);
  void PressCollect();
  void PressX2();
  // "1 h 05 min", "12 min", "45 s".
  static std::string FormatAway(int64_t _seconds);

 private:
  void CheckColdStart();
  void WatchFocus();
  void Pay(int32_t _money);
  void Hide();

  bool shown_ = false;
  bool adPending_ = false;
  bool hadFocus_ = true;
  int64_t focusLostAt_ = 0;
  modalInputHold inputHold_;
};
