// Kills the real motomerge binary at random moments while it saves, restores
// a broken save file from its backup, repairs a damaged one and resets it,
// and checks after every kill that the next start reads the last value the
// killed process acknowledged as saved, or a later one.
//
// MOTOMERGE_KILLS=N sets the kills per mode (60 by default, 40 in sanitizer
// builds, so that a test run stays short); scripts/save-kill-soak runs the
// long version.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "engine/log/Log.h"
#include "game/progress/dataLoader.h"
#include "game/progress/settingsLoader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The money of the last "opened money=M" or "saved money=M" line; -1 without one.
int lastAcknowledged(const std::vector<std::string>& out) {
  int last = -1;
  for (const auto& l : out)
    if (auto at = l.find("money="); at != std::string::npos) last = std::atoi(l.c_str() + at + 6);
  return last;
}

int killsPerMode() {
  const char* env = std::getenv("MOTOMERGE_KILLS");
  int n = env ? std::atoi(env) : 0;
#ifdef __SANITIZE_ADDRESS__
  const int byDefault = 40;  // each start of a sanitizer build takes ten times as long
#else
  const int byDefault = 60;
#endif
  return n > 0 ? n : byDefault;
}

// One way of killing: how each round sets the folder up, what is run, which
// line of it starts the kill window, and which one ends it.
struct Mode {
  std::string name;
  // Prepares the folder for a round; returns the money already saved in it.
  std::function<int(int round, int lastRead)> setUp;
  std::vector<std::string> action;                                   // after `motomerge save`
  int triggerStream;
  std::string trigger;
  int endStream;
  std::string end;
  bool reset = false;  // acknowledged: first-start values; before that either
};

class SaveKill : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  void SetUp() override {
    // Of this process alone: another build's run of the same test may share the machine.
    dir = fs::temp_directory_path() / "motomerge-tests" /
          ("SaveKill." + std::string(GetParam()) + "." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    data = (dir / "data").string();
    eng::Log quiet;
    quiet.setStderr(false);
    firstStartMoney = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, quiet)->saveDebug->startMoney;
  }
  std::vector<std::string> command(const std::vector<std::string>& action) const {
    std::vector<std::string> args = {MOTOMERGE_BIN, "save"};
    args.insert(args.end(), action.begin(), action.end());
    args.insert(args.end(), {"--data-dir", data, "--assets", MOTOMERGE_ASSETS});
    return args;
  }
  // What the next start reads: `save show`, run to its end.
  int nextStartMoney(std::string* warnings) const {
    Child show(command({"show"}));
    show.finish();
    for (const auto& l : show.lines(1))
      if (l.find("[warning]") != std::string::npos) *warnings += l + "\n";
    for (const auto& l : show.lines(0))
      if (l.rfind("{", 0) == 0) return moneyOf(l);
    return -999;
  }
  static int moneyOf(const std::string& text) {
    saveReadReport r;
    saveData d = parseSaveText(text, saveData(), &r);
    return r.outcome == saveReadReport::Outcome::Ok ? d.money : -999;
  }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(fs::path(data) / name, std::ios::trunc) << text;
  }
  std::string record(int money) const {
    saveData d(0, 0, 0, 0, -1, firstStartMoney);
    d.money = money;
    return saveToText(d);
  }
  // Clears the folder but for the files a mode keeps.
  void clear(bool keepSave) const {
    for (const auto& e : fs::directory_iterator(data)) {
      std::string n = e.path().filename().string();
      if (keepSave && (n == "myData.json" || n == "myData.json.bak")) continue;
      fs::remove_all(e.path());
    }
  }
  Mode mode(const std::string& name);

  fs::path dir;
  std::string data;
  int firstStartMoney = 0;
};

Mode SaveKill::mode(const std::string& name) {
  if (name == "writes")
    return {name,
            [this](int, int lastRead) {
              clear(true);
              return lastRead < 0 ? firstStartMoney : lastRead;
            },
            {"soak", "1000000"},
            0,
            "opened money=",
            0,
            "saved money="};
  if (name == "recovery")
    return {name,
            [this](int round, int) {
              // What broke the save file, in turn: each must give way to the backup.
              const int money = 1000 + round;
              clear(false);
              put("myData.json.bak", record(money));
              const std::string main = data + "/myData.json";
              switch (round % 7) {
                case 0: put("myData.json", record(money + 7).substr(0, 40)); break;
                case 1: put("myData.json", "\x01\x02 garbage"); break;
                case 2: fs::create_directory(main); break;
                case 3: ::mkfifo(main.c_str(), 0644); break;
                case 4: fs::create_symlink("/dev/zero", main); break;
                case 5: fs::create_symlink("/nonexistent/save", main); break;
                default: break;  // missing: the kill fell between moving it aside and writing
              }
              return money;
            },
            {"soak", "5"},
            1,
            "SAVE FILE ",
            0,
            "opened money="};
  if (name == "repair")
    return {name,
            [this](int round, int) {
              const int money = 1000 + round;
              clear(false);
              std::string text = record(money);
              const char* damage[][2] = {{"\"mainLevel\":0,", ""}, {"\"raceIsActive\":false", "\"raceIsActive\":0"},
                                         {"{\"x\":0,\"y\":0}]", "{\"x\":\"0\",\"y\":0}]"}};
              const auto& dmg = damage[round % 3];
              text.replace(text.find(dmg[0]), std::string(dmg[0]).size(), dmg[1]);
              put("myData.json", text);
              put("myData.json.bak", record(money - 1));
              return money;
            },
            {"soak", "5"},
            1,
            "SAVE DATA REPAIRED",
            0,
            "opened money="};
  return {name,
          [this](int round, int) {
            const int money = 1000 + round;
            clear(false);
            put("myData.json", record(money));
            put("myData.json.bak", record(money - 1));
            return money;
          },
          {"reset"},
          1,
          "save reset: deleting",
          0,
          "\"money\":",
          true};
}

TEST_P(SaveKill, NoAcknowledgedProgressIsLost) {
  fs::create_directories(data);
  const Mode m = mode(GetParam());
  std::mt19937 rng(20240611);

  // How long the window lasts here, so that the kills spread over it. Under
  // load it stretches: the longest delay follows what the rounds meet, growing
  // while kills land before the window ends and shrinking once they come late.
  double windowUs = 0;
  {
    m.setUp(0, -1);
    Child c(command(m.action));
    ASSERT_TRUE(c.waitFor(m.triggerStream, m.trigger, 20000))
        << m.name << ": no '" << m.trigger << "'\n" << c.transcript();
    auto t0 = Clock::now();
    ASSERT_TRUE(c.waitFor(m.endStream, m.end, 20000)) << m.name << ": no '" << m.end << "'\n" << c.transcript();
    windowUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  }
  double maxDelayUs = std::clamp(1.5 * windowUs, 300.0, 20000.0);

  const int wanted = killsPerMode();
  int kills = 0, inWindow = 0, losses = 0, rounds = 0, lastRead = -1;
  while (kills < wanted && rounds < 6 * wanted) {
    ++rounds;
    const int saved = m.setUp(rounds, lastRead);
    Child c(command(m.action));
    ASSERT_TRUE(c.started());
    if (!c.waitFor(m.triggerStream, m.trigger, 20000)) {
      ADD_FAILURE() << m.name << " round " << rounds << ": no '" << m.trigger << "'\n" << c.transcript();
      break;
    }
    std::uniform_real_distribution<double> delay(0.0, maxDelayUs);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(delay(rng))));
    bool killed = c.killNow();
    kills += killed;
    bool acknowledged = c.has(m.endStream, m.end);
    inWindow += killed && !acknowledged;
    maxDelayUs = std::clamp(maxDelayUs * (acknowledged ? 0.9 : 1.1), 100.0, 200000.0);

    std::string warnings;
    const int next = lastRead = nextStartMoney(&warnings);
    bool lost;
    if (m.reset)
      lost = acknowledged ? next != firstStartMoney : next != firstStartMoney && next != saved;
    else
      lost = next < std::max(saved, lastAcknowledged(c.lines(0)));
    if (m.name == "writes") lost = lost || !warnings.empty() || next > lastAcknowledged(c.lines(0)) + 1;
    if (lost) {
      ++losses;
      ADD_FAILURE() << m.name << " round " << rounds << (killed ? " (killed)" : " (ended)") << ": saved " << saved
                    << ", acknowledged " << lastAcknowledged(c.lines(0)) << ", the next start read " << next << "\n"
                    << c.transcript() << "next start:\n"
                    << warnings;
    }
  }
  std::printf("%s: %d kills (%d before '%s', which came %.0f us after '%s'), %d rounds, %d losses\n",
              m.name.c_str(), kills, inWindow, m.end.c_str(), windowUs, m.trigger.c_str(), rounds, losses);
  RecordProperty("kills", kills);
  RecordProperty("losses", losses);
  EXPECT_EQ(kills, wanted) << "too many rounds ended before the kill";
  EXPECT_EQ(losses, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveKill, ::testing::Values("writes", "recovery", "repair", "reset"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
