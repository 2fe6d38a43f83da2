// Kills the real motomerge binary at random moments around the collection of
// money earned while away, and checks what the next start reads: the money
// and the last-seen stamp move together. Either the stamp is where the time
// away began and the offer is still owed (the money holds only what the lobby
// paid meanwhile), or the stamp has moved on and the offer is in the money,
// once.
//
// MOTOMERGE_KILLS=N sets the number of kills (12 by default, 6 in sanitizer builds).
#include <gtest/gtest.h>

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

const char* const kScript = "wait 2\nclick welcomeCollectButton\nwait 2\nquit\n";

class AwayKill : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / "motomerge-tests" / ("AwayKill." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << kScript;
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  // A player last seen an hour before the run's clock.
  void put(int money) {
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    saveData d(0, 0, 2, 0, 0, money);
    d.nitroLevel = 1;
    d.raceIsActive = true;
    d.startedLevelsCount = 2;
    d.lastSeenTime = stamp;
    std::ofstream(dir / "data" / "myData.json") << saveToText(d);
  }
  std::vector<std::string> play() const {
    return {MOTOMERGE_BIN, "--headless", "--script", (dir / "script.txt").string(), "--data-dir",
            (dir / "data").string(), "--assets", MOTOMERGE_ASSETS};
  }
  saveData nextStart() const {
    std::ifstream in(dir / "data" / "myData.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    saveReadReport r;
    return parseSaveText(text, saveData(), &r);
  }
  int offered(const Child& c) const {
    for (const auto& l : c.lines(1))
      if (auto at = l.find("away, "); at != std::string::npos) return std::atoi(l.c_str() + at + 6);
    return -1;
  }

  fs::path dir;
  // An hour before now: the run's wall clock is the real one.
  int64_t stamp = static_cast<int64_t>(std::time(nullptr)) - 3600;
};

TEST_F(AwayKill, AKillAroundTheCollectionNeverSplitsTheMoneyFromTheStamp) {
  double toPayUs = 0;
  {
    put(1000);
    Child c(play());
    ASSERT_TRUE(c.waitFor(1, "WELCOME BACK:", 60000)) << c.transcript();
    const auto t0 = Clock::now();
    ASSERT_TRUE(c.waitFor(1, "WELCOME BACK PAID", 60000)) << c.transcript();
    toPayUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    c.finish();
  }
  std::mt19937 rng(20270103);
  const int wanted = killRounds();
  int killed = 0, paidKills = 0, failures = 0;
  for (int round = 1; round <= 4 * wanted && killed < wanted; ++round) {
    const int money = 1000 + round;
    put(money);
    Child c(play());
    if (!c.waitFor(1, "WELCOME BACK:", 60000)) {
      ADD_FAILURE() << "round " << round << ": no offer\n" << c.transcript();
      break;
    }
    const int offer = offered(c);
    std::uniform_real_distribution<double> delay(0.0, toPayUs * 1.3);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(delay(rng))));
    if (!c.killNow()) continue;
    ++killed;
    const bool reported = c.has(1, "WELCOME BACK PAID");
    const saveData next = nextStart();
    const bool owed = next.lastSeenTime == stamp;
    // Unpaid: only the lobby's own income on top, always less than the offer.
    const bool good = owed ? !reported && next.money < money + offer : next.money >= money + offer;
    paidKills += !owed;
    if (!good) {
      ++failures;
      ADD_FAILURE() << "round " << round << ": money " << money << ", offer " << offer
                    << (reported ? " (reported paid)" : "") << "; next start: money " << next.money << ", stamp "
                    << next.lastSeenTime << " (was " << stamp << ")\n"
                    << c.transcript();
    }
  }
  std::printf("%d kills (%d after the payment), %d failures\n", killed, paidKills, failures);
  EXPECT_EQ(killed, wanted);
  EXPECT_EQ(failures, 0);
}

}  // namespace
