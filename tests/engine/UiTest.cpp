/*
 * Checks the UI layer on a 540 by 960 screen: how canvases scale, where anchored elements land,
 * which element receives the pointer, and how moves in the hierarchy change layout and draw order.
 * The fixture's helpers build a canvas, hang panels under it and play taps into the engine's
 * input. Pointer tests feed input, run a frame, and then read click counters or logged events,
 * while layout tests ask the UI system directly and need no frame. With the canvas's default
 * reference of 1080 by 1920 one canvas unit is half a pixel, and many expected numbers rest on
 * that.
 */
#include <vector>

#include "EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenPoint.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

class UiTest : public EngineTest {
 protected:
  // This is exactly half the default reference in both directions, so the width fit and the height
  // fit agree on 0.5. Another size would shift the pixel positions written into the tests.
  void SetUp() override { engine->setScreenSize({540.f, 960.f}); }
  Canvas& canvas(int order = 0) {
    auto& c = engine->createObject("canvas").addComponent<Canvas>();
    c.sortingOrder = order;
    return c;
  }
  // The anchor is a fraction of the parent's box, and pos is the offset of the panel's pivot from
  // that anchor point, in the parent's units. On a 1080 by 1920 canvas, anchor (0.5, 0.5) with a
  // zero offset puts the pivot at (540, 960).
  GameObject& panel(GameObject& parent, const char* name, Vec2 size, Vec2 anchor, Vec2 pos) {
    GameObject& o = engine->createObject(name, &parent);
    o.addComponent<RectTransform>(size, anchor);
    o.addComponent<Image>();
    o.transform().setLocalPosition({pos.x, pos.y, 0.f});
    return o;
  }
  // Press and release each get a frame of their own, so the UI handles them as two steps. The
  // position is in screen pixels, not canvas units.
  void tap(Vec2 px) {
    engine->input().pointerDown(px);
    frames(1);
    engine->input().pointerUp(px);
    frames(1);
  }
};

TEST_F(UiTest, CanvasScalesItsReferenceResolutionToTheScreen) {
  Canvas& c = canvas();
  EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
  EXPECT_EQ(c.size(), Vec2(1080.f, 1920.f));
  auto p = engine->ui().screenToCanvas(c, {270.f, 480.f});
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, Vec2(540.f, 960.f));
  EXPECT_EQ(engine->ui().canvasToScreen(c, {540.f, 960.f}), Vec2(270.f, 480.f));
  engine->setScreenSize({1080.f, 1080.f});  // wider than the reference: blend of both fits
  // The width fit is 1080/1080 = 1 and the height fit 1080/1920 = 0.5625. Halfway between their
  // logarithms is the square root of their product, 0.75; the width's logarithm is 0 and so drops
  // out of the formula.
  EXPECT_NEAR(c.scaleFactor(), std::exp2(0.5f * std::log2(1080.f / 1920.f)), 1e-5f);
}

TEST_F(UiTest, AnchorsPivotAndScalePlaceElements) {
  Canvas& c = canvas();
  GameObject& bar = panel(c.gameObject(), "bar", {200.f, 100.f}, {1.f, 0.f}, {-150.f, 80.f});
  UiBox b = engine->ui().layout(bar);
  EXPECT_EQ(b.canvasMin(), Vec2(830.f, 30.f));
  EXPECT_EQ(b.canvasMax(), Vec2(1030.f, 130.f));
  GameObject& fill = panel(bar, "fill", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  auto* rt = fill.getComponent<RectTransform>();
  rt->stretch();
  // On a stretched element sizeDelta is added to the parent's size instead of being the size, so
  // -20 makes the fill 180 by 80. The bar's scale of 2, set afterwards, doubles that to 360 by
  // 160, hence 180 and 80 to each side below.
  rt->sizeDelta = {-20.f, -20.f};
  bar.transform().setLocalScale(Vec3(2.f));
  UiBox f = engine->ui().layout(fill);
  EXPECT_EQ(f.canvasMin(), Vec2(930.f - 180.f, 80.f - 80.f));  // scaled around the bar's centre
  EXPECT_EQ(f.canvasMax(), Vec2(930.f + 180.f, 80.f + 80.f));
}

TEST_F(UiTest, TheTopmostTargetGetsThePress) {
  Canvas& back = canvas(0);
  Canvas& front = canvas(5);
  // Around the shared centre (540, 960) this panel spans x from 340 to 740, the one in front from
  // 440 to 640. The ring between them is where the second tap reaches the lower button.
  GameObject& under = panel(back.gameObject(), "under", {400.f, 400.f}, {0.5f, 0.5f}, {0.f, 0.f});
  GameObject& over = panel(front.gameObject(), "over", {200.f, 200.f}, {0.5f, 0.5f}, {0.f, 0.f});
  int underClicks = 0, overClicks = 0;
  auto& bu = under.addComponent<Button>();
  bu.addListener([&] { ++underClicks; });
  auto& bo = over.addComponent<Button>();
  bo.addListener([&] { ++overClicks; });
  GameObject& label = engine->createObject("label", &over);
  label.addComponent<RectTransform>(Vec2(200.f, 200.f));
  label.addComponent<Text>("GO");

  tap({270.f, 480.f});  // the centre: both cover it, the front canvas wins, the label lets it through
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  tap({270.f + 80.f, 480.f});  // canvas x 700: only the big panel
  EXPECT_EQ(underClicks, 1);

  bo.setInteractable(false);
  tap({270.f, 480.f});
  EXPECT_EQ(overClicks, 1);
  EXPECT_LT(over.getComponent<Image>()->drawColor().r, 1.f);  // greyed
  bo.setInteractable(true);

  // Press on one button, release elsewhere: no click.
  engine->input().pointerDown({270.f, 480.f});
  frames(1);
  EXPECT_TRUE(bo.pressed());
  // Pixel (10, 10) is canvas (20, 20), outside both buttons. The button must let go of its pressed
  // state even though the release happens elsewhere, or it would stay stuck down.
  engine->input().pointerMove({10.f, 10.f});
  frames(1);
  engine->input().pointerUp({10.f, 10.f});
  frames(1);
  EXPECT_EQ(overClicks, 1);
  EXPECT_FALSE(bo.pressed());
}

// A button scaled to nothing (still to pop in) is drawn nowhere: a press at
// the very point it shrank to falls through, and a script cannot find it.
TEST_F(UiTest, AButtonScaledToNothingTakesNoPressAndHasNoScreenPoint) {
  Canvas& c = canvas();
  GameObject& under = panel(c.gameObject(), "under", {400.f, 400.f}, {0.5f, 0.5f}, {0.f, 0.f});
  GameObject& pop = panel(c.gameObject(), "pop", {200.f, 100.f}, {0.5f, 0.5f}, {0.f, 0.f});
  int underClicks = 0, popClicks = 0;
  under.addComponent<Button>().addListener([&] { ++underClicks; });
  pop.addComponent<Button>().addListener([&] { ++popClicks; });
  pop.transform().setLocalScale(Vec3(0.f));
  Vec2 at;
  std::string why;
  EXPECT_FALSE(screenPointOf(*engine, "pop", at, &why));
  EXPECT_EQ(why, "'pop' is scaled to nothing");
  tap({270.f, 480.f});  // the exact centre it shrank to
  EXPECT_EQ(popClicks, 0);
  EXPECT_EQ(underClicks, 1);
  // At 0.3 the box is 60 units wide, 30 pixels, and still centred on its pivot. No frame runs
  // between the scale change and the lookup, so the answer has to reflect the transform as it is
  // now.
  pop.transform().setLocalScale(Vec3(0.3f, 1.f, 1.f));  // on its way in: pressable at once
  ASSERT_TRUE(screenPointOf(*engine, "pop", at, &why)) << why;
  EXPECT_EQ(at, Vec2(270.f, 480.f));
  tap(at);
  EXPECT_EQ(popClicks, 1);
}

TEST_F(UiTest, PointerEnterAndExitFollowTheHover) {
  struct Hover : Component, PointerHandler {
    std::vector<std::string> log;
    void onPointerEnter(const PointerEvent&) override { log.push_back("enter"); }
    void onPointerExit(const PointerEvent&) override { log.push_back("exit"); }
    void onPointerDown(const PointerEvent&) override { log.push_back("down"); }
    void onPointerUp(const PointerEvent&) override { log.push_back("up"); }
  };
  Canvas& c = canvas();
  GameObject& p = panel(c.gameObject(), "p", {100.f, 100.f}, {0.f, 0.f}, {100.f, 100.f});
  auto& h = p.addComponent<Hover>();
  engine->input().pointerMove({50.f, 50.f});  // canvas (100,100): inside
  frames(1);
  engine->input().pointerDown({50.f, 50.f});
  frames(1);
  // Canvas (800, 800) is outside the panel, so exit arrives while the pointer is still held down.
  // The release nevertheless goes to the element that took the press, which is why up follows exit
  // in the expected log.
  engine->input().pointerMove({400.f, 400.f});
  frames(1);
  engine->input().pointerUp({400.f, 400.f});
  frames(1);
  EXPECT_EQ(h.log, (std::vector<std::string>{"enter", "down", "exit", "up"}));
  EXPECT_FALSE(engine->ui().pointerOverUi());
}

TEST_F(UiTest, FillAmountIsClamped) {
  Image img;
  img.setFillAmount(1.7f);
  EXPECT_EQ(img.fillAmount(), 1.f);
  img.setFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0.f);
}

namespace {
// Writes down the five pointer events in order of arrival, so a test can compare a whole sequence
// or just ask whether an object was reached.
struct Listener : Component, PointerHandler {
  std::vector<std::string> heard;
  void onPointerEnter(const PointerEvent&) override { heard.push_back("enter"); }
  void onPointerExit(const PointerEvent&) override { heard.push_back("exit"); }
  void onPointerDown(const PointerEvent&) override { heard.push_back("down"); }
  void onPointerUp(const PointerEvent&) override { heard.push_back("up"); }
  void onPointerClick(const PointerEvent&) override { heard.push_back("click"); }
};
}  // namespace

TEST_F(UiTest, EveryHandlerOnTheObjectHearsThePointer) {
  Canvas& c = canvas();
  GameObject& group = panel(c.gameObject(), "group", {400.f, 400.f}, {0.5f, 0.5f}, {0.f, 0.f});
  auto& outer = group.addComponent<Listener>();
  GameObject& go = panel(group, "go", {200.f, 200.f}, {0.5f, 0.5f}, {0.f, 0.f});
  auto& button = go.addComponent<Button>();
  int clicks = 0;
  button.addListener([&] { ++clicks; });
  auto& first = go.addComponent<Listener>();
  auto& second = go.addComponent<Listener>();

  engine->input().pointerMove({270.f, 480.f});
  frames(1);
  engine->input().pointerDown({270.f, 480.f});
  frames(1);
  EXPECT_TRUE(button.pressed());
  engine->input().pointerUp({270.f, 480.f});
  frames(1);
  engine->input().pointerMove({5.f, 5.f});
  frames(1);

  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.pressed());
  const std::vector<std::string> all = {"enter", "down", "up", "click", "exit"};
  EXPECT_EQ(first.heard, all);
  EXPECT_EQ(second.heard, all);
  EXPECT_TRUE(outer.heard.empty());  // the nearest object with handlers takes the events

  // A handler turned off between down and up: it still lets go, but no click.
  first.heard.clear();
  second.heard.clear();
  // The pointer was last at (5, 5), outside the group, and no move is sent before this press. The
  // press itself brings the pointer in, so enter comes before down again.
  engine->input().pointerDown({270.f, 480.f});
  frames(1);
  second.setEnabled(false);
  engine->input().pointerUp({270.f, 480.f});
  frames(1);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(first.heard, (std::vector<std::string>{"enter", "down", "up", "click"}));
  EXPECT_EQ(second.heard, (std::vector<std::string>{"enter", "down", "up"}));
}

TEST_F(UiTest, ScreenPointsAndElementsConvertBetweenSpaces) {
  Canvas& c = canvas();  // 0.5 px per canvas unit on this screen
  GameObject& bar = panel(c.gameObject(), "bar", {200.f, 100.f}, {1.f, 0.f}, {-150.f, 80.f});  // pivot (930, 80)
  GameObject& knob = panel(bar, "knob", {20.f, 20.f}, {0.f, 1.f}, {10.f, -10.f});  // pivot at bar (-90, 40)
  bar.transform().setLocalScale({2.f, 2.f, 1.f});
  UiSystem& ui = engine->ui();
  struct Case {
    const char* what;
    const GameObject* element;
    Vec2 px;
    Vec2 local;
  };
  // Each case is checked in both directions. For the corner, local (-100, -50) doubled by the
  // bar's scale is (-200, -100); added to the pivot (930, 80) that gives (730, -20), and half of
  // it is pixel (365, -10). A point off the screen converts like any other.
  const std::vector<Case> cases = {
      {"bar pivot", &bar, {465.f, 40.f}, {0.f, 0.f}},
      {"bar corner, through its scale", &bar, {365.f, -10.f}, {-100.f, -50.f}},
      {"knob pivot", &knob, {465.f - 90.f, 40.f + 40.f}, {0.f, 0.f}},
      {"beside the knob: 10 px is 20 units, 10 of the knob's", &knob, {465.f - 80.f, 40.f + 40.f}, {10.f, 0.f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto local = ui.screenToLocal(*k.element, k.px);
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, k.local.x, 1e-3f);
    EXPECT_NEAR(local->y, k.local.y, 1e-3f);
    auto back = ui.localToScreen(*k.element, k.local);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, k.px.x, 1e-3f);
    EXPECT_NEAR(back->y, k.px.y, 1e-3f);
  }

  auto knobInBar = ui.positionIn(knob, bar);
  ASSERT_TRUE(knobInBar);
  EXPECT_NEAR(knobInBar->x, -90.f, 1e-3f);
  EXPECT_NEAR(knobInBar->y, 40.f, 1e-3f);
  // Into another canvas with its own scale (1 px per unit): through the screen.
  Canvas& hud = canvas(3);
  // This reference equals the screen size, so the badge's pivot at unit (100, 100) is also pixel
  // (100, 100). The bar's pivot is at pixel (465, 40), and the difference (365, -60) is already in
  // the badge's units.
  hud.referenceResolution = {540.f, 960.f};
  GameObject& badge = panel(hud.gameObject(), "badge", {50.f, 50.f}, {0.f, 0.f}, {100.f, 100.f});
  auto barInBadge = ui.positionIn(bar, badge);
  ASSERT_TRUE(barInBadge);
  EXPECT_NEAR(barInBadge->x, 465.f - 100.f, 1e-3f);
  EXPECT_NEAR(barInBadge->y, 40.f - 100.f, 1e-3f);

  GameObject& loose = engine->createObject("loose");
  EXPECT_FALSE(ui.screenToLocal(loose, {1.f, 1.f}));  // under no canvas
  EXPECT_FALSE(ui.positionIn(bar, loose));
  // The knob's own scale is untouched. A zero in its parent's x scale is enough, since a screen
  // position can no longer be worked back to an x inside the knob.
  bar.transform().setLocalScale({0.f, 1.f, 1.f});
  EXPECT_FALSE(ui.screenToLocal(knob, {1.f, 1.f}));  // squashed to nothing
}

// Each case notes where two opposite corners sit on screen, changes the parent, and compares. Two
// corners pin position and size together. As anchors and pivot must come out unchanged, the
// element's remaining values have to make up for the move.
TEST_F(UiTest, ReparentingKeepsTheElementsPlaceOnScreen) {
  Canvas& c = canvas();
  Canvas& hud = canvas(2);
  hud.referenceResolution = {540.f, 960.f};
  GameObject& left = panel(c.gameObject(), "left", {300.f, 600.f}, {0.f, 0.5f}, {200.f, 0.f});
  GameObject& right = panel(c.gameObject(), "right", {500.f, 400.f}, {1.f, 1.f}, {-300.f, -300.f});
  right.transform().setLocalScale({1.5f, 0.5f, 1.f});
  GameObject& corner = panel(hud.gameObject(), "corner", {100.f, 100.f}, {1.f, 0.f}, {-60.f, 60.f});
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot;
    GameObject* to;
  };
  const std::vector<Case> cases = {
      {"point anchor into a scaled sibling", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, &right},
      {"corner anchor and pivot", {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, &right},
      {"stretched into a scaled sibling", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, &right},
      {"stretched up to the canvas", {0.1f, 0.2f}, {0.9f, 0.4f}, {0.25f, 0.75f}, &c.gameObject()},
      {"into another canvas", {0.f, 0.f}, {1.f, 0.5f}, {0.5f, 0.5f}, &corner},
  };
  UiSystem& ui = engine->ui();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new item starts under left in each round and is destroyed at the end, so no case inherits
    // the offsets or scale left by the move before it.
    GameObject& item = panel(left, "item", {40.f, 30.f}, {0.5f, 0.5f}, {12.f, -7.f});
    auto& rt = *item.getComponent<RectTransform>();
    rt.anchorMin = k.anchorMin;
    rt.anchorMax = k.anchorMax;
    rt.pivot = k.pivot;
    item.transform().setLocalScale({0.8f, 1.2f, 1.f});
    auto lo = ui.localToScreen(item, ui.layout(item).min), hi = ui.localToScreen(item, ui.layout(item).max);
    ASSERT_TRUE(lo && hi);
    EXPECT_TRUE(rt.setParent(k.to));
    EXPECT_EQ(item.parent(), k.to);
    auto lo2 = ui.localToScreen(item, ui.layout(item).min), hi2 = ui.localToScreen(item, ui.layout(item).max);
    ASSERT_TRUE(lo2 && hi2);
    EXPECT_NEAR(lo2->x, lo->x, 1e-2f);
    EXPECT_NEAR(lo2->y, lo->y, 1e-2f);
    EXPECT_NEAR(hi2->x, hi->x, 1e-2f);
    EXPECT_NEAR(hi2->y, hi->y, 1e-2f);
    EXPECT_EQ(rt.anchorMin, k.anchorMin);  // the layout stays anchored the same way
    EXPECT_EQ(rt.pivot, k.pivot);
    engine->destroyImmediate(item);
  }

  // Stretched anchors follow the new parent from then on.
  GameObject& strip = panel(left, "strip", {0.f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f});
  strip.getComponent<RectTransform>()->stretch();
  strip.getComponent<RectTransform>()->setParent(&right);
  // The width is measured in the strip's own units. With anchors from 0 to 1 it takes the full
  // change of its parent's width, so the 100 added to right appears here as 100, not multiplied by
  // right's scale of 1.5.
  float width = ui.layout(strip).max.x - ui.layout(strip).min.x;
  right.getComponent<RectTransform>()->sizeDelta.x += 100.f;
  EXPECT_NEAR(ui.layout(strip).max.x - ui.layout(strip).min.x, width + 100.f, 1e-3f);

  EXPECT_FALSE(ui.reparent(right, &strip));  // under its own descendant
  EXPECT_EQ(strip.parent(), &right);
  EXPECT_EQ(right.parent(), &c.gameObject());
  EXPECT_TRUE(log.contains("own descendant", Log::Level::Warning));

  GameObject& pool = engine->createObject("pool");  // parked off every canvas: local values stay
  Vec3 before = strip.transform().localPosition();
  EXPECT_TRUE(ui.reparent(strip, &pool));
  EXPECT_EQ(strip.transform().localPosition(), before);
}

TEST_F(UiTest, SiblingOrderIsDrawOrder) {
  Canvas& c = canvas();
  GameObject& a = panel(c.gameObject(), "a", {300.f, 300.f}, {0.5f, 0.5f}, {0.f, 0.f});
  GameObject& b = panel(c.gameObject(), "b", {300.f, 300.f}, {0.5f, 0.5f}, {0.f, 0.f});
  GameObject& d = panel(c.gameObject(), "d", {10.f, 10.f}, {0.f, 0.f}, {5.f, 5.f});
  auto& la = a.addComponent<Listener>();
  auto& lb = b.addComponent<Listener>();
  auto order = [&] {
    std::string names;
    for (auto& item : engine->ui().drawList()) names += item.graphic->gameObject().name();
    return names;
  };
  // The logs are emptied first, so the one with entries afterwards belongs to the panel that took
  // the press. The two panels cover the same box, so sibling order alone decides which that is.
  auto topAtCentre = [&] {
    la.heard.clear();
    lb.heard.clear();
    tap({270.f, 480.f});
    tap({5.f, 5.f});  // away, so the next tap enters again
    return !la.heard.empty() ? "a" : !lb.heard.empty() ? "b" : "none";
  };
  EXPECT_EQ(order(), "abd");
  EXPECT_STREQ(topAtCentre(), "b");

  b.setAsFirstSibling();
  EXPECT_EQ(b.siblingIndex(), 0);
  EXPECT_EQ(order(), "bad");
  EXPECT_STREQ(topAtCentre(), "a");

  a.setAsLastSibling();
  EXPECT_EQ(order(), "bda");
  d.setSiblingIndex(0);
  EXPECT_EQ(order(), "dba");
  b.setSiblingIndex(2);
  EXPECT_EQ(order(), "dab");
  EXPECT_STREQ(topAtCentre(), "b");

  // Three children make 0 to 2 the valid range. The 9 is brought back to the last place, so dab
  // becomes dba, with a warning instead of a failure.
  a.setSiblingIndex(9);
  EXPECT_EQ(order(), "dba");
  EXPECT_TRUE(log.contains("outside 0..2", Log::Level::Warning));
  c.gameObject().setSiblingIndex(0);
  EXPECT_TRUE(log.contains("roots keep their creation order", Log::Level::Warning));
}
