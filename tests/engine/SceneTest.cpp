/*
 * Pins down the order in which the engine wakes, updates and destroys objects, and what outlives a
 * scene load. Most tests build a few objects through the fixture's engine, step it with frames(),
 * and compare what happened with an exact expected list. Journal supplies that list for component
 * callbacks: each instance appends to a vector owned by the test, so several components can share
 * one timeline. The later tests register scenes as builder functions and check objects, tweens,
 * delayed calls and handoff values on both sides of a load.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/tween/TweenManager.h"

using namespace eng;

namespace {
// Writes every callback it gets into a shared journal.
struct Journal : Component {
  // The tag is put straight in front of the callback's name, so callers include their own
  // separator: 'helmet.' gives 'helmet.awake'.
  explicit Journal(std::vector<std::string>* out, std::string tag = "") : out(out), tag(std::move(tag)) {}
  std::vector<std::string>* out;
  std::string tag;
  int value = 0;
  // Starts at -1, unlike value's 0, so a component that never woke can be told from one that woke
  // before value was set.
  int valueAtAwake = -1;
  void note(const char* what) { out->push_back(tag + what); }
  void awake() override {
    valueAtAwake = value;
    note("awake");
  }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};
}  // namespace

class SceneTest : public EngineTest {};

TEST_F(SceneTest, LifecycleRunsInOrder) {
  std::vector<std::string> j;
  GameObject& o = engine->createObject("o");
  o.addComponent<Journal>(&j);
  // awake and onEnable run inside addComponent, with no frame needed; start waits for the first
  // frame.
  EXPECT_EQ(j, (std::vector<std::string>{"awake", "enable"}));
  frames(2);
  EXPECT_EQ(j, (std::vector<std::string>{"awake", "enable", "start", "update", "late", "update", "late"}));
  j.clear();
  // The frame spent inactive adds nothing to the journal. Switching back on gives only 'enable',
  // since awake and start run once in a component's life.
  o.setActive(false);
  frames(1);
  o.setActive(true);
  engine->destroy(o);
  EXPECT_EQ(engine->findObject("o"), &o);  // destruction waits for the end of the frame
  frames(1);
  // The object still gets its update and late update in the frame after destroy() was called;
  // disable and destroy come after them.
  EXPECT_EQ(j, (std::vector<std::string>{"disable", "enable", "update", "late", "disable", "destroy"}));
  EXPECT_EQ(engine->findObject("o"), nullptr);
}

TEST_F(SceneTest, InactiveObjectsWakeOnFirstActivation) {
  std::vector<std::string> j;
  GameObject& parent = engine->createObject("parent");
  parent.setActive(false);
  GameObject& child = engine->createObject("child", &parent);
  child.addComponent<Journal>(&j);
  frames(1);
  EXPECT_TRUE(j.empty());
  // The child's own flag stays true; only the parent keeps it inactive. Awake depends on the whole
  // chain, so it has not run yet.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  // Switching on the parent wakes the child within the call, before any frame runs.
  parent.setActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"awake", "enable"}));
}

TEST_F(SceneTest, TemplatesWakeAfterTheBuilderSetsThemUp) {
  std::vector<std::string> j;
  // The builder runs on each instantiate, and callbacks are held back until it returns. Outside a
  // template, addComponent on an active object would call awake at once and see value still 0.
  engine->templates().add("rider", [&](Engine& e) -> GameObject& {
    GameObject& root = e.createObject("rider");
    auto& c = root.addComponent<Journal>(&j);
    c.value = 7;  // set after addComponent, as a designer's field would be
    e.createObject("helmet", &root).addComponent<Journal>(&j, "helmet.");
    return root;
  });
  GameObject& holder = engine->createObject("holder");
  holder.transform().setPosition({10.f, 0.f, 0.f});
  GameObject* r = engine->instantiate("rider", &holder);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->parent(), &holder);
  EXPECT_EQ(r->getComponent<Journal>()->valueAtAwake, 7);
  // The root's local position is zero, so under a holder at x = 10 its world x is 10.
  EXPECT_EQ(r->transform().position().x, 10.f);  // keeps the template's local placement
  // The root gets both awake and enable before the child gets either.
  EXPECT_EQ(j, (std::vector<std::string>{"awake", "enable", "helmet.awake", "helmet.enable"}));
  GameObject* r2 = engine->instantiate("rider");
  ASSERT_NE(r2, nullptr);
  EXPECT_NE(r2, r);  // a fresh tree every time
  // An unknown name gives null and an error in the log that names it.
  EXPECT_EQ(engine->instantiate("no-such-template"), nullptr);
  EXPECT_TRUE(log.contains("no-such-template", Log::Level::Error));
}

TEST_F(SceneTest, ReparentKeepsWorldOrLocalPlacement) {
  GameObject& a = engine->createObject("a");
  a.transform().setPosition({5.f, 0.f, 0.f});
  a.transform().setLocalEulerAngles({0.f, 90.f, 0.f});
  a.transform().setLocalScale(Vec3(2.f));
  GameObject& b = engine->createObject("b");
  b.transform().setPosition({1.f, 2.f, 3.f});

  // With true the world placement is kept and the local values are recomputed: under a parent
  // scaled 2, b's local scale must become 0.5 for its world scale to stay 1.
  b.setParent(&a, true);
  EXPECT_NEAR(glm::length(b.transform().position() - Vec3(1, 2, 3)), 0.f, 1e-4f);
  EXPECT_NEAR(b.transform().lossyScale().x, 1.f, 1e-5f);
  b.setParent(nullptr, true);
  b.transform().setLocalPosition({1.f, 0.f, 0.f});
  // With false the local values are kept, so b jumps in the world to wherever they place it under
  // a.
  b.setParent(&a, false);
  EXPECT_EQ(b.transform().localPosition(), Vec3(1.f, 0.f, 0.f));
  // Local +X of a parent yawed 90 and scaled 2 lies at world -Z * 2 from it.
  EXPECT_NEAR(glm::length(b.transform().position() - Vec3(5.f, 0.f, -2.f)), 0.f, 1e-4f);
  // Either call would close a loop in the parent chain. Both leave the existing parents as they
  // were.
  b.setParent(&b);  // refused
  a.setParent(&b);  // refused: b is a's child
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(a.parent(), nullptr);
}

// World values are kept between reads: every change up the chain, and a move
// to another parent, must show in the next read of every object below it.
TEST_F(SceneTest, WorldValuesFollowEveryChangeAboveThem) {
  GameObject& root = engine->createObject("root");
  GameObject& mid = engine->createObject("mid", &root);
  GameObject& leaf = engine->createObject("leaf", &mid);
  GameObject& other = engine->createObject("other");
  mid.transform().setLocalPosition({0.f, 1.f, 0.f});
  leaf.transform().setLocalPosition({1.f, 0.f, 0.f});
  other.transform().setPosition({0.f, 0.f, 10.f});
  auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; };
  struct step {
    const char* what;
    std::function<void()> change;
    Vec3 leafAt;
  };
  // The changes add up, so the order of rows matters. The leaf starts at (0,1,0) + (1,0,0); mid's
  // yaw turns its +X offset to -Z, giving (5,1,-1) with the root at x = 5; scaling the root by 2
  // doubles everything below it, giving (5,2,-2). Under other, mid keeps its local values:
  // (0,0,10) + (0,1,0) + (0,0,-1) = (0,1,9).
  const step steps[] = {
      {"as built", [] {}, {1.f, 1.f, 0.f}},
      {"root moved", [&] { root.transform().setLocalPosition({5.f, 0.f, 0.f}); }, {6.f, 1.f, 0.f}},
      {"mid yawed 90", [&] { mid.transform().setLocalEulerAngles({0.f, 90.f, 0.f}); }, {5.f, 1.f, -1.f}},
      {"root scaled 2", [&] { root.transform().setLocalScale(Vec3(2.f)); }, {5.f, 2.f, -2.f}},
      {"mid moved under other", [&] { mid.setParent(&other, false); }, {0.f, 1.f, 9.f}},
      {"other moved", [&] { other.transform().setPosition({0.f, 0.f, 20.f}); }, {0.f, 1.f, 19.f}},
      {"leaf moved to the root, keeping its place", [&] { leaf.setParent(&root, true); }, {0.f, 1.f, 19.f}},
      {"root moved again", [&] { root.transform().setLocalPosition({6.f, 0.f, 0.f}); }, {1.f, 1.f, 19.f}},
  };
  for (const step& st : steps) {
    st.change();
    // Read twice: the second read is served from what the first one kept.
    for (int read = 0; read < 2; ++read) {
      const Vec3 at = leaf.transform().position();
      EXPECT_TRUE(near(at, st.leafAt)) << st.what << ": leaf at " << at.x << ", " << at.y << ", " << at.z;
      // Column 3 of the matrix is its translation, so the position and the matrix must agree after
      // each change.
      EXPECT_TRUE(near(Vec3(leaf.transform().localToWorldMatrix()[3]), st.leafAt)) << st.what;
    }
  }
  // The leaf kept mid's quarter turn; a quarter turn of its new parent makes a half one.
  root.transform().setLocalEulerAngles({0.f, 90.f, 0.f});
  EXPECT_TRUE(near(leaf.transform().forward(), Vec3(0.f, 0.f, -1.f))) << "the leaf turns with its new parent";
}

// The loop skips what a component leaves empty, and never what it fills in,
// even when it starts to do work only later.
TEST_F(SceneTest, UpdatesOnlyTheComponentsThatHaveThem) {
  struct Counter : Component {
    int updates = 0, late = 0;
    void update() override { ++updates; }
    void lateUpdate() override { ++late; }
  };
  struct OnlyLate : Component {
    int late = 0;
    void lateUpdate() override { ++late; }
  };
  Counter& c = engine->createObject("c").addComponent<Counter>();
  OnlyLate& l = engine->createObject("l").addComponent<OnlyLate>();
  // Counter is active for 5 frames, off for 1 and on for 3, so it counts 5 + 3 = 8 in both passes.
  // OnlyLate stays on throughout and counts 5 + 1 + 3 = 9.
  for (int i = 0; i < 5; ++i) engine->frame(1.f / 60.f);
  c.gameObject().setActive(false);
  engine->frame(1.f / 60.f);
  c.gameObject().setActive(true);
  for (int i = 0; i < 3; ++i) engine->frame(1.f / 60.f);
  EXPECT_EQ(c.updates, 8) << "every frame it was active, the first one included";
  EXPECT_EQ(c.late, 8);
  EXPECT_EQ(l.late, 9) << "an empty update does not cost the late one";
}

TEST_F(SceneTest, FindsComponentsInChildrenIncludingInactive) {
  std::vector<std::string> j;
  GameObject& root = engine->createObject("root");
  GameObject& on = engine->createObject("on", &root);
  GameObject& off = engine->createObject("off", &root);
  on.addComponent<Journal>(&j);
  off.addComponent<Journal>(&j);
  off.setActive(false);
  // Inactive objects are left out unless the argument is true, as with findObject below. find() on
  // the parent returns the inactive child without any flag.
  EXPECT_EQ(root.getComponentsInChildren<Journal>().size(), 1u);
  EXPECT_EQ(root.getComponentsInChildren<Journal>(true).size(), 2u);
  EXPECT_EQ(root.find("off"), &off);
  EXPECT_EQ(engine->findObject("root/off"), nullptr);
  EXPECT_EQ(engine->findObject("root/off", true), &off);
  EXPECT_EQ(off.path(), "root/off");
}

TEST_F(SceneTest, LayersStayInRange) {
  GameObject& o = engine->createObject("o");
  EXPECT_TRUE(o.setLayer(31));
  // A refused layer returns false, logs a warning and leaves the last good value, here 31, in
  // place.
  EXPECT_FALSE(o.setLayer(32));
  EXPECT_FALSE(o.setLayer(-1));
  EXPECT_EQ(o.layer(), 31);
  EXPECT_TRUE(log.contains("out of range", Log::Level::Warning));
}

TEST_F(SceneTest, UpdatesRunInCreationOrderAndNewcomersWaitAFrame) {
  std::vector<std::string> j;
  struct Spawner : Component {
    std::vector<std::string>* j;
    bool done = false;
    explicit Spawner(std::vector<std::string>* jj) : j(jj) {}
    void update() override {
      j->push_back("spawner");
      if (!done) {
        done = true;
        // The new object wakes and is enabled inside this call, in the middle of the update pass.
        // It gets no start, update or late update in this frame, though the late pass is still to
        // come.
        engine().createObject("late").addComponent<Journal>(j, "late.");
      }
    }
  };
  engine->createObject("first").addComponent<Spawner>(&j);
  engine->createObject("second").addComponent<Journal>(&j, "second.");
  frames(1);
  // Each pass covers all objects before the next begins: second's start comes before the spawner's
  // update, although the spawner was created first.
  EXPECT_EQ(j, (std::vector<std::string>{"second.awake", "second.enable", "second.start", "spawner", "late.awake",
                                         "late.enable", "second.update", "second.late"}));
}

// The frame loop remembers which components have nothing to do in a pass;
// one that ends itself or another in the middle of a pass must leave the rest
// of the pass, and the next frames, to the ones still there.
TEST_F(SceneTest, AComponentEndingItselfOrAnotherMidPassLeavesTheRestToRun) {
  std::vector<std::string> j;
  struct Ender : Component {
    // Picks the moment of destruction: the object's own start, its own update, or another object's
    // destruction from within update.
    enum class Ends { itselfAtStart, itself, another } ends = Ends::itself;
    GameObject* victim = nullptr;
    void start() override {
      if (ends == Ends::itselfAtStart) engine().destroyImmediate(gameObject());
    }
    void update() override {
      if (ends == Ends::itself) {
        // Nothing after this call touches a member, as the component has just asked for its own
        // destruction.
        engine().destroyImmediate(gameObject());
      } else if (victim) {
        // The pointer is cleared before the victim is destroyed, so the killer, which lives
        // through all three frames, does not use it again.
        GameObject* v = std::exchange(victim, nullptr);
        engine().destroyImmediate(*v);
      }
    }
  };
  struct Quiet : Component {};  // every pass empty
  engine->createObject("quiet").addComponent<Quiet>();
  engine->createObject("startEnder").addComponent<Ender>().ends = Ender::Ends::itselfAtStart;
  Ender& killer = engine->createObject("killer").addComponent<Ender>();
  killer.ends = Ender::Ends::another;
  // Created after the killer, so the killer's update comes first and the victim is gone before its
  // own update in the same pass.
  GameObject& doomed = engine->createObject("doomed");
  doomed.addComponent<Journal>(&j, "doomed.");
  killer.victim = &doomed;
  engine->createObject("selfEnder").addComponent<Ender>();
  engine->createObject("after").addComponent<Journal>(&j, "after.");
  frames(3);
  EXPECT_EQ(engine->findObject("startEnder"), nullptr);
  EXPECT_EQ(engine->findObject("doomed"), nullptr);
  EXPECT_EQ(engine->findObject("selfEnder"), nullptr);
  EXPECT_NE(engine->findObject("killer"), nullptr);
  int afterUpdates = 0;
  for (const std::string& line : j) afterUpdates += line == "after.update";
  EXPECT_EQ(afterUpdates, 3) << "every frame reached the component after the ones that ended";
  EXPECT_EQ(std::count(j.begin(), j.end(), "doomed.update"), 0) << "ended before its turn in the first frame";
}

TEST_F(SceneTest, ScenesReplaceTheirObjectsButKeepSurvivors) {
  std::vector<std::string> j;
  engine->scenes().registerScene("Loader", [&](Engine& e) { e.createObject("loaderThing"); });
  // The 4 sets how many frames the asynchronous load takes, as the count of progress values below
  // confirms.
  engine->scenes().registerScene(
      "Level1", [&](Engine& e) { e.createObject("road").addComponent<Journal>(&j, "road."); }, 4);
  ASSERT_TRUE(engine->scenes().loadSceneNow("Loader"));
  GameObject& keeper = engine->createObject("analytics");
  // Without this mark the object would be destroyed with the scene that was active when it was
  // made.
  engine->keepAcrossLoads(keeper);

  auto load = engine->scenes().loadSceneAsync("Level1");
  ASSERT_TRUE(load);
  std::vector<float> progress;
  while (!load->isDone) {
    frames(1);
    progress.push_back(load->progress);
    // Turns a load that never finishes into a failed test instead of an endless loop.
    ASSERT_LT(progress.size(), 10u);
  }
  EXPECT_EQ(progress.size(), 4u);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 1.f);
  EXPECT_EQ(engine->scenes().activeSceneName(), "Level1");
  EXPECT_EQ(engine->findObject("loaderThing"), nullptr);
  EXPECT_NE(engine->findObject("road"), nullptr);
  EXPECT_NE(engine->findObject("analytics"), nullptr);

  // A load asked for mid-frame happens at the frame's end.
  ASSERT_TRUE(engine->scenes().loadScene("Loader"));
  // Asking for the load destroys nothing yet, so code running later in the same frame still finds
  // the old objects.
  EXPECT_NE(engine->findObject("road"), nullptr);
  frames(1);
  EXPECT_EQ(engine->findObject("road"), nullptr);
  EXPECT_NE(engine->findObject("analytics"), nullptr);
  EXPECT_EQ(j.back(), "road.destroy");

  // An unknown scene is refused when asked for: loadScene returns false, loadSceneAsync returns
  // null, and the log gets an error.
  EXPECT_FALSE(engine->scenes().loadScene("Nowhere"));
  EXPECT_EQ(engine->scenes().loadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(log.contains("Nowhere", Log::Level::Error));
}

TEST_F(SceneTest, AsyncLoadCanWaitForActivation) {
  engine->scenes().registerScene("Level1", [](Engine& e) { e.createObject("road"); }, 2);
  auto load = engine->scenes().loadSceneAsync("Level1");
  // Must be set before the load completes. This one needs 2 frames, so over 5 frames it gets as
  // far as it can and then holds at 0.9 without being done.
  load->allowSceneActivation = false;
  frames(5);
  EXPECT_FALSE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  load->allowSceneActivation = true;
  // The remaining step takes a single frame once activation is allowed, and the scene's objects
  // exist after it.
  frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(engine->findObject("road"), nullptr);
}

TEST_F(SceneTest, RefsReadNullOnceTheTargetIsGone) {
  GameObject& o = engine->createObject("o");
  // The reference does not keep its target alive. It still resolves until the end of the frame in
  // which the target is destroyed, then reads null.
  Ref<GameObject> r(o);
  EXPECT_EQ(r.get(), &o);
  engine->destroy(o);
  engine->destroy(o);  // twice is harmless
  frames(1);
  EXPECT_EQ(r.get(), nullptr);
  EXPECT_TRUE(r.expired());
}

TEST_F(SceneTest, TweensAndDelayedCallsDieWithTheSceneThatMadeThem) {
  std::vector<std::string> fired;
  // Builds a callback that records its label when it fires, so the list shows which tweens and
  // calls lived to the end.
  auto note = [&fired](const char* what) { return [&fired, what] { fired.emplace_back(what); }; };
  engine->scenes().registerScene("Loader", [](Engine& e) { e.createObject("loaderThing"); });
  engine->scenes().registerScene("Lobby", [&](Engine& e) {
    e.createObject("lobbyThing");
    // Made while the lobby builds: the lobby's, not the loader's.
    e.tweens().delayedCall(0.5f, note("lobby call"));
    e.tweens().delayedCall(5.f, note("late lobby call"));
  });
  ASSERT_TRUE(engine->scenes().loadSceneNow("Loader"));
  TweenManager& tw = engine->tweens();
  GameObject& keeper = engine->createObject("keeper");
  engine->keepAcrossLoads(keeper);
  GameObject& thing = *engine->findObject("loaderThing");
  // From here on each call differs in what ties it to a scene. The unscaled clock alone saves
  // nothing; only setSurvivesLoads(true) or a target kept across loads does.
  tw.delayedCall(0.5f, note("plain call"));
  tw.delayedCall(0.5f, note("unscaled call"), TweenClock::Unscaled);
  tw.delayedCall(0.5f, note("survivor"), TweenClock::Unscaled).setSurvivesLoads(true);
  tw.sequence().interval(0.5f).appendCallback(note("sequence"));
  tw.localMove(keeper, {1.f, 0.f, 0.f}, 0.5f).onComplete(note("kept object"));
  tw.localMove(thing, {1.f, 0.f, 0.f}, 0.5f).onComplete(note("scene object"));

  ASSERT_TRUE(engine->scenes().loadScene("Lobby"));
  frames(61);  // the load happens at the end of the first frame
  // The callbacks are due close together and their order is not what is tested, so the labels are
  // sorted before comparing.
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, (std::vector<std::string>{"kept object", "lobby call", "survivor"}));
  EXPECT_FLOAT_EQ(keeper.transform().localPosition().x, 1.f);

  fired.clear();
  ASSERT_TRUE(engine->scenes().loadScene("Loader"));
  frames(1);
  // The five-second lobby call was still pending and goes with the lobby. The 360 frames that
  // follow would give it time to fire if it had merely been hidden from the count.
  EXPECT_EQ(tw.activeCount(), 0u);
  frames(360);
  EXPECT_TRUE(fired.empty());
}

TEST_F(SceneTest, ASequenceMadeToSurviveLoadsKeepsOnlyTheTargetsThatDid) {
  engine->scenes().registerScene("Race", [](Engine& e) { e.createObject("rival"); });
  // The rival is destroyed by the load in both passes. With the camera joined in, the sequence
  // still has a living target and runs to its callback; without it, no target is left and the
  // sequence ends with its callback unfired.
  for (bool withKeptTarget : {true, false}) {
    ASSERT_TRUE(engine->scenes().loadSceneNow("Race"));
    GameObject& rival = *engine->findObject("rival");
    GameObject& camera = engine->createObject("camera");
    engine->keepAcrossLoads(camera);
    int calls = 0;
    Sequence& s = engine->tweens().sequence();
    s.append(engine->tweens().localMove(rival, {0.f, 0.f, 5.f}, 1.f));
    // join runs this move beside the rival's rather than after it, so both are in progress when
    // the load comes.
    if (withKeptTarget) s.join(engine->tweens().localMove(camera, {0.f, 2.f, 0.f}, 1.f));
    s.appendCallback([&] { ++calls; });
    s.setSurvivesLoads(true);
    // Lets the one-second moves get under way first, so the load cuts into a running sequence.
    frames(10);
    ASSERT_TRUE(engine->scenes().loadScene("Race"));
    frames(80);
    EXPECT_EQ(calls, withKeptTarget ? 1 : 0) << withKeptTarget;
    if (withKeptTarget) {
      EXPECT_FLOAT_EQ(camera.transform().localPosition().y, 2.f);
    }
    // The callback holds a reference to calls, which lives for one pass of the loop, so no
    // sequence may remain when the pass ends.
    EXPECT_EQ(engine->tweens().activeCount(), 0u) << withKeptTarget;
    // The camera survives loads, so it has to be destroyed by hand before the next pass creates
    // another.
    engine->destroy(camera);
    frames(1);
  }
}

// A number left by one scene is there for the next, once; the objects are not.
TEST_F(SceneTest, AHandoffOutlivesTheLoadAndIsTakenOnce) {
  std::optional<int64_t> seen;
  engine->scenes().registerScene("Race", [](Engine& e) { e.createObject("finish"); });
  engine->scenes().registerScene("Lobby", [&](Engine& e) {
    // Runs while the new scene is being built, after the request to load but before the test looks
    // again. take() returns the value and removes it, so has() is false afterwards and a second
    // take() gives an empty optional.
    seen = e.handoff().take("reward");
    e.createObject("road");
  });
  ASSERT_TRUE(engine->scenes().loadSceneNow("Race"));
  engine->handoff().put("reward", 10);
  engine->handoff().put("reward", 523);  // put again: the last word counts
  ASSERT_TRUE(engine->scenes().loadScene("Lobby"));
  frames(1);
  EXPECT_EQ(engine->findObject("finish"), nullptr);
  EXPECT_EQ(seen, std::optional<int64_t>(523));
  EXPECT_FALSE(engine->handoff().has("reward"));
  EXPECT_EQ(engine->handoff().take("reward"), std::nullopt) << "shown once, not at every later load";
}
