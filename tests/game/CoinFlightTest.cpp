/*
 * Sends pooled coins from a point in the world to an icon on the canvas and checks where they
 * start and land, that they return to the pool, and what happens when something they need is
 * missing or goes away. The first fixture builds its own little scene; a test calls Fly, steps
 * frames and compares places in screen pixels, the one space that bike, coins and icon share.
 * Warnings are counted alongside, because a busy pool must stay quiet while a broken setup must
 * speak up once. The last fixture sends a payout through the UI manager of the booted game scene.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/hero/heroView.h"
#include "game/ui/coinFlightUI.h"

namespace {

// Canvas units a coin may start away from the bike's pixel, in pixels once
// the canvas is scaled to the screen (both axes at once).
float startSlackPx(const eng::Canvas& c) { return coinFlightUI::kStartSpread * c.scaleFactor() * 1.5f; }

float distance(eng::Vec2 a, eng::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Frames of 1/60 s until every coin of a payout has landed, with room to spare.
constexpr int kWholeFlightFrames = 70;

// A screen canvas with a camera looking at the bike's stand-in, a money icon
// at the top left and a layer of coins over the canvas.
class CoinFlight : public EngineTest {
 public:  // the table rows below reach in
  using EngineTest::engine;
  using EngineTest::frames;

  // Also called by fresh() for a new engine, so each pointer has to be assigned here and none may
  // keep its old value.
  void SetUp() override {
    eng::GameObject& camObj = engine->createObject("camera");
    camObj.transform().setPosition({0.f, 2.f, -10.f});
    cam = &camObj.addComponent<eng::Camera>();
    bike = &engine->createObject("bike");
    bike->transform().setPosition({1.f, 0.f, 5.f});
    eng::GameObject& canvasObj = engine->createObject("canvas");
    canvas = &canvasObj.addComponent<eng::Canvas>();
    // Hangs from the middle of the top edge, 160 units to the left and 200 down, well away from
    // the bike's pixel.
    icon = &box(canvasObj, "moneyCoin", {0.5f, 1.f}, {-160.f, -200.f});
    eng::GameObject& layer = engine->createObject("coinFlight", &canvasObj);
    layer.addComponent<eng::RectTransform>().stretch();
    flight = &layer.addComponent<coinFlightUI>();
    for (int i = 0; i < kPool; ++i) {
      // Anchored at a corner, so a coin placed as if anchored at the centre would miss.
      eng::GameObject& coin = box(layer, "coin" + std::to_string(i), {0.f, 0.f}, eng::Vec2(0.f));
      // Pool coins wait hidden. Fly shows the ones it takes, and landing hides them again.
      coin.setActive(false);
      flight->coinPool.emplace_back(coin);
    }
    flight->target = icon;
    frames(1);
  }

  // A new world for the next case of a table.
  void fresh() {
    // The new engine is built before the old one is destroyed. From then until SetUp has run, the
    // fixture's pointers lead to objects that are gone.
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    // Cleared after the swap, so messages from the old engine's end do not count towards the next
    // case.
    log.clearCaptured();
    SetUp();
  }
  eng::GameObject& box(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos) {
    eng::GameObject& o = engine->createObject(name, &parent);
    o.addComponent<eng::RectTransform>(eng::Vec2(80.f), anchor);
    o.transform().setLocalPosition({pos.x, pos.y, 0.f});
    o.addComponent<eng::Image>().raycastTarget = false;
    return o;
  }
  eng::Vec2 screenOf(const eng::GameObject& o) const {
    // An object without a screen place gives (-1, -1), a point outside the screen that does not
    // pass for a real one.
    return engine->ui().localToScreen(o, eng::Vec2(0.f)).value_or(eng::Vec2(-1.f));
  }
  eng::Vec2 bikePixel() const { return eng::Vec2(cam->worldToScreenPoint(bike->transform().position())); }
  eng::GameObject& coin(int i) const { return *flight->coinPool[static_cast<size_t>(i)]; }
  int fly(int coins) { return flight->Fly(bike->transform().position(), coins); }
  int warnings() const {
    int n = 0;
    for (const auto& line : log.captured())
      if (line.level == eng::Log::Level::Warning) ++n;
    return n;
  }

  static constexpr int kPool = 4;
  eng::Camera* cam = nullptr;
  eng::GameObject* bike = nullptr;
  eng::Canvas* canvas = nullptr;
  eng::GameObject* icon = nullptr;
  coinFlightUI* flight = nullptr;
};

TEST_F(CoinFlight, CoinsLeaveFromTheBikesPixelLandOnTheIconAndGoBackToThePool) {
  ASSERT_EQ(fly(3), 3);
  const eng::Vec2 from = bikePixel(), to = screenOf(*icon);
  // If start and goal were close together, a coin already sitting at the icon would pass the start
  // check below.
  ASSERT_GT(distance(from, to), 200.f) << "the fixture keeps the two apart";
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(coin(i).activeSelf()) << i;
    EXPECT_LT(distance(screenOf(coin(i)), from), startSlackPx(*canvas)) << i;
  }
  EXPECT_FALSE(coin(3).activeSelf()) << "only the coins asked for fly";
  // Three frames are 0.05 s, enough for the first coin to show but less than the delay of the
  // third.
  frames(3);
  EXPECT_GT(coin(0).transform().localScale().x, 0.f) << "the first coin has popped out";
  EXPECT_FLOAT_EQ(coin(2).transform().localScale().x, 0.f) << "the third waits for its staggered start";
  frames(20);
  const float halfway = distance(screenOf(coin(0)), to);
  EXPECT_LT(halfway, distance(from, to)) << "on its way";
  EXPECT_GT(halfway, 10.f) << "not there yet";
  frames(kWholeFlightFrames);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(coin(i).activeSelf()) << "hidden once landed: " << i;
    EXPECT_LT(distance(screenOf(coin(i)), to), 1.f) << "its last place is the icon: " << i;
  }
  EXPECT_EQ(flight->BusyCount(), 0);
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.f) << "the icon's landing pop ends at its own size";
  // Asking for the full pool proves that the landed coins and the unused one can be taken again.
  EXPECT_EQ(fly(kPool), kPool) << "every coin is free again";
  EXPECT_EQ(warnings(), 0);
}

TEST_F(CoinFlight, TheIconPopsAsTheCoinsLand) {
  fly(1);
  float biggest = 0.f;
  for (int f = 0; f < kWholeFlightFrames; ++f) {
    frames(1);
    // The pop is short and over by the end, so the largest size is collected frame by frame.
    biggest = std::max(biggest, icon->transform().localScale().x);
  }
  EXPECT_GT(biggest, 1.1f);
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.f);
}

TEST_F(CoinFlight, PayoutsBeyondThePoolFlyFewerCoinsQuietly) {
  EXPECT_EQ(fly(3), 3);
  // The pool holds four coins and three are in the air, so a request for three is met in part and
  // the return value says how many left.
  EXPECT_EQ(fly(3), 1) << "one coin left";
  EXPECT_EQ(fly(3), 0) << "none left";
  EXPECT_EQ(flight->BusyCount(), kPool);
  EXPECT_EQ(warnings(), 0) << "a busy pool is normal play, not a fault";
  frames(kWholeFlightFrames);
  EXPECT_EQ(fly(2), 2);
}

TEST_F(CoinFlight, APausedGameHoldsTheCoinsWhereTheyAre) {
  fly(2);
  frames(10);
  const eng::Vec2 held = screenOf(coin(0));
  engine->time().setTimeScale(0.f);
  // Long enough for a whole flight at normal speed, so a coin that ignored the time scale would
  // have landed by now.
  frames(kWholeFlightFrames);
  EXPECT_EQ(screenOf(coin(0)), held);
  EXPECT_TRUE(coin(0).activeSelf());
  engine->time().setTimeScale(1.f);
  frames(kWholeFlightFrames);
  EXPECT_FALSE(coin(0).activeSelf());
}

// Whatever goes mid-flight (a scene change takes all of it, in any order),
// the coins that are left finish or vanish without a crash or a warning.
TEST_F(CoinFlight, ThingsDestroyedMidFlightEndItQuietly) {
  struct goneRow {
    const char* what;
    // A function and not a pointer, because fresh() replaces the objects for each row and the
    // choice has to be made afterwards.
    std::function<eng::GameObject*(CoinFlight&)> pick;
    bool coinsLand;
  };
  const goneRow rows[] = {
      {"the icon", [](CoinFlight& t) { return t.icon; }, true},
      {"the bike", [](CoinFlight& t) { return t.bike; }, true},
      {"a coin", [](CoinFlight& t) { return &t.coin(1); }, true},
      {"the coin layer", [](CoinFlight& t) { return &t.flight->gameObject(); }, false},
      {"the canvas", [](CoinFlight& t) { return &t.canvas->gameObject(); }, false},
  };
  for (const goneRow& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ASSERT_EQ(fly(3), 3);
    // A quarter of a second in, the coins have left and none has finished.
    frames(15);
    // A Ref turns empty when its object is destroyed, so it can still be asked after the layer is
    // gone, which a plain pointer could not. Coin 0 is never the one picked; the "a coin" row
    // takes coin 1.
    eng::Ref<eng::GameObject> first(coin(0));
    engine->destroy(*r.pick(*this));
    frames(kWholeFlightFrames);
    if (r.coinsLand) {
      ASSERT_TRUE(first);
      EXPECT_FALSE(first->activeSelf()) << "it landed and hid";
      // Asked in this branch alone, since in the other one the flight component was destroyed
      // together with the layer.
      EXPECT_EQ(flight->BusyCount(), 0);
    } else {
      EXPECT_FALSE(first) << "it went with its layer";
    }
    EXPECT_EQ(warnings(), 0);
  }
}

TEST_F(CoinFlight, APayoutNobodyCanSeeFliesNoCoinsAndSaysSoOnce) {
  // Comparisons with NaN are false, so a test such as "is it behind the camera" would let this
  // position through.
  const float nan = std::nanf("");
  struct badRow {
    const char* what;
    std::function<void(CoinFlight&)> spoil;  // runs once, before the two payouts
    eng::Vec3 from;
    int coins;
    // Zero coins and a hidden counter are ordinary situations, so they fly nothing and say
    // nothing.
    const char* warning;  // nullptr: nothing to warn about
  };
  const auto asIs = [](CoinFlight&) {};
  const eng::Vec3 onRoad(1.f, 0.f, 5.f);
  const badRow rows[] = {
      {"behind the camera", asIs, {0.f, 0.f, -20.f}, 3, "no camera shows"},
      {"not a number", asIs, {nan, 0.f, 5.f}, 3, "no camera shows"},
      {"no camera", [](CoinFlight& t) { t.engine->destroy(t.cam->gameObject()); }, onRoad, 3, "no camera shows"},
      {"a negative count", asIs, onRoad, -2, "negative number of coins"},
      {"no coins", asIs, onRoad, 0, nullptr},
      {"no target", [](CoinFlight& t) { t.flight->target = nullptr; }, onRoad, 3, "no target icon"},
      {"a target gone", [](CoinFlight& t) { t.engine->destroy(*t.icon); }, onRoad, 3, "no target icon"},
      {"a hidden counter", [](CoinFlight& t) { t.icon->setActive(false); }, onRoad, 3, nullptr},
  };
  for (const badRow& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    r.spoil(*this);
    frames(1);
    EXPECT_EQ(flight->Fly(r.from, r.coins), 0);
    // The second payout repeats the first, to show that the warning is not given twice.
    EXPECT_EQ(flight->Fly(r.from, r.coins), 0);
    EXPECT_EQ(flight->BusyCount(), 0);
    EXPECT_FALSE(coin(0).activeSelf());
    EXPECT_EQ(warnings(), r.warning ? 1 : 0) << "once, not on every payout";
    if (r.warning) {
      EXPECT_TRUE(log.contains(r.warning, eng::Log::Level::Warning));
    }
  }
}

// The lobby's payout goes through the UI manager, which sends the coins from
// the lobby hero when it has one.
class CoinFlightPayout : public GameSceneTest {
 public:
  void bootWithCoins() {
    boot();
    eng::GameObject& canvas = *um->fpsObj->parent();
    eng::GameObject& layer = engine->createObject("coinFlight", &canvas);
    layer.addComponent<eng::RectTransform>().stretch();
    flight = &layer.addComponent<coinFlightUI>();
    // Two more coins than a payout takes, so the busy count checked later comes from
    // kCoinsPerPayout and not from the pool running out.
    for (int i = 0; i < coinFlightUI::kCoinsPerPayout + 2; ++i) {
      eng::GameObject& c = engine->createObject("coin", &layer);
      c.addComponent<eng::RectTransform>(eng::Vec2(60.f));
      c.setActive(false);
      flight->coinPool.emplace_back(c);
    }
    eng::GameObject& icon = engine->createObject("icon", &canvas);
    icon.addComponent<eng::RectTransform>(eng::Vec2(60.f), eng::Vec2(0.5f, 1.f));
    flight->target = icon;
    // The layer is added after the boot, so the UI manager has to be given it by hand.
    um->coinFlight = flight;
  }
  heroView& placeHero() {
    eng::GameObject& obj = engine->createObject("hero", &lobby->gameObject());
    obj.transform().setPosition({0.f, 0.f, 8.f});
    lobby->myHeroSystem->myHero = &obj.addComponent<heroView>();
    return *lobby->myHeroSystem->myHero;
  }
  coinFlightUI* flight = nullptr;
};

TEST_F(CoinFlightPayout, ALobbyPayoutSendsCoinsFromTheHeroWhenThereIsOne) {
  bootWithCoins();
  lobby->myHeroSystem->myHero = nullptr;
  // Each payout uses a different amount, so its entry in the recorded calls cannot be mistaken for
  // an earlier one.
  um->IncreaseLobbyMoney(50, 10);
  EXPECT_EQ(flight->BusyCount(), 0) << "no hero, no coins";
  EXPECT_TRUE(calls.has("lobbyMoney.IncreaseMoney(50,10)")) << "the counter still counts";
  placeHero();
  um->IncreaseLobbyMoney(60, 10);
  // The first payout sent nothing, so the count is exactly that of one payout.
  EXPECT_EQ(flight->BusyCount(), coinFlightUI::kCoinsPerPayout);
  um->coinFlight = nullptr;
  um->IncreaseLobbyMoney(70, 10);
  EXPECT_TRUE(calls.has("lobbyMoney.IncreaseMoney(70,10)")) << "a scene without coins still pays";
}

}  // namespace
