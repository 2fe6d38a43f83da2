/*
 * Drives failing and holding checks, then reads the fixture's captured log to see what they left
 * there. A failed check hands false back to its caller and logs an error, while one that holds
 * adds nothing. The exact size checks count lines of every level, so unrelated logging would fail
 * them too.
 */
#include "EngineFixture.h"
#include "engine/core/Component.h"
#include "engine/log/Expect.h"

using namespace eng;

namespace {
// A component whose wiring left its target out: it checks every frame.
struct Chaser : Component {
  GameObject* target = nullptr;
  int steps = 0, checkLine = 0;
  void update() override {
    // The check must stay on the very next line, since the expected message is built from this
    // number.
    checkLine = __LINE__ + 1;
    if (!ENG_EXPECT(target != nullptr)) return;
    ++steps;
  }
};
}  // namespace

class ExpectTest : public EngineTest {
 protected:
  int errors(std::string_view text) {
    int n = 0;
    for (auto& l : log.captured()) n += l.level == Log::Level::Error && l.text.find(text) != std::string::npos;
    return n;
  }
};

// A broken check says once who checked what and where, frame after frame, and the caller steps aside.
TEST_F(ExpectTest, AFailedCheckLogsOneLineNamingTheComponentTheCheckAndThePlace) {
  auto& chaser = engine->createObject("chaser").addComponent<Chaser>();
  auto& other = engine->createObject("other").addComponent<Chaser>();
  frames(30);
  EXPECT_EQ(chaser.steps, 0);
  const std::string line =
      "(anonymous namespace)::Chaser: expected target != nullptr (ExpectTest.cpp:" + std::to_string(chaser.checkLine) + ")";
  // Two components fail the same check 30 times each, 60 failures in all, so the single line is
  // kept per place and not per object.
  EXPECT_EQ(errors(line), 1) << (log.captured().empty() ? "" : log.captured().back().text);
  EXPECT_EQ(log.captured().size(), 1u) << "one line for both chasers over 30 frames";

  GameObject& goal = engine->createObject("goal");
  chaser.target = other.target = &goal;
  frames(5);
  EXPECT_EQ(chaser.steps, 5);
  EXPECT_EQ(log.captured().size(), 1u) << "a check that holds says nothing";
}

TEST_F(ExpectTest, OutsideAComponentTheTagIsGiven) {
  const bool held = ENG_EXPECT_IN(log, "saveLoader", 2 + 2 == 5);
  EXPECT_FALSE(held);
  EXPECT_TRUE(ENG_EXPECT_IN(log, "saveLoader", 2 + 2 == 4));
  ASSERT_EQ(log.captured().size(), 1u);
  // rfind with position 0 matches only at the start, which leaves the line number after the colon
  // free to change.
  EXPECT_EQ(log.captured()[0].text.rfind("saveLoader: expected 2 + 2 == 5 (ExpectTest.cpp:", 0), 0u)
      << log.captured()[0].text;
}
