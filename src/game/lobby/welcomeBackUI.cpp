/*
 * Offers the player money for time spent away, on a card with a plain and a doubled payout. The
 * time is counted from the save's last-seen stamp at start, or from the moment focus was lost when
 * the game comes back to the front; both paths end in Offer, which asks the lobby for its resting
 * earnings. While shown_ is set, input is held and no second offer opens. Pay books the money and
 * Hide clears the state for the next return.
 */
#include "game/lobby/welcomeBackUI.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/merge/priceFormat.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/money.h"
#include "game/progress/playerManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/inputManager.h"

void welcomeBackUI::injectFields(Injector& in) {
  in(pm);
  in(gs);
  in(em);
  in(lm);
  in(im);
}

void welcomeBackUI::start() {
  if (panelRoot) panelRoot->setActive(false);
  // Taken as the baseline, so the first update does not mistake the starting state for a change of
  // focus.
  hadFocus_ = engine().hasFocus();
  CheckColdStart();
}

void welcomeBackUI::update() {
  inputHold_.update(engine(), im);
  WatchFocus();
}

void welcomeBackUI::CheckColdStart() {
  const int64_t stamp = pm->seenTimeAtLoad();
  const int64_t now = engine().platform().wallClockSeconds();
  eng::Log& log = engine().log();
  if (stamp <= 0) {
    // A first start has nothing to count from; a save from before the stamp
    // was kept has played, and says so once.
    if (pm->startedLevelsCount() > 0)
      log.warning("TIME AWAY UNKNOWN: THE SAVE KEEPS NO LAST-SEEN TIME; NOTHING IS PAID THIS TIME");
    return;
  }
  if (stamp > now) {
    log.warning("TIME AWAY UNKNOWN: THE SAVE WAS LAST SEEN " + std::to_string(stamp - now) +
                " S IN THE FUTURE (THE CLOCK WENT BACK); NOTHING IS PAID");
    return;
  }
  // A scene booted again within this run (after a race) is not a return.
  if (stamp >= engine().startedAtWallClock()) return;
  Offer(now - stamp, stamp);
}

void welcomeBackUI::WatchFocus() {
  const bool focus = engine().hasFocus();
  if (focus == hadFocus_) return;
  hadFocus_ = focus;
  const int64_t now = engine().platform().wallClockSeconds();
  if (!focus) {
    // Saved as it goes to the back, so a game ended there counts from here.
    focusLostAt_ = now;
    // With the card open the save is left to Pay, which writes the money and the stamp together.
    if (!shown_) pm->SaveValues();
    return;
  }
  // Only the lobby pays for a return: a race was paused and carries on.
  if (shown_ || !lm || lm->myState != levelManager::State::inLobby) return;
  if (now < focusLostAt_) {
    engine().log().warning("TIME AWAY UNKNOWN: THE CLOCK WENT BACK WHILE THE GAME WAS AWAY; NOTHING IS PAID");
    return;
  }
  Offer(now - focusLostAt_, focusLostAt_);
}

void welcomeBackUI::Offer(int64_t _seconds, int64_t _since) {
  if (shown_ || _seconds < gs->awayEarningsMinSeconds) return;
  // The cap limits the pay, not the time shown: with a cap of 7200, an absence of 10000 s pays for
  // 7200 but reads "2 h 46 min".
  const int64_t paid = std::min<int64_t>(_seconds, gs->awayEarningsCapSeconds);
  const lobbySystem* lobby = lm ? lm->myLobby : nullptr;
  const int32_t offered = lobby ? lobby->RestingEarnings(paid) : 0;
  if (offered <= 0) return;
  awaySeconds = _seconds;
  amount = offered;
  shown_ = true;
  // This hold and the input hold below are paired with the releases in Pay and Hide, so a shown
  // card has to be closed through Pay.
  pm->HoldSeenTime(_since);
  inputHold_.hold(im);
  if (awayText) awayText->text = FormatAway(_seconds);
  if (amountText) amountText->text = formatReward(amount);
  // The same sum as in PressX2, so the label matches what a rewarded ad pays.
  if (x2AmountText) x2AmountText->text = formatReward(money::add(amount, amount));
  if (collectButton) collectButton->setInteractable(true);
  if (x2Button) x2Button->setInteractable(true);
  if (panelRoot) panelRoot->setActive(true);
  if (cardObj) {
    cardObj->transform().setLocalScale(eng::Vec3(0.85f));
    // The unscaled clock lets the card pop in even while game time is slowed or stopped.
    engine().tweens().scale(*cardObj, eng::Vec3(1.f), kPopTime).setEase(eng::Ease::OutBack).setClock(
        eng::TweenClock::Unscaled);
  }
  engine().log().info("WELCOME BACK: " + std::to_string(_seconds) + " s away, " + std::to_string(amount) +
                      " offered");
}

void welcomeBackUI::PressCollect() {
  if (!shown_ || adPending_) return;
  Pay(amount);
}

void welcomeBackUI::PressX2() {
  if (!shown_ || adPending_) return;
  AnalyticsManager* ads = AnalyticsManager::Instance;
  if (!ads) {
    engine().log().warning("welcomeBackUI: no ad service is running; the plain amount is paid");
    Pay(amount);
    return;
  }
  // Set before the ad is asked for, so it holds even if the callback runs at once. Until the
  // callback clears it, neither button can pay.
  adPending_ = true;
  if (collectButton) collectButton->setInteractable(false);
  if (x2Button) x2Button->setInteractable(false);
  // The ad may outlast this card, so the callback holds a reference it can test rather than a bare
  // this. An ad without a reward still pays the plain amount.
  eng::Ref<welcomeBackUI> self(this);
  ads->ShowRewardedAds(kAdPlacement, [self](bool rewarded) {
    welcomeBackUI* card = self.get();
    if (!card) return;
    card->adPending_ = false;
    card->Pay(rewarded ? money::add(card->amount, card->amount) : card->amount);
  });
}

void welcomeBackUI::Pay(int32_t _money) {
  // Hide clears shown_, so one offer cannot be paid twice.
  if (!shown_) return;
  // The money and the stamp moved on to now: one write.
  pm->SaveOnce([&] {
    pm->ReleaseSeenTime();
    em->InvokeEvent(EventTypes::MONEY_CHANGE, _money);
  });
  engine().log().info("WELCOME BACK PAID " + std::to_string(_money));
  Hide();
}

void welcomeBackUI::Hide() {
  shown_ = false;
  awaySeconds = 0;
  amount = 0;
  // Stopped first, so a pop still running does not go on scaling the hidden card.
  if (cardObj) engine().tweens().killTweensOf(cardObj);
  if (panelRoot) panelRoot->setActive(false);
  inputHold_.release(engine(), im);
}

std::string welcomeBackUI::FormatAway(int64_t _seconds) {
  // Negative times read as "0 s" and parts are cut, not rounded: 3725 gives "1 h 02 min", 125
  // gives "2 min" and 59 gives "59 s".
  const int64_t s = std::max<int64_t>(0, _seconds);
  char text[64];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(s / 3600),
                  static_cast<long long>(s % 3600 / 60));
  else if (s >= 60)
    std::snprintf(text, sizeof text, "%lld min", static_cast<long long>(s / 60));
  else
    std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(s));
  return text;
}
