/*
 * Checks the rules eventManager keeps for its ordered list of listeners per event kind. The
 * listeners write their names into one shared log, so call order and repeats can be compared as a
 * plain list. The tests go from duplicates and removal to lists changed in the middle of a
 * dispatch and a listener that throws. Init has to come before any raise; the last test leaves it
 * out and expects an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Payloads.h"
#include "game/core/eventManager.h"

namespace {
// Two operations on one object let a test show that removal compares the bound method as well as
// the object.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void onEvent(const std::any&) { log->push_back(name); }
  void onOther(const std::any&) { log->push_back(name + ".other"); }
};
}  // namespace

class EventHub : public ::testing::Test {
 protected:
  void SetUp() override { hub.Init(); }
  eventManager hub;
  std::vector<std::string> log;
};

TEST_F(EventHub, EveryKindCanBeRaisedWithNobodyListening) {
  EXPECT_EQ(hub.eventDictionary.size(), 26u);
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(hub.eventDictionary[static_cast<EventTypes>(i)].size(), 1u);  // the hub's own no-op
    // The same int goes to all kinds, so this holds only while the hub's own listener accepts any
    // payload.
    EXPECT_NO_THROW(hub.InvokeEvent(static_cast<EventTypes>(i), 5));
  }
}

TEST_F(EventHub, ListenersRunInOrderAndRemovalTakesTheLastEqualOne) {
  Listener a{&log, "a"}, b{&log, "b"};
  auto ea = GameEvent::bind(&a, &Listener::onEvent);
  hub.UpdateListeners(true, EventTypes::MONEY_CHANGE, ea);
  hub.UpdateListeners(true, EventTypes::MONEY_CHANGE, GameEvent::bind(&b, &Listener::onEvent));
  hub.UpdateListeners(true, EventTypes::MONEY_CHANGE, ea);  // twice: runs twice
  hub.InvokeEvent(EventTypes::MONEY_CHANGE, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));

  log.clear();
  hub.UpdateListeners(false, EventTypes::MONEY_CHANGE, GameEvent::bind(&a, &Listener::onEvent));
  hub.InvokeEvent(EventTypes::MONEY_CHANGE, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));  // the last "a" went

  // Never added (other operation of the same object, other object): nothing changes.
  hub.UpdateListeners(false, EventTypes::MONEY_CHANGE, GameEvent::bind(&a, &Listener::onOther));
  Listener c{&log, "c"};
  hub.UpdateListeners(false, EventTypes::MONEY_CHANGE, GameEvent::bind(&c, &Listener::onEvent));
  // 3 is the hub's no-op plus a and b.
  EXPECT_EQ(hub.eventDictionary[EventTypes::MONEY_CHANGE].size(), 3u);
}

TEST_F(EventHub, DispatchUsesASnapshotAndNestedRaisesFinishFirst) {
  struct Remover {
    eventManager* hub;
    GameEvent victim;
    std::vector<std::string>* log;
    void onEvent(const std::any&) {
      log->push_back("remover");
      hub->UpdateListeners(false, EventTypes::CHANGE_UI, victim);
      hub->InvokeEvent(EventTypes::START_PLAY);  // nested: completes before "victim" runs
    }
  };
  Listener victim{&log, "victim"}, inner{&log, "inner"};
  auto ev = GameEvent::bind(&victim, &Listener::onEvent);
  Remover r{&hub, ev, &log};
  hub.UpdateListeners(true, EventTypes::CHANGE_UI, GameEvent::bind(&r, &Remover::onEvent));
  hub.UpdateListeners(true, EventTypes::CHANGE_UI, ev);
  hub.UpdateListeners(true, EventTypes::START_PLAY, GameEvent::bind(&inner, &Listener::onEvent));
  // The removed victim still runs here because the dispatch walks the list as it was when the
  // raise began. The next raise sees the shorter list, and remover's second request to remove
  // victim changes nothing.
  hub.InvokeEvent(EventTypes::CHANGE_UI);
  EXPECT_EQ(log, (std::vector<std::string>{"remover", "inner", "victim"}));
  log.clear();
  hub.InvokeEvent(EventTypes::CHANGE_UI);
  EXPECT_EQ(log, (std::vector<std::string>{"remover", "inner"}));
}

TEST_F(EventHub, AThrowingListenerStopsTheDispatchAndReachesTheRaiser) {
  struct Thrower {
    void onEvent(const std::any& d) { (void)payloadAs<int32_t>(d, "an int amount"); }
  } t;
  Listener after{&log, "after"};
  hub.UpdateListeners(true, EventTypes::MONEY_CHANGE, GameEvent::bind(&t, &Thrower::onEvent));
  hub.UpdateListeners(true, EventTypes::MONEY_CHANGE, GameEvent::bind(&after, &Listener::onEvent));
  // The payload holds a string where an int32_t is asked for, so payloadAs throws. The exception
  // passes through InvokeEvent, and "after", next in the list, is never reached.
  EXPECT_THROW(hub.InvokeEvent(EventTypes::MONEY_CHANGE, std::string("ten")), std::logic_error);
  EXPECT_TRUE(log.empty());
}

TEST(EventHubBeforeInit, UseBeforeInitFails) {
  eventManager hub;
  EXPECT_THROW(hub.InvokeEvent(EventTypes::GO_RACE), std::out_of_range);
}
