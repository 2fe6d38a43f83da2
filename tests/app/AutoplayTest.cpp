// The built-in player on the real game: from a lobby with the race open it
// plays whole cycles (lobby, race, win panel, loader) through the input path,
// the same seed replays the same timeline, and the save stays whole. Its
// command-line options refuse what they cannot honour.
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "app/Autoplayer.h"
#include "app/Options.h"

namespace {

class Autoplay : public GameScenario {
 protected:
  // Parts enough for the race, which is already open: the lobby visit is short.
  void bootWithRaceOpen() {
    preset(raceOpenSave());
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow(content::kFirstScene));
  }
  // A second world on a fresh folder, its engine seeded as the first one.
  void freshWorld() {
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    std::filesystem::remove_all(platform.persistentDataPath());
    std::filesystem::create_directories(platform.persistentDataPath());
    engine = std::make_unique<eng::Engine>(platform, log, 42);
  }
  // Plays `cycles` cycles; the timeline as JSON.
  eng::Json play(uint64_t seed, int cycles) {
    app::Autoplayer::Config c;
    c.seed = seed;
    c.cycles = cycles;
    c.minutes = 20.0;  // a stall ends the test, not the suite
    c.quiet = true;
    app::Autoplayer player(
        *engine, *assets.gameplay,
        [this] {
          engine->frame(kDt);
          return true;
        },
        c);
    std::string err;
    EXPECT_TRUE(player.run(&err)) << err;
    EXPECT_EQ(player.cyclesDone(), cycles) << "played the cycles asked for within the time";
    return player.timelineJson();
  }
  std::vector<eng::Json> milestones(const eng::Json& timeline, const char* kind) {
    std::vector<eng::Json> out;
    for (const eng::Json& m : timeline["milestones"])
      if (m["kind"] == kind) out.push_back(m);
    return out;
  }
};

TEST_F(Autoplay, PlaysWholeCyclesAndKeepsTheSaveWhole) {
  bootWithRaceOpen();
  const eng::Json timeline = play(5, 2);
  const auto races = milestones(timeline, "race");
  ASSERT_EQ(races.size(), 2u) << timeline.dump(2);
  for (const eng::Json& r : races) {
    EXPECT_GE(r["place"].get<int>(), 1);
    EXPECT_GT(r["reward"].get<int>(), 0) << "every place pays something";
  }
  EXPECT_EQ(milestones(timeline, "raceUnlocked").size(), 1u) << "the open race button is noted once";
  // Each cycle checked the file against the game; here it still reads cleanly.
  saveReadReport report;
  const saveData s = parseSaveText(platform.readFile(platform.persistentDataPath() + "/myData.json").value_or(""),
                                   saveData(), &report);
  EXPECT_EQ(report.outcome, saveReadReport::Outcome::Ok);
  EXPECT_TRUE(report.repaired.empty());
  EXPECT_EQ(s.mainLevel, static_cast<int>(milestones(timeline, "mainLevel").size()))
      << "every win moved the main level on once, and the timeline says so";
}

// A well-formed save with every number at the end of its type plays whole
// cycles: the read holds each at its limit and the game's own steps stop
// there, so nothing overflows (the sanitizer build aborts on an overflow) and
// the file still matches the game after each cycle.
TEST_F(Autoplay, ASaveWithEveryNumberAtItsTypesEndPlaysOn) {
  saveData d = raceOpenSave();
  struct AtTheEnd {
    void operator()(const char*, int32_t& f) { f = INT32_MAX; }
    void operator()(const char*, bool&) {}
    void operator()(const char*, std::string&) {}
    void operator()(const char*, std::vector<doubleInt>& cells) {
      for (doubleInt& c : cells) c = doubleInt(INT32_MAX, INT32_MAX);
    }
    void optional(const char*, int64_t& f) { f = INT64_MIN; }
  } atTheEnd;
  d.fields(atTheEnd);
  d.raceIsActive = true;
  preset(d);
  content::registerAll(*engine, assets);
  ASSERT_TRUE(engine->scenes().loadSceneNow(content::kFirstScene));
  const eng::Json timeline = play(3, 2);
  EXPECT_EQ(milestones(timeline, "race").size(), 2u) << timeline.dump(2);
  EXPECT_TRUE(log.contains("SAVE DATA OUT OF RANGE, HELD AT THE LIMIT", eng::Log::Level::Warning));
  saveReadReport report;
  const saveData s = parseSaveText(platform.readFile(platform.persistentDataPath() + "/myData.json").value_or(""),
                                   saveData(), &report);
  EXPECT_EQ(report.outcome, saveReadReport::Outcome::Ok) << "the game only ever wrote numbers inside the ranges";
  EXPECT_EQ(s.mainLevel, saveLimits::kLevelMax);
  EXPECT_GE(s.money, 0);
}

// The 2D garage and the physics race are played too: a part is bought and
// placed through the panel, and the lone ride is started, ridden to the line
// and its win panel pressed, so the cycle closes.
TEST_F(Autoplay, PlaysTheOtherGarageAndTheOtherRace) {
  struct variant {
    const char* name;
    bool panel, physics;
  };
  const variant variants[] = {{"2D garage", true, false}, {"physics race", false, true}};
  for (const variant& v : variants) {
    SCOPED_TRACE(v.name);
    freshWorld();
    assets.forced = {v.panel, v.physics};
    bootWithRaceOpen();
    const eng::Json timeline = play(3, 1);
    ASSERT_EQ(milestones(timeline, "race").size(), 1u) << timeline.dump(2);
    const saveData s = parseSaveText(platform.readFile(platform.persistentDataPath() + "/myData.json").value_or(""),
                                     saveData(), nullptr);
    EXPECT_GT(s.spawnLevel, raceOpenSave().spawnLevel) << "parts were bought in the lobby visit";
  }
}

class AutoplayReplay : public Autoplay {};

TEST_F(AutoplayReplay, TheSameSeedGivesTheSameTimeline) {
  bootWithRaceOpen();
  const eng::Json first = play(11, 1);
  // A second world from the same save, on a fresh folder and engine seeded the
  // same.
  freshWorld();
  bootWithRaceOpen();
  const eng::Json second = play(11, 1);
  EXPECT_EQ(first.dump(), second.dump());
  EXPECT_EQ(milestones(first, "race").size(), 1u) << first.dump(2);
}

// Options: the autoplay ones are refused without --autoplay or out of range,
// and --autoplay refuses the other ways of driving the game.
TEST(AutoplayOptions, RefusesWhatItCannotHonour) {
  const std::vector<std::vector<std::string>> refused = {
      {"--autoplay-minutes", "3"},
      {"--autoplay-cycles", "2"},
      {"--autoplay-timeline", "t.json"},
      {"--autoplay-progress"},
      {"--autoplay", "--autoplay-minutes", "0"},
      {"--autoplay", "--autoplay-minutes", "-1"},
      {"--autoplay", "--autoplay-minutes", "nan"},
      {"--autoplay", "--autoplay-minutes", "inf"},
      {"--autoplay", "--autoplay-minutes", "2x"},
      {"--autoplay", "--autoplay-cycles", "0"},
      {"--autoplay", "--frames", "10"},
  };
  for (const auto& args : refused) {
    std::vector<std::string> words = {"motomerge", "--headless"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    app::Options o;
    const auto code = app::parseOptions(static_cast<int>(argv.size()), argv.data(), o);
    EXPECT_TRUE(code && *code != 0) << words.back();
  }
  std::vector<std::string> words = {"motomerge", "--headless",        "--autoplay", "--autoplay-minutes",
                                    "2.5",       "--autoplay-cycles", "4"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  app::Options o;
  EXPECT_FALSE(app::parseOptions(static_cast<int>(argv.size()), argv.data(), o));
  EXPECT_TRUE(o.autoplay);
  ASSERT_TRUE(o.autoplayMinutes && o.autoplayCycles);
  EXPECT_DOUBLE_EQ(*o.autoplayMinutes, 2.5);
  EXPECT_EQ(*o.autoplayCycles, 4);
}

}  // namespace

// The soak judges memory by these figures, so they must move with what the
// process holds: four megabytes held show in the heap, in kB.
TEST(AutoplayMemory, TheFiguresFollowWhatTheProcessHolds) {
  const long before = app::Autoplayer::heapInUseKb();
  ASSERT_GE(before, 0) << "this build's allocator can be asked";
  std::vector<char> held(4 << 20, 1);
  // The block escapes, so no compiler may drop an allocation nothing reads (clang does).
  asm volatile("" : : "r"(held.data()) : "memory");
  const long during = app::Autoplayer::heapInUseKb();
  EXPECT_GE(during - before, 4000);
  EXPECT_LE(during - before, 4300);
  EXPECT_GT(app::Autoplayer::residentKb(), during - before);
  EXPECT_GE(app::Autoplayer::peakResidentKb(), app::Autoplayer::residentKb());
  held.clear();
  held.shrink_to_fit();
  EXPECT_LT(app::Autoplayer::heapInUseKb() - before, 100) << "and leave it once freed";
}
