// The real lobby in windows of every shape: the portrait layout holds (bars
// round a wider window, a taller screen spreads the UI and opens the view),
// and presses reach what is drawn under them through the same box.
#include <algorithm>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "engine/fx/Camera.h"
#include "engine/input/FramedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/merge/mergeSystem.h"
#include "game/ui/settingsPanelUI.h"

using namespace eng;

namespace {

struct ScreenRect {
  Vec2 min{0.f}, max{0.f};
  bool inside(Vec2 screen) const {
    return min.x >= -0.5f && min.y >= -0.5f && max.x <= screen.x + 0.5f && max.y <= screen.y + 0.5f;
  }
};

}  // namespace

class ScreenShape : public GameScenario {
 protected:
  void bootIn(Vec2 window) {
    engine->setScreenSize(window);
    preset(raceOpenSave());
    loadGame();
    frames(60);  // past the opening fade
  }
  ScreenRect uiRect(const std::string& name) {
    GameObject* o = engine->findObject(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    UiSystem& ui = engine->ui();
    Canvas* c = ui.canvasOf(*o);
    const UiBox box = ui.layout(*o);
    return {ui.canvasToScreen(*c, box.canvasMin()), ui.canvasToScreen(*c, box.canvasMax())};
  }
  // Where the 3D desk's cells are drawn, from corner to corner.
  ScreenRect deskRect() {
    const auto desks = engine->findComponents<mergeSystem>();
    EXPECT_EQ(desks.size(), 1u);
    ScreenRect r{Vec2(1e9f), Vec2(-1e9f)};
    if (desks.empty()) return r;
    const mergeSystem& desk = *desks.front();
    const Camera& cam = *Camera::main(*engine);
    const float half = desk.cellStep * 0.5f;
    for (int c = 0; c < desk.Columns(); ++c)
      for (int row = 0; row < desk.Rows(); ++row)
        for (Vec2 corner : {Vec2(-half), Vec2(half)}) {
          // A cell's centre is (step x column, step x row) in the container.
          const Vec3 local = Vec3(Vec2(c, row) * desk.cellStep + corner, 0.f);
          const Vec3 p = cam.worldToScreenPoint(desk.cellContainer->transformPoint(local));
          r.min = glm::min(r.min, Vec2(p));
          r.max = glm::max(r.max, Vec2(p));
        }
    return r;
  }
};

TEST_F(ScreenShape, EveryWindowShapeKeepsThePortraitLayoutWithNothingOverlapping) {
  struct shape {
    const char* what;
    Vec2 window;
    bool bars;
  };
  const shape shapes[] = {{"9:16, as laid out", {1080.f, 1920.f}, false},
                          {"a landscape window", {1920.f, 1080.f}, true},
                          {"a 3:4 tablet", {1536.f, 2048.f}, true},
                          {"a 19.5:9 phone", {1080.f, 2340.f}, false}};
  float deskShare = 0.f;  // of the screen's width, at 9:16
  for (const shape& s : shapes) {
    SCOPED_TRACE(s.what);
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    engine = std::make_unique<Engine>(platform, log, 42);
    bootIn(s.window);
    const Vec2 screen = engine->screenSize();
    const float aspect = screen.x / screen.y;
    EXPECT_LE(aspect, 9.f / 16.f + 1e-3f) << "never wider than the layout";
    EXPECT_EQ(engine->screenFrame().size != s.window, s.bars);
    const ScreenRect desk = deskRect();
    EXPECT_TRUE(desk.inside(screen));
    const float share = (desk.max.x - desk.min.x) / screen.x;
    if (deskShare == 0.f) deskShare = share;
    EXPECT_NEAR(share, deskShare, 0.01f) << "the desk keeps its width on every shape";
    for (const char* name : {"incomeButton", "spawnButton", "raceButton", "settingsButton", "moneyText"}) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(uiRect(name).inside(screen));
    }
    // Bottom up: the buttons, then the desk, then the speed dial beside the bike.
    EXPECT_GT(desk.min.y, uiRect("incomeButton").max.y);
    EXPECT_GT(uiRect("dial").min.y, desk.max.y);
    EXPECT_GT(uiRect("moneyText").min.y, uiRect("dial").max.y);
  }
}

TEST_F(ScreenShape, InAWideWindowAPressReachesWhatIsDrawnUnderItAndTheBarsTakeNone) {
  bootIn({1920.f, 1080.f});
  const ScreenFrame& frame = engine->screenFrame();
  ASSERT_GT(frame.origin.x, 0.f);
  auto* settings = engine->findComponents<settingsPanelUI>().front();
  const ScreenRect gear = uiRect("settingsButton");
  const Vec2 gearInWindow = frame.toWindow((gear.min + gear.max) * 0.5f);
  FramedInput window(engine->input(), frame);
  // Level with the gear, out on the left bar.
  const Vec2 onTheBar{frame.origin.x * 0.5f, gearInWindow.y};
  window.pointerDown(onTheBar);
  frames(1);
  window.pointerUp(onTheBar);
  frames(10);
  EXPECT_FALSE(settings->isOpen()) << "a press on a bar";
  window.pointerDown(gearInWindow);
  frames(1);
  window.pointerUp(gearInWindow);
  frames(10);
  EXPECT_TRUE(settings->isOpen()) << "the gear, where the window shows it";
}
