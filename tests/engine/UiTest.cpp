#include <vector>

#include "EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

class UiTest : public EngineTest {
 protected:
  void SetUp() override { engine->setScreenSize({540.f, 960.f}); }
  Canvas& canvas(int order = 0) {
    auto& c = engine->createObject("canvas").addComponent<Canvas>();
    c.sortingOrder = order;
    return c;
  }
  GameObject& panel(GameObject& parent, const char* name, Vec2 size, Vec2 anchor, Vec2 pos) {
    GameObject& o = engine->createObject(name, &parent);
    o.addComponent<RectTransform>(size, anchor);
    o.addComponent<Image>();
    o.transform().setLocalPosition({pos.x, pos.y, 0.f});
    return o;
  }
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
  rt->sizeDelta = {-20.f, -20.f};
  bar.transform().setLocalScale(Vec3(2.f));
  UiBox f = engine->ui().layout(fill);
  EXPECT_EQ(f.canvasMin(), Vec2(930.f - 180.f, 80.f - 80.f));  // scaled around the bar's centre
  EXPECT_EQ(f.canvasMax(), Vec2(930.f + 180.f, 80.f + 80.f));
}

TEST_F(UiTest, TheTopmostTargetGetsThePress) {
  Canvas& back = canvas(0);
  Canvas& front = canvas(5);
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
  engine->input().pointerMove({10.f, 10.f});
  frames(1);
  engine->input().pointerUp({10.f, 10.f});
  frames(1);
  EXPECT_EQ(overClicks, 1);
  EXPECT_FALSE(bo.pressed());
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
