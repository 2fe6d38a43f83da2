/*
 * Feeds pointer and finger input to the engine, steps it one frame at a time, and compares the
 * exact lines the inputManager's listeners wrote. The recorders turn each callback into text in a
 * shared vector, so one comparison covers which events fired, in what order and with which values.
 * Nothing is delivered until Init has run, so the tests call it before they expect any lines.
 * Pointer and finger state carries over between frames, which makes the order of the steps within
 * a test matter.
 */
#include <functional>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/input/Input.h"
#include "game/ui/inputManager.h"

namespace {

// Writes every notification it hears as one line: "start 10,20", "mstop 3"...
struct touchRecorder {
  // Not owned. Two recorders may point at the same vector, and their lines then interleave in call
  // order.
  std::vector<std::string>* out;
  static std::string at(eng::Vec2 p) {
    // The cast drops fractions, so 10.9 would read as 10; the tests feed whole coordinates to keep
    // the comparison exact.
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  void start(eng::Vec2 p) { out->push_back("start " + at(p)); }
  void update(eng::Vec2 p) { out->push_back("update " + at(p)); }
  void stop(eng::Vec2 p) { out->push_back("stop " + at(p)); }
  void mstart(eng::Vec2 p, int32_t id) { out->push_back("mstart " + std::to_string(id) + " " + at(p)); }
  void mupdate(eng::Vec2 p, int32_t id) { out->push_back("mupdate " + std::to_string(id) + " " + at(p)); }
  void mstop(int32_t id) { out->push_back("mstop " + std::to_string(id)); }
};

}  // namespace

class InputManager : public EngineTest {
 protected:
  // Created while the fixture's members are initialised, so the base class must already have the
  // engine at that point.
  inputManager& im = engine->createObject("input").addComponent<inputManager>();
  std::vector<std::string> heard;
  touchRecorder rec{&heard};
  eng::Input& in = engine->input();

  // The listeners hold the recorder's address, so the recorder has to outlive every press
  // delivered to it.
  void subscribeSingle(touchRecorder& r) {
    im.OnStartTouch.add(touchListener::bind(&r, &touchRecorder::start));
    im.OnTouchUpdate.add(touchListener::bind(&r, &touchRecorder::update));
    im.OnStopTouch.add(touchListener::bind(&r, &touchRecorder::stop));
  }
  void subscribeMulty(touchRecorder& r) {
    im.OnStartMultyTouch.add(multyTouchListener::bind(&r, &touchRecorder::mstart));
    im.OnMultyTouchUpdate.add(multyTouchListener::bind(&r, &touchRecorder::mupdate));
    im.OnStopMultyTouch.add(stopMultyTouchListener::bind(&r, &touchRecorder::mstop));
  }
  // One frame after feeding; what was heard in it.
  std::vector<std::string> frame(const std::function<void()>& feed = {}) {
    // Clearing first means the result holds this frame's lines only; a test that ignores the
    // result loses them at the next call.
    heard.clear();
    if (feed) feed();
    frames(1);
    return heard;
  }
  using lines = std::vector<std::string>;
};

TEST_F(InputManager, NothingIsRaisedBeforeInit) {
  subscribeSingle(rec);
  subscribeMulty(rec);
  // Subscribers are in place and both a pointer and a finger go down, yet without Init the frame
  // stays silent.
  EXPECT_EQ(frame([&] {
              in.pointerDown({10.f, 20.f});
              in.touchDown(4, {5.f, 6.f});
            }),
            lines{});
  im.Init();
  // The press happened before Init, so no start is made up for it afterwards. The release is still
  // heard, and finger 4, already down, shows up as an update instead of a start.
  EXPECT_EQ(frame([&] { in.pointerUp({11.f, 21.f}); }), (lines{"stop 11,21", "mupdate 4 5,6"}));
}

TEST_F(InputManager, ThePrimaryPointerGivesStartUpdateAndStopInFrameOrder) {
  im.Init();
  subscribeSingle(rec);
  struct step {
    const char* what;
    std::function<void(eng::Input&)> feed;
    lines expected;
  };
  // The steps run on one manager and build on each other: the hold, move and release rows need the
  // press from the first row.
  const step steps[] = {
      {"a press also counts as its first update", [](eng::Input& i) { i.pointerDown({1.f, 2.f}); },
       {"start 1,2", "update 1,2"}},
      {"holding still updates every frame", nullptr, {"update 1,2"}},
      {"moving updates at the new place", [](eng::Input& i) { i.pointerMove({30.f, 40.f}); }, {"update 30,40"}},
      {"the release frame has no update", [](eng::Input& i) { i.pointerUp({31.f, 41.f}); }, {"stop 31,41"}},
      {"after the release nothing", nullptr, {}},
      {"press and release in one frame: no update between",
       [](eng::Input& i) {
         // Input is read once per frame, so both notifications carry the last position: 9,9
         // appears twice and 7,8 is not reported.
         i.pointerDown({7.f, 8.f});
         i.pointerUp({9.f, 9.f});
       },
       {"start 9,9", "stop 9,9"}},
  };
  for (const step& s : steps) {
    EXPECT_EQ(frame([&] {
                // A row with nullptr holds an empty function, and calling that would throw.
                if (s.feed) s.feed(in);
              }),
              s.expected)
        << s.what;
  }
}

TEST_F(InputManager, OnlyKindsSomebodyListensToAreDelivered) {
  im.Init();
  // Nobody at all: a whole press goes by without effect.
  EXPECT_EQ(frame([&] { in.pointerDown({1.f, 1.f}); }), lines{});
  EXPECT_EQ(frame([&] { in.pointerUp({1.f, 1.f}); }), lines{});
  // With only the stop event subscribed, the press and the hold pass silently, and the release
  // still arrives with its own position.
  im.OnStopTouch.add(touchListener::bind(&rec, &touchRecorder::stop));
  EXPECT_EQ(frame([&] { in.pointerDown({2.f, 2.f}); }), lines{});
  EXPECT_EQ(frame(), lines{});
  EXPECT_EQ(frame([&] { in.pointerUp({3.f, 3.f}); }), lines{"stop 3,3"});
}

TEST_F(InputManager, EachFingerIsReportedWithItsOwnIdInTouchOrder) {
  im.Init();
  subscribeMulty(rec);
  // Finger 7 lands before finger 3, so it is reported first; the order follows the touches, not
  // the ids.
  EXPECT_EQ(frame([&] {
              in.touchDown(7, {10.f, 10.f});
              in.touchDown(3, {50.f, 60.f});
            }),
            (lines{"mstart 7 10,10", "mstart 3 50,60"}));
  EXPECT_EQ(frame(), (lines{"mupdate 7 10,10", "mupdate 3 50,60"})) << "stationary fingers update too";
  EXPECT_EQ(frame([&] { in.touchMove(3, {55.f, 65.f}); }), (lines{"mupdate 7 10,10", "mupdate 3 55,65"}));
  // The lifted finger keeps its place in the order for this last frame, and finger 3 stays at
  // 55,65, where it was last moved.
  EXPECT_EQ(frame([&] { in.touchUp(7); }), (lines{"mstop 7", "mupdate 3 55,65"}));
  EXPECT_EQ(frame(), (lines{"mupdate 3 55,65"}));
}

TEST_F(InputManager, ACancelledFingerNeverStops) {
  im.Init();
  subscribeMulty(rec);
  frame([&] { in.touchDown(1, {1.f, 1.f}); });
  // A cancel gives neither a stop nor an update, so a listener that keeps state per finger can't
  // count on a stop for every start.
  EXPECT_EQ(frame([&] { in.touchCancel(1); }), lines{});
  EXPECT_EQ(frame(), lines{});
  // The platform forgot the finger; a new touch with the same id starts afresh.
  EXPECT_EQ(frame([&] { in.touchDown(1, {2.f, 2.f}); }), lines{"mstart 1 2,2"});
}

TEST_F(InputManager, ASubscriptionCountsAsOftenAsItWasAdded) {
  im.Init();
  // Writes to the same vector but is bound through update, so its line can be told apart from
  // those of rec within one event.
  touchRecorder other{&heard};
  im.OnStartTouch.add(touchListener::bind(&rec, &touchRecorder::start));
  im.OnStartTouch.add(touchListener::bind(&other, &touchRecorder::update));
  im.OnStartTouch.add(touchListener::bind(&rec, &touchRecorder::start));
  EXPECT_EQ(frame([&] { in.pointerDown({1.f, 1.f}); }), (lines{"start 1,1", "update 1,1", "start 1,1"}));
  // The pointer must come up before the next pointerDown can count as a new press.
  frame([&] { in.pointerUp({1.f, 1.f}); });

  // Removal builds a fresh listener; it takes the last equal entry only.
  im.OnStartTouch.remove(touchListener::bind(&rec, &touchRecorder::start));
  im.OnStartTouch.remove(touchListener::bind(&rec, &touchRecorder::stop));    // never added: nothing
  im.OnStartTouch.remove(touchListener::bind(&other, &touchRecorder::start));  // other receiver: nothing
  // What is left is start, then update. Had the first of the equal entries been removed, the order
  // would be update, then start.
  EXPECT_EQ(frame([&] { in.pointerDown({2.f, 2.f}); }), (lines{"start 2,2", "update 2,2"}));
}

TEST_F(InputManager, AListenerChangedDuringDeliveryCountsFromTheNextOne) {
  im.Init();
  struct selfRemover {
    inputManager* im;
    touchRecorder* late;
    std::vector<std::string>* out;
    void start(eng::Vec2) {
      out->push_back("remover");
      // The list changes while it is being delivered: this listener takes itself out and adds
      // another one in the same call. The first press must therefore give "remover" alone, and the
      // second only the added listener's "start 4,4".
      im->OnStartTouch.remove(touchListener::bind(this, &selfRemover::start));
      im->OnStartTouch.add(touchListener::bind(late, &touchRecorder::start));
    }
  } remover{&im, &rec, &heard};
  im.OnStartTouch.add(touchListener::bind(&remover, &selfRemover::start));
  EXPECT_EQ(frame([&] { in.pointerDown({1.f, 1.f}); }), lines{"remover"});
  frame([&] { in.pointerUp({1.f, 1.f}); });
  EXPECT_EQ(frame([&] { in.pointerDown({4.f, 4.f}); }), lines{"start 4,4"});
}

TEST_F(InputManager, ResetEventsKeepsTheFingerSubscribers) {
  im.Init();
  subscribeSingle(rec);
  subscribeMulty(rec);
  im.ResetEvents();
  EXPECT_TRUE(im.OnStartTouch.empty() && im.OnTouchUpdate.empty() && im.OnStopTouch.empty());
  // Both kinds of input arrive in one frame, and only the finger's line comes through.
  EXPECT_EQ(frame([&] {
              in.pointerDown({1.f, 1.f});
              in.touchDown(2, {3.f, 3.f});
            }),
            lines{"mstart 2 3,3"});
  EXPECT_EQ(frame([&] {
              in.pointerUp({1.f, 1.f});
              in.touchUp(2);
            }),
            lines{"mstop 2"});
}
