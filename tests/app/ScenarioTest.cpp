/*
 * Plays short text scripts against the Sandbox scene and checks what they did through the engine's
 * frame count, its input state and a dump of the scene's objects. Each test hands its script to
 * the runner, which steps the engine through the fixture's callback and reports failure through
 * its return value and an error text. Scripts run one after another in a test share one engine, so
 * a later one goes on from the taps and frames the earlier one left. Times in seconds turn into
 * frame counts at 60 frames a second.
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
    // A fatal failure here keeps the test body from running, so the tests can count on the scene
    // being loaded.
    ASSERT_TRUE(engine->scenes().loadSceneNow("Sandbox"));
  }
  // This initializer dereferences the engine while the fixture is constructed, before SetUp runs,
  // so the base class must have created it by then.
  app::ScenarioRunner runner{*engine, {[this] { engine->frame(1.f / 60.f); }, nullptr}, 1.f / 60.f};
  // Takes a fresh dump on each call, so it must be called after the script whose effect is
  // checked. An object of that name without a text is passed over, and the fallback string makes a
  // comparison fail with a readable value.
  std::string textOf(const std::string& name) {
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
  // 5 frames from the first line and two for each click: 5 + 2 + 2.
  EXPECT_EQ(d["frame"], 9);
  EXPECT_EQ(d["timeScale"], 1.0);
  bool sawFill = false;
  for (auto& o : d["objects"])
    if (o["name"] == "speedFill") sawFill = o["fill"].get<float>() > 0.3f;
  EXPECT_TRUE(sawFill);  // two taps sped the ride up
}

// A bad line stops the script before anything plays; a name that is not shown stops it where it stands.
TEST_F(ScenarioTest, BadLinesStopWithTheirLineNumber) {
  std::string err;
  const uint64_t f0 = engine->time().frameCount();
  EXPECT_FALSE(runner.runText("frames 20\nclick tapButton\nfly away\n", "s", &err));
  EXPECT_EQ(err, "s:3: unknown command 'fly'");
  EXPECT_EQ(engine->time().frameCount(), f0);
  EXPECT_EQ(textOf("counter"), "TAPS 0");

  EXPECT_FALSE(runner.runText("click tapButton\n\nclick nothingHere\nclick tapButton\n", "s", &err));
  EXPECT_EQ(err.substr(0, 43), "s:3: no active object named 'nothingHere'");
  EXPECT_EQ(textOf("counter"), "TAPS 1");
}

// await plays frames until the object shows, and stops the script when it does not in time.
TEST_F(ScenarioTest, AwaitGoesOnOnceTheObjectShowsAndStopsWhenItNeverDoes) {
  GameObject* button = engine->findObject("tapButton");
  ASSERT_NE(button, nullptr);
  button->setActive(false);
  struct Shower : Component {
    GameObject* target = nullptr;
    int frames = 0;
    void update() override {
      if (++frames == 40) target->setActive(true);
    }
  };
  engine->findObject("counterPanel")->addComponent<Shower>().target = button;
  std::string err;
  const uint64_t f0 = engine->time().frameCount();
  ASSERT_TRUE(runner.runText("await tapButton 2\nclick tapButton\n", "s", &err)) << err;
  // The button shows on the 40th update and the click takes two more frames. The 2 s limit is 120
  // frames, well beyond that.
  EXPECT_NEAR(static_cast<double>(engine->time().frameCount() - f0), 42.0, 2.0);
  EXPECT_EQ(textOf("counter"), "TAPS 1");

  EXPECT_FALSE(runner.runText("frames 1\nawait nothingHere 0.5\n", "s", &err));
  EXPECT_EQ(err, "s:2: 'nothingHere' was not shown within 0.5 s");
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
  // No line lifts finger 2, so it is still down after quit, at the place it was moved to.
  ASSERT_EQ(engine->input().touchCount(), 1);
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
  auto& probe = panel->addComponent<Probe>();
  std::string err;
  ASSERT_TRUE(runner.runText("drag counterPanel tapButton 0.25\n", "s", &err)) << err;
  ASSERT_EQ(probe.downs.size(), 1u);
  ASSERT_EQ(probe.ups.size(), 1u);  // the release goes to what was pressed
  GameObject* button = engine->findObject("tapButton");
  // The layout gives the centre in canvas units, while the probe records screen positions, so it
  // is converted before the two are compared.
  Vec2 target = engine->ui().canvasToScreen(*engine->ui().canvasOf(*button), engine->ui().layout(*button).canvasCenter());
  EXPECT_NEAR(glm::length(probe.ups[0] - target), 0.f, 1e-3f);  // released over the button
  EXPECT_EQ(textOf("counter"), "TAPS 0");                        // which a drag onto it does not press

  // A world object: the press lands on its projection.
  ASSERT_TRUE(runner.runText("click bike\n", "s", &err)) << err;
  Vec2 p = engine->input().pointerPosition();
  EXPECT_GT(p.x, 0.f);
  EXPECT_LT(p.x, engine->screenSize().x);
  EXPECT_GT(p.y, 0.f);
  EXPECT_LT(p.y, engine->screenSize().y);
}
