#include "content/LobbyPanelSetup.h"

#include <memory>
#include <string>

#include "content/BikeIcons.h"
#include "content/UiWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/fx/Material.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/merge/unlockPageUI.h"
#include "game/ui/coinFlightUI.h"
#include "game/ui/uiManager.h"

namespace content {

using namespace eng;

namespace {

// Grey and flat (no lip): a button that cannot be used looks pressed into the rail.
const uiSprite kGreyButton{"rounded", Color(0.78f, 0.8f, 0.86f, 1.f)};
// How much brighter a blinking button gets at the top of its beat.
constexpr float kBlinkGain = 1.2f;
constexpr float kBlinkHalfBeat = 0.55f;

std::shared_ptr<Material> blinkMaterial(Engine& e) {
  auto m = std::make_shared<Material>("blinkUI", Color(1.f));
  e.tweens().color(m, "_Color", Color(kBlinkGain, kBlinkGain, kBlinkGain, 1.f), kBlinkHalfBeat)
      .setLoops(-1, LoopType::Yoyo)
      .setEase(Ease::InOutSine);
  return m;
}

// The spawn hint's beat: the button swells and settles, over and over.
void addAttentionClip(Button& spawn) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = buttonPanelUI::kAttentionClip;
  clip->length = 0.8f;
  clip->loop = true;
  const Vec3 rest(1.f), big(1.12f, 1.12f, 1.f);
  clip->key("", 0.f, nullptr, nullptr, &rest).key("", 0.25f, nullptr, nullptr, &big);
  clip->key("", 0.5f, nullptr, nullptr, &rest).key("", 0.8f, nullptr, nullptr, &rest);
  spawn.gameObject().addComponent<ClipPlayer>().addClip(clip);
}

void setUpButtons(Engine& e, const ButtonPanelLayout& l, buttonPanelUI& p) {
  p.incomeButtonImage = l.incomeButtonImage;
  p.incomeButton = l.incomeButton;
  p.incomePriceText = l.incomePriceText;
  p.spawnButtonImage = l.spawnButtonImage;
  p.spawnButton = l.spawnButton;
  p.spawnPriceText = l.spawnPriceText;
  p.raceButton = l.raceButton;
  p.buttonRail = l.rail;
  p.deskButton = l.deskButton;
  p.deskButtonImage = l.deskButtonImage;
  p.deskText = l.deskText;
  p.blinkUIMaterial = blinkMaterial(e);
  p.defaultUIMaterial = std::make_shared<Material>("defaultUI", Color(1.f));
  p.greyButtonSprite = kGreyButton;
  p.blueButtonSprite = {"button", uiColor::income};
  p.yellowButtonSprite = {"button", uiColor::spawn};
  p.greyExpandSprite = kGreyButton;
  p.yellowExpandSprite = {"button", uiColor::desk};
  addAttentionClip(*l.spawnButton);
}

void setUpMoney(const MoneyPanelLayout& l, moneyPanelUI& m) {
  m.moneyText = l.moneyText;
  m.moneyParent = l.moneyParent;
  m.fillImage = l.fillImage;
  m.textPool = l.textPool;
}

// --- Unlock pages ---

// Page pieces the clips move, by their path below the page.
constexpr const char* kDim = "pageDim";
constexpr const char* kCard = "card";
constexpr const char* kHint = "tapHint";
constexpr float kDimAlpha = 0.72f;
constexpr const char* kHapticEvent = "Haptic";

std::shared_ptr<AnimationClip> clip(const std::string& name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  return c;
}

void scaleKey(AnimationClip& c, const std::string& path, float t, float s) {
  const Vec3 v(s, s, 1.f);
  c.key(path, t, nullptr, nullptr, &v);
}

// The card drops in with a bounce over a darkening screen; the hint to tap
// comes up only when the page starts listening.
std::shared_ptr<AnimationClip> openClip(const std::string& hero) {
  auto c = clip("open", unlockPageUI::kDeafTime + 0.2f, false);
  c->keyAlpha(kDim, 0.f, 0.f).keyAlpha(kDim, 0.3f, kDimAlpha);
  scaleKey(*c, kCard, 0.f, 0.3f);
  scaleKey(*c, kCard, 0.3f, 1.08f);
  scaleKey(*c, kCard, 0.45f, 0.97f);
  scaleKey(*c, kCard, 0.6f, 1.f);
  scaleKey(*c, hero, 0.f, 0.f);
  scaleKey(*c, hero, 0.45f, 0.f);
  scaleKey(*c, hero, 0.7f, 1.15f);
  scaleKey(*c, hero, 0.85f, 1.f);
  c->keyAlpha(kHint, 0.f, 0.f).keyAlpha(kHint, unlockPageUI::kDeafTime - 0.1f, 0.f);
  c->keyAlpha(kHint, unlockPageUI::kDeafTime + 0.1f, 1.f);
  // Two beats the hand feels: the card landing and the prize popping out.
  c->events.push_back({0.3f, kHapticEvent});
  c->events.push_back({0.7f, kHapticEvent});
  return c;
}

// While waiting for the tap: the prize breathes and the hint blinks.
std::shared_ptr<AnimationClip> shownClip(const std::string& hero) {
  auto c = clip("shown", 1.2f, true);
  scaleKey(*c, hero, 0.f, 1.f);
  scaleKey(*c, hero, 0.6f, 1.06f);
  scaleKey(*c, hero, 1.2f, 1.f);
  c->keyAlpha(kHint, 0.f, 1.f).keyAlpha(kHint, 0.6f, 0.35f).keyAlpha(kHint, 1.2f, 1.f);
  c->keyAlpha(kDim, 0.f, kDimAlpha);
  scaleKey(*c, kCard, 0.f, 1.f);
  return c;
}

// The card swells a little and shrinks away as the screen clears.
std::shared_ptr<AnimationClip> closeClip() {
  auto c = clip("close", 0.5f, false);
  c->keyAlpha(kHint, 0.f, 1.f).keyAlpha(kHint, 0.1f, 0.f);
  scaleKey(*c, kCard, 0.f, 1.f);
  scaleKey(*c, kCard, 0.12f, 1.08f);
  scaleKey(*c, kCard, 0.45f, 0.f);
  c->keyAlpha(kDim, 0.f, kDimAlpha).keyAlpha(kDim, 0.5f, 0.f);
  c->events.push_back({0.f, kHapticEvent});
  return c;
}

// "animInt" 1 opens from wherever the page was left, 2 closes it.
Animator& pageAnimator(GameObject& page, unlockPageUI& ui, const std::string& hero) {
  auto& a = page.addComponent<Animator>();
  // The closed pose first, so the page never flashes fully drawn before its opening starts.
  auto idle = clip("idle", 0.1f, false);
  idle->keyAlpha(kDim, 0.f, 0.f).keyAlpha(kHint, 0.f, 0.f);
  scaleKey(*idle, kCard, 0.f, 0.f);
  a.addState("idle", idle);
  a.addState("open", openClip(hero), 1.f, "shown");
  a.addState("shown", shownClip(hero));
  a.addState("close", closeClip());
  for (const char* from : {"idle", "close"}) a.addTransition(from, "open", "animInt", unlockPageUI::kAnimOpen);
  for (const char* from : {"open", "shown"}) a.addTransition(from, "close", "animInt", unlockPageUI::kAnimClose);
  Ref<unlockPageUI> target(ui);
  a.bindEvent(kHapticEvent, [target] {
    if (target) target->Haptic();
  });
  return a;
}

// The page's prize (the flag, the bike) as a path below the page.
std::string prizePath(const GameObject& page, const GameObject& prize) {
  std::string path = prize.name();
  for (const GameObject* o = prize.parent(); o && o != &page; o = o->parent()) path = o->name() + "/" + path;
  return path;
}

void setUpRacePage(const PageLayout& l, raceAvailablePageUI& page) {
  GameObject* flag = l.root->find("card/flag");
  page.myAnim = &pageAnimator(*l.root, page, flag ? prizePath(*l.root, *flag) : std::string(kCard));
}

void setUpBikePage(Engine& e, const PageLayout& l, bikeAvailablePageUI& page, const gameplaySettingsSO& gs) {
  page.bikeImage = l.bikeImage;
  page.multText = l.multText;
  const float width = l.bikeImage->gameObject().getComponent<RectTransform>()->sizeDelta.x;
  buildBikeIcons(e, l.bikeImage->gameObject(), gs, width * 0.92f);
  page.myAnim = &pageAnimator(*l.root, page, prizePath(*l.root, l.bikeImage->gameObject()));
}

// --- Coins flying to the counter ---

constexpr int kFlyingCoins = 8;
constexpr float kFlyingCoinSize = 76.f;

// Over the panels, so a coin is never lost behind the counter it lands on,
// and under the tutorial hand, the pages and the fades.
void setUpCoinFlight(Engine& e, const GameUi& ui, uiManager& um) {
  GameObject& layer = uiFill(e, *ui.canvas, "coinFlight");
  layer.setSiblingIndex(ui.tutorPanel->siblingIndex());
  auto& flight = layer.addComponent<coinFlightUI>();
  for (int i = 0; i < kFlyingCoins; ++i) {
    GameObject& coin = coinIcon(e, layer, "flyingCoin" + std::to_string(i), kFlyingCoinSize, Vec2(0.f));
    coin.setActive(false);
    flight.coinPool.emplace_back(coin);
  }
  flight.target = ui.moneyLobby.moneyParent->find("moneyCoin");
  if (!flight.target) e.log().warning("lobby money panel has no 'moneyCoin' icon; payouts fly no coins");
  um.coinFlight = &flight;
}

}  // namespace

void setUpLobbyPanels(Engine& e, const GameUi& ui, uiManager& um, const gameplaySettingsSO& gs) {
  setUpButtons(e, ui.buttons, *um.buttonsPanel);
  setUpMoney(ui.moneyLobby, *um.moneyPanelLobby);
  setUpMoney(ui.moneyRace, *um.moneyPanelRace);
  setUpRacePage(ui.raceAvailablePage, *um.raceAvailablePage);
  setUpBikePage(e, ui.bikeAvailablePage, *um.bikeAvailablePage, gs);
  setUpCoinFlight(e, ui, um);
}

}  // namespace content
