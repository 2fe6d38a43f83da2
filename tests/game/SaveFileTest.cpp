#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "../engine/EngineFixture.h"
#include "engine/json/Json.h"
#include "game/progress/dataLoader.h"
#include "game/progress/saveDebugSO.h"

class SaveFile : public EngineTest {
 protected:
  std::string path(const std::string& name = "myData.json") { return platform.persistentDataPath() + "/" + name; }
  void put(const std::string& text) { ASSERT_TRUE(platform.writeFile(path(), text)); }
  std::string get(const std::string& name = "myData.json") { return platform.readFile(path(name)).value_or("<none>"); }
  dataLoader open() { return dataLoader(platform, log, 2, 3, 4, 5, 6, 777); }
  int asideCount() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(platform.persistentDataPath()))
      n += e.path().filename().string().find(".unreadable-") != std::string::npos;
    return n;
  }
};

TEST_F(SaveFile, FirstStartWritesTheFirstStartRecordOnOneLine) {
  dataLoader l = open();
  EXPECT_EQ(get(),
            R"({"appVersion":"0.1","startedLevelsCount":0,"completedLevelsCount":0,"failedLevelsCount":0,)"
            R"("mainLevel":0,"money":777,"randomLevel":-1,"mainSceneLevel":0,"randomSceneLevel":-1,"engineLevel":4,)"
            R"("wheelsLevel":2,"nitroLevel":3,"helmetLevel":5,"weaponLevel":6,"spawnLevel":0,"incomeLevel":0,)"
            R"("mergeDeskLevel":0,"bikeLevel":0,"bikeUpgradesCount":0,"deletedDetailsCount":0,)"
            R"("engineDetailsSpawn":0,"nitroDetailsSpawn":0,"weaponDetailsSpawn":0,"wheelsDetailsSpawn":0,)"
            R"("helmetDetailsSpawn":0,"mergeTutor":false,"drop1Tutor":false,"drop2Tutor":false,"swipeTutor":false,)"
            R"("spawnTutor":false,"showTrash":false,"raceIsActive":false,"myCells":[{"x":0,"y":0},{"x":0,"y":0},)"
            R"({"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0}]})");
  EXPECT_EQ(l.readMyData.money, 777);
  EXPECT_EQ(saveData().money, 20);  // record defaults differ from first-start values
  EXPECT_EQ(saveData().engineLevel, 1);
}

TEST_F(SaveFile, EveryKeyRoundTripsInOrder) {
  saveData d;
  int v = 100;
  // Give every int its own value and flip every bool, through the field list itself.
  struct Fill {
    int* v;
    void operator()(const char*, int32_t& f) { f = (*v)++; }
    void operator()(const char*, bool& f) { f = !f; }
    void operator()(const char*, std::string& f) { f = "9.9"; }
    void operator()(const char*, std::vector<doubleInt>& f) { f = {{3, 2}, {0, 4}, {7, 1}}; }
  } fill{&v};
  d.fields(fill);
  EXPECT_EQ(v, 100 + 24);  // 24 ints
  std::string text = saveToText(d);
  saveReadReport report;
  saveData back = parseSaveText(text, saveData(), &report);
  EXPECT_EQ(report.outcome, saveReadReport::Outcome::Ok);
  EXPECT_EQ(saveToText(back), text);
  auto j = eng::parseJson(text);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->size(), 33u);
  std::vector<std::string> keys;
  for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.front(), "appVersion");
  EXPECT_EQ(keys[5], "money");
  EXPECT_EQ(keys.back(), "myCells");
}

TEST_F(SaveFile, DamagedKeysTakeFirstStartValuesAndTheOriginalIsKept) {
  saveData good(2, 3, 4, 5, 6, 777);
  good.money = 5000;
  good.mainLevel = 7;
  std::string text = saveToText(good);
  struct Case {
    const char* from;
    const char* to;
    const char* key;
  };
  for (Case c : {Case{"\"money\":5000", "\"money\":3.9", "money"},
                 Case{"\"money\":5000", "\"money\":4294967291", "money"},
                 Case{"\"money\":5000", "\"money\":\"5000\"", "money"},
                 Case{"\"money\":5000,", "", "money"},
                 Case{"\"raceIsActive\":false", "\"raceIsActive\":0", "raceIsActive"},
                 Case{"{\"x\":0,\"y\":0}]", "{\"x\":null,\"y\":0}]", "myCells"}}) {
    std::string broken = text;
    broken.replace(broken.find(c.from), std::string(c.from).size(), c.to);
    put(broken);
    log.clearCaptured();
    int before = asideCount();
    dataLoader l = open();
    EXPECT_EQ(l.readMyData.mainLevel, 7) << c.to << ": the good keys survive";
    if (std::string(c.key) == "money") {
      EXPECT_EQ(l.readMyData.money, 777) << c.to;
    }
    EXPECT_TRUE(log.contains(std::string("SAVE DATA REPAIRED, FIRST-START VALUES FOR: ") + c.key,
                             eng::Log::Level::Warning))
        << c.to;
    EXPECT_EQ(asideCount(), before + 1) << c.to;
    EXPECT_NE(get().find("\"mainLevel\":7"), std::string::npos);  // repaired file written back
  }
  // Negative values are fine where the format allows them.
  std::string neg = text;
  neg.replace(neg.find("\"money\":5000"), 12, "\"money\":-5");
  put(neg);
  EXPECT_EQ(open().readMyData.money, -5);
}

TEST_F(SaveFile, ExtraKeysAreIgnoredWithAWarning) {
  std::string text = saveToText(saveData(2, 3, 4, 5, 6, 777));
  text.insert(1, "\"cheat\":true,");
  put(text);
  dataLoader l = open();
  EXPECT_EQ(l.readMyData.money, 777);
  EXPECT_TRUE(log.contains("SAVE DATA HAS UNKNOWN KEYS, IGNORED: cheat", eng::Log::Level::Warning));
  EXPECT_EQ(asideCount(), 0);
}

TEST_F(SaveFile, AnUnreadableFileFallsBackToTheBackupAndIsKeptAside) {
  saveData first(2, 3, 4, 5, 6, 777);
  {
    dataLoader l = open();
    first.money = 111;
    l.WriteToJson(first);
    first.money = 222;
    l.WriteToJson(first);  // myData.json holds 222, the backup 111
  }
  EXPECT_NE(get("myData.json.bak").find("\"money\":111"), std::string::npos);
  for (const char* garbage : {"{\"appVersion\":\"0.1\",\"startedLev", "\x01\x02 not json", "[1,2,3]", ""}) {
    put(garbage);
    log.clearCaptured();
    int before = asideCount();
    dataLoader l = open();
    EXPECT_EQ(l.readMyData.money, 111) << "from the backup";
    EXPECT_TRUE(log.contains("SAVE FILE UNREADABLE", eng::Log::Level::Warning));
    EXPECT_TRUE(log.contains("SAVE FILE RESTORED FROM BACKUP", eng::Log::Level::Warning));
    EXPECT_EQ(asideCount(), before + 1) << "the broken file is kept, never overwritten";
    EXPECT_NE(get().find("\"money\":111"), std::string::npos);
  }
  // Backup broken too: first-start values.
  platform.writeFile(path("myData.json.bak"), "garbage");
  put("also garbage");
  dataLoader l = open();
  EXPECT_EQ(l.readMyData.money, 777);
  EXPECT_TRUE(log.contains("NO USABLE BACKUP", eng::Log::Level::Warning));
}

TEST_F(SaveFile, DeleteLogsAndTakesTheBackupAlong) {
  dataLoader l = open();
  l.WriteToJson(saveData());
  l.DeleteSaveFile();
  EXPECT_TRUE(log.contains("SAVE FILE SUCCESFULLY DELETED!", eng::Log::Level::Warning));
  EXPECT_FALSE(platform.fileExists(path()));
  EXPECT_FALSE(platform.fileExists(path("myData.json.bak")));
  l.DeleteSaveFile();
  EXPECT_TRUE(log.contains("SAVE FILE NOT FOUND!", eng::Log::Level::Warning));

  saveDebugSO debug;
  debug.startMoney = 55;
  debug.currentData.money = 9;
  debug.SaveChanges(platform, log);
  EXPECT_NE(get().find("\"money\":9"), std::string::npos);
  debug.DeleteSaves(platform, log);
  EXPECT_EQ(debug.currentData.money, 55);
  debug.ReloadSaves(platform, log);  // the file comes back with first-start values
  EXPECT_EQ(debug.currentData.money, 55);
}

// Kills a writer at random moments, many times: whatever the moment, the
// next start reads a whole record that some save really wrote.
TEST_F(SaveFile, KillingTheGameWhileSavingNeverLosesProgress) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      eng::Log quiet;
      quiet.setStderr(false);
      dataLoader l(platform, quiet, 0, 0, 0, 0, 0, 0);
      saveData d = l.readMyData;
      for (;;) {
        ++d.money;
        d.mainLevel = d.money;  // every whole record has money == mainLevel
        l.WriteToJson(d);
      }
    }
    usleep(std::uniform_int_distribution<int>(200, 6000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    log.clearCaptured();
    dataLoader l(platform, log, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(log.contains("UNREADABLE")) << "round " << round;
    EXPECT_EQ(l.readMyData.money, l.readMyData.mainLevel) << "round " << round;
  }
}
