// The sound manager on its own: which effect each hub event plays, the merge
// told apart from other desk changes, payloads of the wrong kind, the music
// of the mode, and the engine tone for a speed.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/audio/Mixer.h"
#include "game/core/eventManager.h"
#include "game/core/levelManager.h"
#include "engine/audio/BankSounds.h"
#include "game/sound/soundManager.h"

namespace {

using eng::Sfx;

// Wires a sound manager to its own event hub and level manager without loading a scene. Tests send
// events through the hub and then count the voices in the mixer.
class SoundManagerTest : public EngineTest {
 protected:
  // The order matters: the hub is initialised and both pointers are set before the first frame,
  // because that frame runs start(), which registers the listeners.
  SoundManagerTest() {
    hub.Init();
    lm = &engine->createObject("levelManager").addComponent<levelManager>();
    sm = &engine->createObject("sound").addComponent<soundManager>();
    sm->em = &hub;
    sm->lm = lm;
    frames(1);  // start(): the listeners go in
  }
  // Counts the voices of one effect, so comparing with 1 also catches an effect that was started
  // twice.
  int playing(Sfx s) { return engine->audio().voicesOf(eng::sfxClip(engine->audio(), s)); }
  int playingAny() { return engine->audio().activeVoices(); }
  void clear() {
    // Sound off for one pull ends every voice.
    engine->audio().setSoundOn(false);
    std::vector<float> out(256);
    engine->audio().mix(out.data(), 256);
    engine->audio().setSoundOn(true);
  }
  // Names the vector type once, so the steps below can list their cells in plain braces.
  static std::vector<doubleInt> desk(std::initializer_list<doubleInt> cells) { return cells; }

  eventManager hub;
  levelManager* lm = nullptr;
  soundManager* sm = nullptr;
};

struct EventCase {
  // Becomes the end of the generated test name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  EventTypes type;
  std::any payload;
  int expectedSfx;  // -1: nothing plays
};
// GoogleTest finds this by its name and prints the case with it, instead of dumping the bytes of
// the struct.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class SoundForEvent : public SoundManagerTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(SoundForEvent, PlaysItsEffectAndNothingElse) {
  const EventCase& c = GetParam();
  hub.InvokeEvent(c.type, c.payload);
  // Returns before the cast below, as -1 is no effect. Silence is judged over all voices.
  if (c.expectedSfx < 0) {
    EXPECT_EQ(playingAny(), 0);
    return;
  }
  // The two counts work together: one voice of the expected effect and one voice in all leave no
  // room for another sound.
  EXPECT_EQ(playing(static_cast<Sfx>(c.expectedSfx)), 1);
  EXPECT_EQ(playingAny(), 1);
}

// Payloads carry the exact type the listener reads, such as int32_t for money. The sign decides
// there: 12 rings the coin, while a price of -12 stays silent. The race place counts from 0, so a
// payload of 1 is second place.
INSTANTIATE_TEST_SUITE_P(
    HubEvents, SoundForEvent,
    ::testing::Values(
        EventCase{"income", EventTypes::PRESS_INCOME_BUTTON, std::any(), static_cast<int>(Sfx::click)},
        EventCase{"deskLevel", EventTypes::INCREASE_MERGE_DESK_LEVEL, std::any(), static_cast<int>(Sfx::click)},
        EventCase{"goRace", EventTypes::GO_RACE, std::any(), static_cast<int>(Sfx::click)},
        EventCase{"spawn", EventTypes::PRESS_SPAWN_BUTTON, std::any(), static_cast<int>(Sfx::spawn)},
        EventCase{"moneyIn", EventTypes::MONEY_CHANGE, std::any(int32_t{12}), static_cast<int>(Sfx::coin)},
        EventCase{"pricePaid", EventTypes::MONEY_CHANGE, std::any(int32_t{-12}), -1},
        EventCase{"fit", EventTypes::ADD_DETAIL_TO_BIKE,
                  std::any(std::make_shared<detailContainer>(DetailType::engine, 1)), static_cast<int>(Sfx::fit)},
        EventCase{"raceOpen", EventTypes::MAKE_RACE_AVAILABLE, std::any(), static_cast<int>(Sfx::unlockPage)},
        EventCase{"bikeOpen", EventTypes::MAKE_BIKE_AVAILABLE, std::any(), static_cast<int>(Sfx::unlockPage)},
        EventCase{"secondPlace", EventTypes::ACTIVATE_WIN_RACE, std::any(int32_t{1}), static_cast<int>(Sfx::finish)}),
    [](const auto& info) { return std::string(info.param.name); });

// Place 0 is the winner. The finish sounds at once and the fanfare only after its delay, so both
// moments are checked.
TEST_F(SoundManagerTest, AWinRingsTheFinishThenTheFanfare) {
  hub.InvokeEvent(EventTypes::ACTIVATE_WIN_RACE, int32_t{0});
  EXPECT_EQ(playing(Sfx::finish), 1);
  EXPECT_EQ(playing(Sfx::winFanfare), 0);
  // Turns the delay into frames at 60 a second; the cast cuts off a fraction, and 2 more frames
  // make sure the moment has passed.
  frames(static_cast<int>(soundManager::kWinFanfareDelay * 60.f) + 2);
  EXPECT_EQ(playing(Sfx::winFanfare), 1);
}

// Each desk is compared with the one sent before it, so the steps depend on their order. At the
// merge two cells of {1, 2} give way to a single {2, 2}: two parts fewer and one of a new level.
// Moving a part keeps the same parts, and fitting one away removes it without adding any, so both
// stay silent.
TEST_F(SoundManagerTest, OnlyTwoPartsBecomingOneOfANewLevelSoundsLikeAMerge) {
  // x is the part's level + 1 (0: empty), y its kind.
  struct Step {
    const char* what;
    std::vector<doubleInt> cells;
    bool merge;
  };
  const std::vector<Step> steps = {
      {"first look", desk({{1, 2}, {0, 0}, {0, 0}}), false},
      {"a part bought", desk({{1, 2}, {1, 2}, {0, 0}}), false},
      {"moved", desk({{1, 2}, {0, 0}, {1, 2}}), false},
      {"merged", desk({{0, 0}, {0, 0}, {2, 2}}), true},
      {"another bought", desk({{1, 0}, {0, 0}, {2, 2}}), false},
      {"fitted away", desk({{1, 0}, {0, 0}, {0, 0}}), false},
      {"two of a kind thrown at once", desk({{0, 0}, {0, 0}, {0, 0}}), false},
  };
  for (const Step& s : steps) {
    // Ends the voices of the step before; a merge still ringing would otherwise be counted again.
    clear();
    hub.InvokeEvent(EventTypes::CHANGE_CELL_DATA, s.cells);
    EXPECT_EQ(playing(Sfx::merge), s.merge ? 1 : 0) << s.what;
  }
}

TEST_F(SoundManagerTest, APayloadOfTheWrongKindIsSkippedWithOneWarning) {
  hub.InvokeEvent(EventTypes::MONEY_CHANGE, std::string("ten"));
  hub.InvokeEvent(EventTypes::CHANGE_CELL_DATA, 3.5f);
  hub.InvokeEvent(EventTypes::ACTIVATE_WIN_RACE, std::any());
  EXPECT_EQ(playingAny(), 0);
  int warnings = 0;
  for (const auto& l : log.captured()) warnings += l.text.find("soundManager") != std::string::npos;
  // Three bad payloads on three different events still give one warning in total, not one for each
  // event.
  EXPECT_EQ(warnings, 1);
  hub.InvokeEvent(EventTypes::MONEY_CHANGE, int32_t{3});
  EXPECT_EQ(playing(Sfx::coin), 1) << "a good payload after a bad one still plays";
}

// Also plays an effect straight through the mixer, so the switch is shown to work without the
// manager.
TEST_F(SoundManagerTest, SoundOffPlaysNothingForAnyEvent) {
  engine->audio().setSoundOn(false);
  hub.InvokeEvent(EventTypes::PRESS_SPAWN_BUTTON);
  hub.InvokeEvent(EventTypes::MONEY_CHANGE, int32_t{3});
  eng::playSfx(engine->audio(), Sfx::tap);
  EXPECT_EQ(playingAny(), 0);
}

TEST_F(SoundManagerTest, TheMusicFollowsTheModeAndStopsListeningWhenGone) {
  eng::Mixer& m = engine->audio();
  frames(1);
  EXPECT_EQ(m.music(), eng::loopClip(m, eng::Loop::lobbyMusic));
  lm->SetState(levelManager::State::inRace);
  frames(1);
  EXPECT_EQ(m.music(), eng::loopClip(m, eng::Loop::raceMusic));
  // The frame after this lets the removal take effect before the music and the listeners are
  // checked.
  engine->destroy(sm->gameObject());
  frames(1);
  EXPECT_EQ(m.music(), -1) << "a scene's music fades with it";
  hub.InvokeEvent(EventTypes::PRESS_SPAWN_BUTTON);
  EXPECT_EQ(playingAny(), 0) << "a destroyed manager still listened";
}

// The fixture has already run the first frame, so the whole bank is in the mixer by now. Playing
// an effect must find its clip by name and not add another.
TEST_F(SoundManagerTest, LoadsTheBankIntoTheMixerOnce) {
  eng::Mixer& m = engine->audio();
  const size_t clips = m.clipCount();
  EXPECT_EQ(clips, static_cast<size_t>(eng::kSfxCount + eng::kLoopCount));
  eng::playSfx(engine->audio(), Sfx::crash);
  EXPECT_EQ(eng::sfxClip(m, Sfx::crash), m.clipId("sfx.crash"));
  EXPECT_EQ(m.clipCount(), clips);
}

// The blend runs from 0 at rest to 1 at the cap. A cap that is zero, negative or not a number, and
// a speed that is negative or not a number, must give exactly the tone of standing still, so no
// broken value reaches the mixer.
TEST(SoundManagerTone, RisesWithSpeedAndReadsBrokenCapsAsStandingStill) {
  const auto still = soundManager::ToneFor(0.f, 10.f);
  const auto half = soundManager::ToneFor(5.f, 10.f);
  const auto full = soundManager::ToneFor(10.f, 10.f);
  EXPECT_LT(still.pitch, half.pitch);
  EXPECT_LT(half.pitch, full.pitch);
  EXPECT_LT(still.gain, full.gain);
  EXPECT_EQ(still.blend, 0.f);
  EXPECT_EQ(full.blend, 1.f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto [speed, cap] : {std::pair{5.f, 0.f}, {5.f, -3.f}, {nan, 10.f}, {5.f, nan}, {-4.f, 10.f}}) {
    const auto t = soundManager::ToneFor(speed, cap);
    EXPECT_EQ(t.pitch, still.pitch) << speed << " of " << cap;
    EXPECT_EQ(t.gain, still.gain);
  }
  // Past the cap the pitch climbs a little further, then stops.
  EXPECT_EQ(soundManager::ToneFor(100.f, 10.f).pitch, soundManager::ToneFor(15.f, 10.f).pitch);
  // At 15 of 10 the pitch is above that at the cap, yet equal to the one at 100 of 10, so the
  // climb ends at one and a half times the cap or sooner.
  EXPECT_GT(soundManager::ToneFor(15.f, 10.f).pitch, full.pitch);
}

}  // namespace
