/*
 * Exercises saving and loading of the progress record against files in the fixture's data folder.
 * The usual path is to write a good save, damage or replace a file, construct a dataLoader, and
 * then check readMyData, the captured log and the files left on disk; loading, repair and
 * restoring all happen in that constructor. Three names share the folder: myData.json, its .bak
 * with the record before the last save, and .unreadable-N for what was moved aside. Captured log
 * lines are cleared after the setup and before the step under test, or warnings from the setup
 * would be matched. The later tests give each case a platform in a subfolder, so its numbering
 * starts at 1.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string_view>

#include "../engine/EngineFixture.h"
#include "../engine/HostileFiles.h"
#include "engine/json/Json.h"
#include "game/progress/dataLoader.h"
#include "game/progress/saveDebugSO.h"

class SaveFile : public EngineTest {
 protected:
  std::string path(const std::string& name = "myData.json") { return platform.persistentDataPath() + "/" + name; }
  // A failed ASSERT returns from this helper alone: the test is marked as failed but runs on with
  // the old file.
  void put(const std::string& text) { ASSERT_TRUE(platform.writeFile(path(), text)); }
  std::string get(const std::string& name = "myData.json") { return platform.readFile(path(name)).value_or("<none>"); }
  // The first five numbers are the wheels, nitro, engine, helmet and weapon levels and the last is
  // the money. All six differ from one another, so two swapped arguments show up in the
  // first-start record.
  dataLoader open() { return dataLoader(platform, log, 2, 3, 4, 5, 6, 777); }
  // Counts by name, in the data folder itself and not in its subfolders. Files kept aside pile up
  // over the cases of a loop, so callers compare with a count taken before the load.
  int asideCount() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(platform.persistentDataPath()))
      n += e.path().filename().string().find(".unreadable-") != std::string::npos;
    return n;
  }
};

// Compares the file byte for byte, so a renamed, moved or added key fails here as well as a
// changed value. The constructor alone has to write it: nothing is saved explicitly.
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
            R"({"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0},{"x":0,"y":0}],"lastSeenTime":0})");
  EXPECT_EQ(l.readMyData.money, 777);
  EXPECT_EQ(saveData().money, 20);  // record defaults differ from first-start values
  EXPECT_EQ(saveData().engineLevel, 1);
}

TEST_F(SaveFile, EveryKeyRoundTripsInOrder) {
  saveData d;
  int v = 100;
  // Give every int its own value and flip every bool, through the field list itself.
  struct Fill {
    // A pointer to the caller's counter, so the test can read afterwards how many numbers were
    // handed out. Ints take 100, 101 and so on, and two fields swapped by the writer or the reader
    // cannot cancel out.
    int* v;
    void operator()(const char*, int32_t& f) { f = (*v)++; }
    void operator()(const char*, bool& f) { f = !f; }
    void operator()(const char*, std::string& f) { f = "9.9"; }
    void operator()(const char*, std::vector<doubleInt>& f) { f = {{3, 2}, {0, 4}, {7, 1}}; }
    // The stamp is 64 bits wide and comes through its own call, optional(), because a file may
    // lack it without being damaged. It moves the same counter on, which makes 25 steps with the
    // 24 ints.
    void optional(const char*, int64_t& f) { f = 1'800'000'000 + (*v)++; }
  } fill{&v};
  d.fields(fill);
  EXPECT_EQ(v, 100 + 25);  // 24 ints and the stamp
  std::string text = saveToText(d);
  saveReadReport report;
  saveData back = parseSaveText(text, saveData(), &report);
  EXPECT_EQ(report.outcome, saveReadReport::Outcome::Ok);
  // Comparing the texts covers every written field at once, so the record needs no equality
  // operator.
  EXPECT_EQ(saveToText(back), text);
  auto j = eng::parseJson(text);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->size(), static_cast<size_t>(saveData::kKeyCount));
  std::vector<std::string> keys;
  for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.front(), "appVersion");
  // Positions pin the order: the version is at 0, four counters and levels follow, and money is at
  // 5. The 24 ints and 7 bools end at 31, which puts myCells at 32 and the stamp at 33.
  EXPECT_EQ(keys[5], "money");
  EXPECT_EQ(keys[32], "myCells");
  EXPECT_EQ(keys.back(), "lastSeenTime") << "the stamp came later and goes last";
}

TEST_F(SaveFile, AFileFromBeforeTheStampReadsCleanAndLosesNothing) {
  saveData older(2, 3, 4, 5, 6, 777);
  older.mainLevel = 4;
  auto j = eng::parseJson(saveToText(older));
  ASSERT_TRUE(j);
  // Leaves 33 of the 34 keys, as in a save written before the stamp existed. A missing stamp must
  // read as 0 with outcome Ok, while a missing ordinary key such as money counts as damage and is
  // repaired.
  j->erase("lastSeenTime");
  ASSERT_EQ(j->size(), 33u);
  saveReadReport report;
  const saveData back = parseSaveText(eng::dumpCompact(*j), saveData(), &report);
  EXPECT_EQ(report.outcome, saveReadReport::Outcome::Ok) << "no repair, nothing kept aside";
  EXPECT_EQ(back.lastSeenTime, 0) << "unknown";
  EXPECT_EQ(back.money, 777);
  EXPECT_EQ(back.mainLevel, 4);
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
  // In order: a fraction, a number too large for 32 bits (4294967291 would wrap to -5), a string,
  // a key that is gone, a number where a bool belongs, and a null inside the last cell. None may
  // be converted quietly.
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
    // The replacement is the first-start 777 given to open(), not the 20 that a default saveData
    // holds.
    if (std::string(c.key) == "money") {
      EXPECT_EQ(l.readMyData.money, 777) << c.to;
    }
    EXPECT_TRUE(log.contains(std::string("SAVE DATA REPAIRED, FIRST-START VALUES FOR: ") + c.key,
                             eng::Log::Level::Warning))
        << c.to;
    EXPECT_EQ(asideCount(), before + 1) << c.to;
    EXPECT_NE(get().find("\"mainLevel\":7"), std::string::npos);  // repaired file written back
  }
}

// A well-formed number the game cannot play with is held at the nearer limit
// of its range, with the original kept aside as for any repair; the levels and
// counters held there leave room for every step up the game takes.
TEST_F(SaveFile, NumbersOutOfRangeAreHeldAtTheLimitAndTheOriginalIsKept) {
  saveData good(2, 3, 4, 5, 6, 777);
  good.mainLevel = 7;
  const std::string text = saveToText(good);
  struct Case {
    const char* key;
    const char* value;
    int64_t held;
  };
  // Each row holds a key, the text put in the file and the value it must be held at. The limits
  // differ by field: levels stop at 1'000'000, counters at 1'000'000'000 and mergeDeskLevel at
  // 1000. The lower limit is 0 for money and incomeLevel but -1 for engineLevel and randomLevel,
  // since -1 is a value the first-start record itself uses for randomLevel.
  const Case cases[] = {
      {"spawnLevel", "2147483647", 1'000'000},     {"mainLevel", "2147483647", 1'000'000},
      {"startedLevelsCount", "2147483647", 1'000'000'000}, {"money", "-5", 0},
      {"engineLevel", "-2147483648", -1},          {"mergeDeskLevel", "99999", 1000},
      {"randomLevel", "-7", -1},                   {"incomeLevel", "-1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    std::string broken = text;
    // The quotes and the colon make the search match the whole key, not a part of a longer one.
    const std::string key = std::string("\"") + c.key + "\":";
    const size_t at = broken.find(key) + key.size();
    // Replaces just the digits: the value ends at the next comma, or at the closing brace if the
    // key is the last one.
    broken.replace(at, broken.find_first_of(",}", at) - at, c.value);
    put(broken);
    log.clearCaptured();
    const int before = asideCount();
    dataLoader l = open();
    int64_t got = 0;
    // Fetches an int field by its name through the record's own field list, so the table above can
    // name keys as text. The names are compared as string_view because comparing the two pointers
    // would not compare the characters.
    struct Pick {
      const char* key;
      int64_t* out;
      void operator()(const char* k, int32_t& f) {
        if (std::string_view(k) == key) *out = f;
      }
      void operator()(const char*, bool&) {}
      void operator()(const char*, std::string&) {}
      void operator()(const char*, std::vector<doubleInt>&) {}
      void optional(const char*, int64_t&) {}
    } pick{c.key, &got};
    l.readMyData.fields(pick);
    EXPECT_EQ(got, c.held);
    EXPECT_EQ(l.readMyData.mainLevel, std::string(c.key) == "mainLevel" ? 1'000'000 : 7) << "the others survive";
    EXPECT_TRUE(log.contains(std::string("SAVE DATA OUT OF RANGE, HELD AT THE LIMIT: ") + c.key + " (" + c.value,
                             eng::Log::Level::Warning));
    EXPECT_EQ(asideCount(), before + 1) << "the original is kept";
    EXPECT_NE(get().find("\"" + std::string(c.key) + "\":" + std::to_string(c.held)), std::string::npos)
        << "the held value is written back";
  }
}

TEST_F(SaveFile, ExtraKeysAreIgnoredWithAWarning) {
  std::string text = saveToText(saveData(2, 3, 4, 5, 6, 777));
  // Position 1 is just behind the opening brace, so the text stays valid JSON. Unknown keys are no
  // damage: there is a warning, but nothing is set aside.
  text.insert(1, "\"cheat\":true,");
  put(text);
  dataLoader l = open();
  EXPECT_EQ(l.readMyData.money, 777);
  EXPECT_TRUE(log.contains("SAVE DATA HAS UNKNOWN KEYS, IGNORED: cheat", eng::Log::Level::Warning));
  EXPECT_EQ(asideCount(), 0);
}

// A megabyte of unknown keys is read (the parse is linear) and named in a
// warning of one short line, not of a megabyte.
TEST_F(SaveFile, AFileFullOfUnknownKeysReadsAndItsWarningStaysShort) {
  std::string text = saveToText(saveData(2, 3, 4, 5, 6, 777));
  std::string keys;
  int n = 0;
  // After the loop n is the number of junk keys. The warning names the first ten, junk0 to junk9,
  // and sums up the other n - 10.
  for (; keys.size() < (1u << 20); ++n) keys += "\"junk" + std::to_string(n) + "\":[1,{\"a\":2}],";
  text.insert(1, keys);
  put(text);
  dataLoader l = open();
  EXPECT_EQ(l.readMyData.money, 777);
  // Exactly one line in the whole log: neither a repair nor a second warning may come with it.
  ASSERT_EQ(log.captured().size(), 1u);
  const std::string& line = log.captured()[0].text;
  EXPECT_EQ(line.rfind("SAVE DATA HAS UNKNOWN KEYS, IGNORED: junk0, junk1, ", 0), 0u) << line.substr(0, 200);
  EXPECT_NE(line.find("junk9 AND " + std::to_string(n - 10) + " MORE"), std::string::npos) << line.substr(0, 200);
  EXPECT_LT(line.size(), 300u);
}

TEST_F(SaveFile, AnUnreadableFileFallsBackToTheBackupAndIsKeptAside) {
  saveData first(2, 3, 4, 5, 6, 777);
  {
    // Opening writes the 777 record first. Each save then turns the file before it into the
    // backup, so after two saves the backup has moved from 777 to 111.
    dataLoader l = open();
    first.money = 111;
    l.WriteToJson(first);
    first.money = 222;
    l.WriteToJson(first);  // myData.json holds 222, the backup 111
  }
  EXPECT_NE(get("myData.json.bak").find("\"money\":111"), std::string::npos);
  // A save cut off in the middle, bytes that are no JSON, valid JSON that is not an object, and an
  // empty file. The loop reuses one backup, so it also shows that restoring does not push the
  // broken file into it: the next round would no longer find 111.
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
  // With both files broken there is nothing left to restore, and the loader falls back to the
  // first-start values given to open().
  put("also garbage");
  dataLoader l = open();
  EXPECT_EQ(l.readMyData.money, 777);
  EXPECT_TRUE(log.contains("NO USABLE BACKUP", eng::Log::Level::Warning));
}

TEST_F(SaveFile, DeleteLogsAndTakesTheBackupAlong) {
  dataLoader l = open();
  // The constructor already wrote a file, so this save creates the backup that the deletion has to
  // remove as well.
  l.WriteToJson(saveData());
  l.DeleteSaveFile();
  EXPECT_TRUE(log.contains("SAVE FILE SUCCESFULLY DELETED!", eng::Log::Level::Warning));
  EXPECT_FALSE(platform.fileExists(path()));
  EXPECT_FALSE(platform.fileExists(path("myData.json.bak")));
  l.DeleteSaveFile();
  EXPECT_TRUE(log.contains("SAVE FILE NOT FOUND!", eng::Log::Level::Warning));

  saveDebugSO debug;
  // The two amounts differ so that it is clear which one is in use: 9 is what SaveChanges writes,
  // and 55 is what DeleteSaves puts back into currentData and what a reload then starts from.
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
// next start reads a whole record that some save really wrote, and no older
// one than the last the writer was told had been saved.
TEST_F(SaveFile, KillingTheGameWhileSavingNeverLosesProgress) {
  // A fixed seed repeats the same delays on each run with the same standard library. The rounds
  // share one save file, so each one goes on from the record the round before left behind.
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block: it saves until it is killed, or ends through _exit, which
    // skips the exit handlers and test teardown inherited from the parent.
    if (child == 0) {
      close(acks[0]);
      eng::Log quiet;
      quiet.setStderr(false);
      dataLoader l(platform, quiet, 0, 0, 0, 0, 0, 0);
      saveData d = l.readMyData;
      for (;;) {
        ++d.money;
        d.mainLevel = d.money;  // every whole record has money == mainLevel
        // The amount is sent only after WriteToJson has returned true, so whatever arrives in the
        // pipe was reported as saved.
        if (l.WriteToJson(d) && write(acks[1], &d.money, sizeof d.money) != sizeof d.money) _exit(1);
      }
    }
    // The parent must drop its own write end. While it is open, the read loop below would never
    // see the end of the pipe and would hang once the child is dead.
    close(acks[1]);
    usleep(std::uniform_int_distribution<int>(200, 6000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Stays at -1 if the child died before its first acknowledgement, and then any amount passes.
    // Otherwise the last value read is the newest save reported as done.
    int32_t acked = -1;
    for (int32_t v = 0; read(acks[0], &v, sizeof v) == sizeof v;) acked = v;
    close(acks[0]);
    log.clearCaptured();
    dataLoader l(platform, log, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(log.contains("UNREADABLE")) << "round " << round;
    EXPECT_EQ(l.readMyData.money, l.readMyData.mainLevel) << "round " << round;
    // Greater is allowed: the kill can fall between a finished save and its acknowledgement, so
    // the file may hold 42 when 41 was the last amount sent.
    EXPECT_GE(l.readMyData.money, acked) << "round " << round << ": an acknowledged save was lost";
  }
}

namespace {
// Returns -999 for a text that cannot be read, which no test expects as an amount. Callers pass ""
// for a missing file, so that fails the comparison too.
int32_t moneyIn(const std::string& text) {
  saveReadReport r;
  saveData d = parseSaveText(text, saveData(), &r);
  return r.outcome == saveReadReport::Outcome::Unreadable ? -999 : d.money;
}

// Leaves myData.json with money 222 and its backup with 111.
void saveTwice(eng::Platform& p, eng::Log& log) {
  // Opening writes the 777 record, the first save makes it the backup, and the second replaces it
  // with 111. Different amounts in the two files let a test tell which one was loaded.
  dataLoader l(p, log, 2, 3, 4, 5, 6, 777);
  saveData d = l.readMyData;
  d.money = 111;
  ASSERT_TRUE(l.WriteToJson(d));
  d.money = 222;
  ASSERT_TRUE(l.WriteToJson(d));
}
}  // namespace

// Whatever takes the save file's place, the backup wins: it is read, written
// back first, and only then is the stranger moved aside (never followed,
// linked or read past the size limit), and every later save works again.
TEST_F(SaveFile, WhateverTakesTheFilesPlaceTheBackupWins) {
  struct Case {
    std::string name, slug;
    std::function<void(const std::string&)> make;
    eng::PathKind kind;  // of what is kept aside; Missing when nothing is
    std::string warning;
  };
  std::vector<Case> cases;
  for (const HostileEntry& h : hostileEntries())
    cases.push_back({h.name, h.slug, h.make, h.kind, std::string("SAVE FILE UNREADABLE (not a regular file but ") +
                                                         eng::describe(h.kind)});
  // Makes nothing, so the deletion before it is the whole case. Kind Missing then also states that
  // no file was moved aside.
  cases.push_back({"nothing (killed between moving it aside and writing)", "missing", [](const std::string&) {},
                   eng::PathKind::Missing, "SAVE FILE MISSING, A BACKUP IS THERE"});
  // One byte over the limit, all spaces. It is rejected for its size and must still be kept aside
  // as a regular file.
  cases.push_back({"a file past the size limit", "huge",
                   [](const std::string& at) { std::ofstream(at) << std::string(dataLoader::kMaxFileBytes + 1, ' '); },
                   eng::PathKind::Regular, "SAVE FILE UNREADABLE (larger than 4194304 bytes)"});
  for (const Case& c : cases) {
    eng::HeadlessPlatform p(path(c.slug));
    const std::string main = p.persistentDataPath() + "/myData.json", bak = main + ".bak";
    saveTwice(p, log);
    // The name has to be free before a folder, a link or the like can be made there.
    ASSERT_TRUE(p.deleteFile(main));
    c.make(main);
    log.clearCaptured();
    dataLoader l(p, log, 2, 3, 4, 5, 6, 777);
    EXPECT_EQ(l.readMyData.money, 111) << c.name;
    EXPECT_TRUE(log.contains(c.warning, eng::Log::Level::Warning)) << c.name << ": " << log.captured().front().text;
    EXPECT_TRUE(log.contains("SAVE FILE RESTORED FROM BACKUP", eng::Log::Level::Warning)) << c.name;
    EXPECT_EQ(moneyIn(p.readFile(main).value_or("")), 111) << c.name << ": the restored file is in place";
    EXPECT_EQ(moneyIn(p.readFile(bak).value_or("")), 111) << c.name << ": the backup is untouched";
    // The number is 1 because the platform's folder is new for each case. Comparing the kind shows
    // that the entry itself was moved, not a copy of what it leads to.
    EXPECT_EQ(p.pathKind(main + ".unreadable-1"), c.kind) << c.name << ": the stranger is kept as it was";
    saveData d = l.readMyData;
    d.money = 333;
    EXPECT_TRUE(l.WriteToJson(d)) << c.name;
    // The save turned the restored 111 into the backup. Had the stranger still been in the way, it
    // might have ended up there instead.
    EXPECT_EQ(moneyIn(p.readFile(bak).value_or("")), 111) << c.name;
    log.clearCaptured();
    EXPECT_EQ(dataLoader(p, log, 2, 3, 4, 5, 6, 777).readMyData.money, 333) << c.name;
    // A second start must be silent: the first one left nothing to repair. The message calls
    // front() only when the check fails, and then the log is not empty.
    EXPECT_TRUE(log.captured().empty()) << c.name << ": " << log.captured().front().text;
  }
}

TEST_F(SaveFile, AStrangerAsTheBackupIsMovedAsideSoSavesKeepWorking) {
  for (const HostileEntry& h : hostileEntries()) {
    eng::HeadlessPlatform p(path(h.slug));
    const std::string main = p.persistentDataPath() + "/myData.json", bak = main + ".bak";
    saveTwice(p, log);
    // Here the main file stays good, so 222 is loaded and the backup is not needed. The stranger
    // must still go, because the next save wants that name for the 222 record.
    ASSERT_TRUE(p.deleteFile(bak));
    h.make(bak);
    log.clearCaptured();
    dataLoader l(p, log, 2, 3, 4, 5, 6, 777);
    EXPECT_EQ(l.readMyData.money, 222) << h.name;
    EXPECT_TRUE(log.contains(std::string("SAVE BACKUP IS ") + eng::describe(h.kind), eng::Log::Level::Warning))
        << h.name;
    EXPECT_EQ(p.pathKind(bak + ".unreadable-1"), h.kind) << h.name;
    saveData d = l.readMyData;
    d.money = 333;
    EXPECT_TRUE(l.WriteToJson(d)) << h.name;
    EXPECT_EQ(moneyIn(p.readFile(bak).value_or("")), 222) << h.name;
  }
}

// Anything but a regular file at a temp name blocked every save of every
// session: at the start, or between two saves, it is moved aside with one
// warning and the save goes through.
TEST_F(SaveFile, AStrangerAtATempNameIsMovedAsideAndTheSaveGoesThrough) {
  for (const char* temp : {"myData.json.tmp", "myData.json.bak.tmp"})
    for (const bool atStart : {true, false})
      for (const HostileEntry& h : hostileEntries()) {
        const std::string what = std::string(temp) + ", " + h.name + (atStart ? ", at the start" : ", mid-run");
        SCOPED_TRACE(what);
        // Entry, moment and temp name all go into the folder name, so no combination finds files
        // left by another.
        eng::HeadlessPlatform p(path(std::string(h.slug) + (atStart ? "-start-" : "-run-") + temp));
        const std::string dir = p.persistentDataPath(), at = dir + "/" + temp;
        saveTwice(p, log);
        if (atStart) h.make(at);
        log.clearCaptured();
        dataLoader l(p, log, 2, 3, 4, 5, 6, 777);
        ASSERT_EQ(l.readMyData.money, 222);
        // Made after the loader has done its checks at the start, so the save itself has to deal
        // with it.
        if (!atStart) h.make(at);
        saveData d = l.readMyData;
        d.money = 333;
        EXPECT_TRUE(l.WriteToJson(d));
        EXPECT_EQ(moneyIn(p.readFile(dir + "/myData.json").value_or("")), 333);
        EXPECT_EQ(moneyIn(p.readFile(dir + "/myData.json.bak").value_or("")), 222);
        // Mid-run a link or a FIFO at a temp name is cleared by the write itself
        // (the name is the game's own); a folder, and anything found at the start, is kept aside.
        const bool kept = atStart || h.kind == eng::PathKind::Directory;
        EXPECT_EQ(p.pathKind(at + ".unreadable-1"), kept ? h.kind : eng::PathKind::Missing)
            << "kept aside, not followed or emptied";
        size_t warnings = 0;
        // Counts warnings that name this temp file, from the start through the first save. The two
        // names do not contain each other, so a warning about one is not counted for the other.
        for (const auto& line : log.captured())
          warnings += line.level == eng::Log::Level::Warning && line.text.find(temp) != std::string::npos;
        EXPECT_EQ(warnings, kept ? 1u : 0u);
        d.money = 444;
        EXPECT_TRUE(l.WriteToJson(d)) << "and the way stays clear";
      }
}

namespace {
// A disk that fills up under the loader: a real small tmpfs, or a platform
// whose writes fail as a full disk's do.
struct FullDisk {
  // Lets one scenario run on both kinds of disk. After fill() writes fail for lack of space until
  // release(); files already there stay readable.
  virtual ~FullDisk() = default;
  virtual eng::Platform& platform() = 0;
  virtual void fill() = 0;
  virtual void release() = 0;
};

class InjectedFullPlatform : public eng::HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  bool full = false;
  // All three ways of writing have to fail together, or the loader could still save through the
  // one left out. Reading, moving and deleting are not touched.
  bool writeFile(const std::string& p, const std::string& d) override {
    return full ? noSpace(p) : HeadlessPlatform::writeFile(p, d);
  }
  bool writeFileKeepingBackup(const std::string& p, const std::string& d, const std::string& b) override {
    return full ? noSpace(p) : HeadlessPlatform::writeFileKeepingBackup(p, d, b);
  }
  bool writeFileKeepingOld(const std::string& p, const std::string& d, const std::string& k) override {
    return full ? noSpace(p) : HeadlessPlatform::writeFileKeepingOld(p, d, k);
  }

 private:
  // Names the .tmp file as the one being written, because the scenario below looks for exactly
  // that text in the loader's warning.
  bool noSpace(const std::string& p) { return fail("writing " + p + ".tmp: No space left on device"); }
};

struct InjectedFullDisk : FullDisk {
  explicit InjectedFullDisk(const std::string& dir) : p(dir) {}
  InjectedFullPlatform p;
  eng::Platform& platform() override { return p; }
  void fill() override { p.full = true; }
  void release() override { p.full = false; }
};

struct TmpfsFullDisk : FullDisk {
  explicit TmpfsFullDisk(const std::string& dir) : disk(dir), p(dir) {}
  // Declared before the platform on the same folder, so it is constructed first and destroyed
  // last.
  SmallTmpfs disk;
  eng::HeadlessPlatform p;
  eng::Platform& platform() override { return p; }
  void fill() override { disk.fill(); }
  void release() override { disk.release(); }
};

// A save, then a restore, while the disk is full: each fails with a warning,
// no file changes, and once space is back the backup is restored.
void fullDiskKeepsEverything(FullDisk& disk, eng::Log& log) {
  eng::Platform& p = disk.platform();
  const std::string main = p.persistentDataPath() + "/myData.json", bak = main + ".bak";
  saveTwice(p, log);
  disk.fill();
  {
    // Loading a good file needs no write, so this works on a full disk. The log is cleared
    // afterwards to leave just the failed save.
    dataLoader l(p, log, 2, 3, 4, 5, 6, 777);
    saveData d = l.readMyData;
    d.money = 999;
    log.clearCaptured();
    EXPECT_FALSE(l.WriteToJson(d));
    EXPECT_TRUE(log.contains("SAVE FILE WRITE FAILED (writing " + main + ".tmp: No space left on device)",
                             eng::Log::Level::Warning));
    EXPECT_EQ(moneyIn(p.readFile(main).value_or("")), 222);
  }
  disk.release();
  // Space is needed for a moment to plant a cut-off save; then the disk is full again, so the
  // loader can read the backup but not write it back.
  ASSERT_TRUE(p.writeFile(main, "{\"appVersion\":"));
  disk.fill();
  log.clearCaptured();
  {
    dataLoader l(p, log, 2, 3, 4, 5, 6, 777);
    EXPECT_EQ(l.readMyData.money, 111) << "the backup is played on";
    EXPECT_TRUE(log.contains("SAVE FILE NOT RESTORED (", eng::Log::Level::Warning));
    EXPECT_TRUE(log.contains("No space left on device", eng::Log::Level::Warning));
    EXPECT_EQ(p.readFile(main).value_or(""), "{\"appVersion\":") << "nothing replaced the bad file";
    EXPECT_EQ(moneyIn(p.readFile(bak).value_or("")), 111);
    saveData d = l.readMyData;
    d.money = 555;
    // The save fails as well, and the backup must survive it: it is now the one readable record,
    // since the main file is still the cut-off one.
    EXPECT_FALSE(l.WriteToJson(d));
    EXPECT_EQ(moneyIn(p.readFile(bak).value_or("")), 111);
  }
  disk.release();
  log.clearCaptured();
  // With space again the interrupted restore is simply done by the next start. It yields 111, not
  // 555 or 999, because neither of those saves reached the disk.
  dataLoader l(p, log, 2, 3, 4, 5, 6, 777);
  EXPECT_EQ(l.readMyData.money, 111);
  EXPECT_TRUE(log.contains("SAVE FILE RESTORED FROM BACKUP", eng::Log::Level::Warning));
  EXPECT_NE(p.readFile(main + ".unreadable-1").value_or("").find("appVersion"), std::string::npos);
}
}  // namespace

TEST_F(SaveFile, AFullDiskNeverCostsTheBackup) {
  InjectedFullDisk injected(path("injected"));
  fullDiskKeepsEverything(injected, log);
}

TEST_F(SaveFile, AFullTmpfsNeverCostsTheBackup) {
  // Mounting may not be permitted where the tests run, so it is tried on a folder of its own first
  // and the test is skipped if it fails.
  SmallTmpfs probe(path("probe"));
  if (!probe.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << probe.error();
  TmpfsFullDisk tmpfs(path("tmpfs"));
  fullDiskKeepsEverything(tmpfs, log);
}

TEST_F(SaveFile, DeletingTakesTheBackupFirst) {
  saveTwice(platform, log);
  ASSERT_TRUE(platform.deleteFile(path()));
  // Shows why deleting must include the backup: with the main file gone, a start brings 111 back.
  // The main file is then deleted once more to leave the backup alone on disk.
  dataLoader l = open();  // restores the backup
  log.clearCaptured();
  ASSERT_TRUE(platform.deleteFile(path()));
  EXPECT_TRUE(l.DeleteSaveFile()) << "a lone backup is deleted too";
  EXPECT_EQ(platform.pathKind(path("myData.json.bak")), eng::PathKind::Missing);
  EXPECT_TRUE(log.contains("SAVE FILE SUCCESFULLY DELETED!", eng::Log::Level::Warning));
  log.clearCaptured();
  // First-start money and no mention of a backup: had the deletion left it, this start would load
  // 111.
  EXPECT_EQ(open().readMyData.money, 777) << "nothing brings the old progress back";
  EXPECT_FALSE(log.contains("BACKUP"));
}
