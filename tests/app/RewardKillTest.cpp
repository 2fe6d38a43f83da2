// Kills the real motomerge binary at random moments between a race's finish
// and the next lobby (the win panel, its button, the loader, the lobby's
// boot), and checks after every kill what the next start reads: a reward the
// panel had reported paid is there exactly once; one it had not may be there
// once or not at all, and never twice. The main level a first place earns
// is never lost once its reward is kept.
//
// MOTOMERGE_KILLS=N sets the number of kills (12 by default, 6 in sanitizer
// builds: every round rides a race).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "game/progress/dataLoader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A race ridden to the line with the developer's jump, the reward taken, a
// moment in the next lobby, and out.
const char* const kScript =
    "wait 2\nclick raceButton\nwait 2.5\ntap 270 480\nwait 0.5\ntap 270 480\nwait 5\nkey space\n"
    "wait 12\nclick rewardButton\nwait 3\nquit\n";

// The number after `key` in the first stderr line holding it; -1 without one.
int numberAfter(const Child& c, const std::string& key) {
  for (const auto& l : c.lines(1))
    if (auto at = l.find(key); at != std::string::npos) return std::atoi(l.c_str() + at + key.size());
  return -1;
}

class RewardKill : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / "motomerge-tests" / ("RewardKill." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "script.txt") << kScript;
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  // A player whose fitted parts have opened the races, on the first main level.
  saveData before(int money) const {
    saveData d(0, 0, 0, 0, -1, 300);
    d.engineLevel = 2;
    d.nitroLevel = 1;
    d.weaponLevel = 0;
    d.raceIsActive = true;
    d.money = money;
    return d;
  }
  void put(const saveData& d) const {
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "myData.json") << saveToText(d);
  }
  std::vector<std::string> play() const {
    return {MOTOMERGE_BIN,         "--headless", "--script", (dir / "script.txt").string(), "--data-dir",
            (dir / "data").string(), "--assets", MOTOMERGE_ASSETS};
  }
  // What the next start reads.
  saveData nextStart(std::string* transcript) const {
    Child show({MOTOMERGE_BIN, "save", "show", "--data-dir", (dir / "data").string(), "--assets", MOTOMERGE_ASSETS});
    show.finish();
    *transcript = show.transcript();
    for (const auto& l : show.lines(0)) {
      if (l.rfind("{", 0) != 0) continue;
      saveReadReport r;
      saveData d = parseSaveText(l, saveData(), &r);
      if (r.outcome == saveReadReport::Outcome::Ok) return d;
    }
    saveData bad;
    bad.money = -999;
    return bad;
  }

  fs::path dir;
};

TEST_F(RewardKill, AKillBetweenTheFinishAndTheNextLobbyNeverLosesOrDoublesAPaidReward) {
  // The window here: from the panel's result to the payment, and from there to the end of the run.
  double toPayUs = 0, toExitUs = 0;
  {
    put(before(1000));
    Child c(play());
    ASSERT_TRUE(c.waitFor(1, "WIN PANEL place", 60000)) << c.transcript();
    const auto t0 = Clock::now();
    ASSERT_TRUE(c.waitFor(1, "WIN PANEL PAID", 60000)) << "an unkilled run takes its reward\n" << c.transcript();
    const auto t1 = Clock::now();
    c.finish();
    toPayUs = std::chrono::duration<double, std::micro>(t1 - t0).count();
    toExitUs = std::chrono::duration<double, std::micro>(Clock::now() - t1).count();
  }
  // Half the kills fall before the payment and half after it, each at a random
  // moment after the line that opens its stretch. A stretch's length follows
  // what the rounds meet: a run that ends before its kill shortens it, one
  // that is killed lets it grow back towards the measured length.
  std::mt19937 rng(20261223);
  double stretchUs[2] = {toPayUs, toExitUs};
  const double measuredUs[2] = {toPayUs, toExitUs};
  const int wanted = killRounds();
  int killed = 0, afterPay = 0, failures = 0;
  for (int round = 1; round <= 4 * wanted && killed < wanted; ++round) {
    const int money = 1000 + round;
    put(before(money));
    Child c(play());
    if (!c.waitFor(1, "WIN PANEL place", 60000)) {
      ADD_FAILURE() << "round " << round << ": the race never finished\n" << c.transcript();
      break;
    }
    const int place = numberAfter(c, "WIN PANEL place ") - 1;
    const int reward = numberAfter(c, " reward ");
    const int stretch = round % 2;
    if (stretch == 1 && !c.waitFor(1, "WIN PANEL PAID", 60000)) {
      ADD_FAILURE() << "round " << round << ": the reward was never paid\n" << c.transcript();
      break;
    }
    std::uniform_real_distribution<double> delay(0.0, stretchUs[stretch]);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(delay(rng))));
    const bool hit = c.killNow();
    stretchUs[stretch] = hit ? std::min(stretchUs[stretch] * 1.1, measuredUs[stretch]) : stretchUs[stretch] * 0.7;
    if (!hit) continue;  // it ended before the kill: not a kill
    ++killed;
    const bool paid = c.has(1, "WIN PANEL PAID");
    afterPay += paid;

    std::string show;
    const saveData next = nextStart(&show);
    const bool kept = next.money == money + reward;
    bool good = kept || (!paid && next.money == money);
    // The main level moves on at the finish, before the reward: kept money means a kept level.
    if (place == 0) good = good && (kept ? next.mainLevel == 1 : next.mainLevel <= 1);
    if (place != 0) good = good && next.mainLevel == 0;
    if (!good) {
      ++failures;
      ADD_FAILURE() << "round " << round << ": money " << money << ", place " << place + 1 << ", reward " << reward
                    << (paid ? " (reported paid)" : " (not yet paid)") << "; the next start read money " << next.money
                    << ", main level " << next.mainLevel << "\n"
                    << c.transcript() << "next start:\n"
                    << show;
    }
  }
  std::printf("%d kills (%d after the payment) in a window of %.0f us to the payment and %.0f us on to the exit, "
              "%d failures\n",
              killed, afterPay, toPayUs, toExitUs, failures);
  EXPECT_EQ(killed, wanted) << "too many runs ended before their kill";
  EXPECT_EQ(failures, 0);
}

}  // namespace
