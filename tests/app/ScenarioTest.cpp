/*
 * Plays short text scripts through a ScenarioRunner on the loaded Sandbox scene and checks what
 * they leave behind: the JSON state dump, the error text, the engine's frame count and its input
 * state. The content is registered before the scene is loaded, because the scene is asked for by
 * name. Script time passes only as the runner calls back into engine->frame, so every wait or
 * click can be counted in frames.
 */
#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "content/Content.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

class ScenarioTest : public EngineTest {
 protected:
  void SetUp() override {
    content::registerAll(*engine);
    ASSERT_TRUE(engine->scenes().loadSceneNow("Sandbox"));
  }
  // The last argument must match the step inside the callback, or waits would come out wrong: 0.5
  // s at 1/60 s a frame is 30 frames. The runner binds *engine while the fixture is being
  // constructed, before SetUp runs.
  app::ScenarioRunner runner{*engine, {[this] { engine->frame(1.f / 60.f); }, nullptr}, 1.f / 60.f};
  std::string textOf(const std::string& name) {
    // Takes a fresh dump on every call, so the text is that of the last frame played.
    Json d = app::dumpState(*engine);
    for (auto& o : d["objects"])
      if (o["name"] == name && o.contains("text")) return o["text"];
    return "<missing>";
  }
};

TEST_F(ScenarioTest, ClickingTheButtonByNameShowsInTheDump) {
  std::string err;
  ASSERT_TRUE(runner.runText("frames 5\nclick tapButton\n# a comment line\nclick tapButton  # and a trailing one\n",
                             "s", &err))
      << err;
  EXPECT_EQ(textOf("counter"), "TAPS 2");
  Json d = app::dumpState(*engine);
  EXPECT_EQ(d["scene"], "Sandbox");
  // Five frames for the first line and two for each click; comments take none.
  EXPECT_EQ(d["frame"], 9);
  EXPECT_EQ(d["timeScale"], 1.0);
  // Stays false when the dump has no speedFill at all, so a missing bar fails too.
  bool sawFill = false;
  for (auto& o : d["objects"])
    if (o["name"] == "speedFill") sawFill = o["fill"].get<float>() > 0.3f;
  EXPECT_TRUE(sawFill);  // two taps sped the ride up
}

TEST_F(ScenarioTest, BadLinesStopWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* error;
  };
  for (Case c : {Case{"frames 2\nfly away\n", "s:2: unknown command 'fly'"},
                 Case{"tap 10\n", "s:1: usage: tap X Y"},
                 Case{"frames -3\n", "s:1: '-3' is not a frame count"},
                 Case{"\n\nclick nothingHere\n", "s:3: no active object named 'nothingHere'"},
                 Case{"wait soon\n", "s:1: 'soon' is not a number of seconds"},
                 Case{"finger wave 1\n", "s:1: unknown finger action 'wave'"},
                 Case{"finger up\n", "s:1: usage: finger down|move ID X Y, finger up|cancel ID"}}) {
    std::string err;
    EXPECT_FALSE(runner.runText(c.script, "s", &err)) << c.script;
    // Compares only the expected length, so a message may go on after it; a shorter message still
    // fails.
    EXPECT_EQ(err.substr(0, std::string(c.error).size()), c.error) << c.script;
  }
}

TEST_F(ScenarioTest, PointerFingersKeysWaitAndQuit) {
  std::string err;
  uint64_t f0 = engine->time().frameCount();
  ASSERT_TRUE(runner.runText("wait 0.5\nfinger down 2 100 200\nfinger move 2 150 200\nkey space\nquit\nframes 100\n",
                             "s", &err))
      << err;
  EXPECT_TRUE(runner.quitRequested());
  // 30 frames of waiting, one per finger line and one for the key; nothing after quit.
  EXPECT_EQ(engine->time().frameCount() - f0, 33u);
  ASSERT_EQ(engine->input().touchCount(), 1);
  // The move shifted the finger already down instead of adding a second one, and nothing lifted
  // it.
  EXPECT_EQ(engine->input().touches()[0].position, Vec2(150.f, 200.f));
}

TEST_F(ScenarioTest, DragsAndWorldClicksPressWhereTheObjectsAre) {
  struct Probe : Component, PointerHandler {
    std::vector<Vec2> downs, ups;
    void onPointerDown(const PointerEvent& e) override { downs.push_back(e.screenPosition); }
    void onPointerUp(const PointerEvent& e) override { ups.push_back(e.screenPosition); }
  };
  GameObject* panel = engine->findObject("counterPanel");
  ASSERT_NE(panel, nullptr);
  // Sits on the object where the drag starts, so it records both the press and the release.
  auto& probe = panel->addComponent<Probe>();
  std::string err;
  ASSERT_TRUE(runner.runText("drag counterPanel tapButton 0.25\n", "s", &err)) << err;
  ASSERT_EQ(probe.downs.size(), 1u);
  ASSERT_EQ(probe.ups.size(), 1u);  // the release goes to what was pressed
  GameObject* button = engine->findObject("tapButton");
  Vec2 target = engine->ui().canvasToScreen(*engine->ui().canvasOf(*button), engine->ui().layout(*button).canvasCenter());
  EXPECT_NEAR(glm::length(probe.ups[0] - target), 0.f, 1e-3f);  // released over the button
  EXPECT_EQ(textOf("counter"), "TAPS 0");                        // which a drag onto it does not press

  // A world object: the press lands on its projection.
  ASSERT_TRUE(runner.runText("click bike\n", "s", &err)) << err;
  // The pointer stays where the click left it, which tells where the bike was projected.
  Vec2 p = engine->input().pointerPosition();
  EXPECT_GT(p.x, 0.f);
  EXPECT_LT(p.x, engine->screenSize().x);
  EXPECT_GT(p.y, 0.f);
  EXPECT_LT(p.y, engine->screenSize().y);
}
