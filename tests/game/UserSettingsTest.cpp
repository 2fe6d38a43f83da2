/*
 * Checks how userSettings reads, saves and recovers three on/off switches kept as JSON in the
 * platform's persistent folder. A new object reads the file, takes each usable value and leaves
 * the others on, without changing anything on disk. Save() then writes the new choice, keeps a
 * good predecessor as the backup and moves a broken one to a numbered ".unreadable-" name. The
 * tests put files in place directly and judge by data(), the folder's content and the captured
 * log, which they clear before the step whose messages count.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "../engine/HostileFiles.h"
#include "game/progress/userSettings.h"

namespace {

// Spells the switches out for failure messages: {true, false, true} becomes "sound on, music off,
// vibration on".
std::string describe(const userSettingsData& d) {
  return std::string("sound ") + (d.soundOn ? "on" : "off") + ", music " + (d.musicOn ? "on" : "off") +
         ", vibration " + (d.vibrationOn ? "on" : "off");
}

}  // namespace

class UserSettings : public EngineTest {
 protected:
  std::string path(const std::string& name = userSettings::kFileName) {
    return platform.persistentDataPath() + "/" + name;
  }
  // A failed ASSERT in a helper leaves only the helper. The test itself would run on, with the
  // failure recorded.
  void put(const std::string& text) { ASSERT_TRUE(platform.writeFile(path(), text)); }
  std::string get(const std::string& name = userSettings::kFileName) {
    return platform.readFile(path(name)).value_or("<none>");
  }
  // The order of a directory listing is unspecified, so a comparison with a whole list is sound
  // only where at most one name is expected, as in the tests below.
  std::vector<std::string> keptAside() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(platform.persistentDataPath()))
      if (e.path().filename().string().find(".unreadable-") != std::string::npos)
        out.push_back(e.path().filename().string());
    return out;
  }
  bool warned(const std::string& what) { return log.contains(what, eng::Log::Level::Warning); }
};

TEST_F(UserSettings, EveryCombinationRoundTripsThroughTheFileAndAFreshReaderSeesItWithoutAWarning) {
  for (int bits = 0; bits < 8; ++bits) {
    // Bit 0 is the sound, bit 1 the music and bit 2 the vibration: 5 means sound and vibration on,
    // music off.
    const userSettingsData choice{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    SCOPED_TRACE(describe(choice));
    {
      // The writer is gone before the reader is made, so the reader can know the choice only from
      // the file.
      userSettings writer(platform, log);
      ASSERT_TRUE(writer.Save(choice));
      EXPECT_EQ(writer.data(), choice);
    }
    log.clearCaptured();
    userSettings reader(platform, log);
    EXPECT_EQ(reader.data(), choice);
    // The streamed text is evaluated only when the check fails. Then the log is not empty, and
    // front() is valid.
    EXPECT_TRUE(log.captured().empty()) << log.captured().front().text;
  }
  // The last round was 7, all on. The exact text fixes the key order and the lack of spaces.
  EXPECT_EQ(get(), R"({"soundOn":true,"musicOn":true,"vibrationOn":true})");
  EXPECT_TRUE(keptAside().empty());
}

TEST_F(UserSettings, NoFileMeansEverythingOnAndANoteAndNothingIsWrittenUntilAChange) {
  userSettings s(platform, log);
  EXPECT_EQ(s.data(), userSettingsData{});
  // The line above compares with the struct's own defaults and would still hold if those changed.
  // This one fixes them as all on.
  EXPECT_EQ(s.data(), (userSettingsData{true, true, true}));
  EXPECT_TRUE(log.contains("SETTINGS FILE NOT FOUND", eng::Log::Level::Info));
  EXPECT_TRUE(log.contains("DEFAULTS ARE USED", eng::Log::Level::Info));
  EXPECT_FALSE(warned("SETTINGS FILE")) << "a first start is no fault";
  EXPECT_FALSE(platform.fileExists(path()));
}

TEST_F(UserSettings, ASecondSaveKeepsTheFirstAsTheBackup) {
  userSettings s(platform, log);
  ASSERT_TRUE(s.Save({false, true, true}));
  ASSERT_TRUE(s.Save({false, false, true}));
  EXPECT_EQ(get(), R"({"soundOn":false,"musicOn":false,"vibrationOn":true})");
  EXPECT_EQ(get(userSettings::kFileName + std::string(".bak")),
            R"({"soundOn":false,"musicOn":true,"vibrationOn":true})");
}

// A broken text: what is good in it is used, the rest takes the default with
// a warning, and the first change keeps the original aside byte for byte.
TEST_F(UserSettings, ABrokenTextGivesDefaultsWhereBrokenAndIsKeptAsideAtTheNextWrite) {
  struct row {
    const char* what;
    std::string text;
    userSettingsData read;
    const char* warning;
  };
  // An empty {} in the third column means all three on. A bad key does not spoil the others: with
  // "off" as a string the sound takes its default while music and vibration are still read as
  // false. Numbers are not converted either, so 0 does not count as off. The last row is one byte
  // over the size limit.
  const std::vector<row> rows = {
      {"garbage", "\x01\xff not json {{", {}, "SETTINGS FILE UNREADABLE"},
      {"empty", "", {}, "SETTINGS FILE UNREADABLE"},
      {"an array", "[false, false, false]", {}, "not a JSON object"},
      {"nested past the limit", std::string(200, '[') + std::string(200, ']'), {}, "SETTINGS FILE UNREADABLE"},
      {"a string for a bool", R"({"soundOn":"off","musicOn":false,"vibrationOn":false})", {true, false, false},
       "MISSING OR MISTYPED KEYS (soundOn)"},
      {"numbers for bools", R"({"soundOn":0,"musicOn":false,"vibrationOn":1})", {true, false, true},
       "MISSING OR MISTYPED KEYS (soundOn, vibrationOn)"},
      {"null", R"({"soundOn":false,"musicOn":null,"vibrationOn":false})", {false, true, false},
       "MISSING OR MISTYPED KEYS (musicOn)"},
      {"a missing key", R"({"soundOn":false,"musicOn":false})", {false, false, true},
       "MISSING OR MISTYPED KEYS (vibrationOn)"},
      {"an unknown key", R"({"soundOn":false,"musicOn":false,"vibrationOn":false,"volume":3})", {false, false, false},
       "UNKNOWN KEYS, IGNORED: volume"},
      {"larger than a settings file can be", std::string(userSettings::kMaxFileBytes + 1, ' '), {},
       "SETTINGS FILE UNREADABLE"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // A clean folder for each row, since a copy kept in the previous round would push the next one
    // to number 2.
    std::filesystem::remove_all(platform.persistentDataPath());
    std::filesystem::create_directories(platform.persistentDataPath());
    put(r.text);
    log.clearCaptured();
    userSettings s(platform, log);
    EXPECT_EQ(s.data(), r.read) << describe(s.data());
    EXPECT_TRUE(warned(r.warning));
    EXPECT_EQ(get(), r.text) << "reading alone changes nothing";

    const userSettingsData choice{false, true, false};
    ASSERT_TRUE(s.Save(choice));
    EXPECT_EQ(userSettings(platform, log).data(), choice);
    // This holds for the unknown key too: all three values were read, yet the text counts as
    // broken and is kept.
    ASSERT_EQ(keptAside(), std::vector<std::string>{"settings.json.unreadable-1"});
    EXPECT_EQ(get("settings.json.unreadable-1"), r.text);
    EXPECT_TRUE(warned("KEPT AS " + path("settings.json.unreadable-1")));
  }
}

TEST_F(UserSettings, AnythingButARegularFileAtTheNameIsNeverFollowedAndMovesAsideAtTheNextWrite) {
  for (const HostileEntry& h : hostileEntries()) {
    SCOPED_TRACE(h.name);
    std::filesystem::remove_all(platform.persistentDataPath());
    std::filesystem::create_directories(platform.persistentDataPath());
    h.make(path());
    log.clearCaptured();
    userSettings s(platform, log);
    EXPECT_EQ(s.data(), userSettingsData{});
    EXPECT_TRUE(warned("SETTINGS FILE UNREADABLE"));
    // Reading must leave the entry at the name as it was. The same kind under the new name below
    // shows that the entry itself was moved, and not something it leads to.
    EXPECT_EQ(platform.pathKind(path()), h.kind);

    ASSERT_TRUE(s.Save({true, false, true}));
    EXPECT_EQ(platform.pathKind(path()), eng::PathKind::Regular);
    EXPECT_EQ(platform.pathKind(path("settings.json.unreadable-1")), h.kind);
    EXPECT_EQ(userSettings(platform, log).data(), (userSettingsData{true, false, true}));
  }
}

TEST_F(UserSettings, BrokenCopiesKeptEarlierAreNeverOverwritten) {
  std::ofstream(path("settings.json.unreadable-1")) << "older";
  put("not json");
  userSettings s(platform, log);
  // The temporary stream that wrote "older" was closed at the end of its statement, so the copy is
  // complete on disk by now. Number 1 is taken, and the new copy has to go to 2.
  ASSERT_TRUE(s.Save({false, false, false}));
  EXPECT_EQ(get("settings.json.unreadable-1"), "older");
  EXPECT_EQ(get("settings.json.unreadable-2"), "not json");
}

TEST_F(UserSettings, AFailedWriteWarnsKeepsTheFileAndTheChoiceStillHoldsForThisRun) {
  userSettings s(platform, log);
  ASSERT_TRUE(s.Save({true, true, true}));
  // A folder takes the file's place in the middle of the run: nothing replaces a folder.
  std::filesystem::remove(path());
  std::filesystem::create_directory(path());
  log.clearCaptured();
  // The folder appeared after the file had been read as good, so unlike an entry found while
  // reading it is not moved aside. Save() reports the failure but still takes over the new values.
  EXPECT_FALSE(s.Save({false, false, false}));
  EXPECT_TRUE(warned("SETTINGS FILE WRITE FAILED"));
  EXPECT_EQ(s.data(), (userSettingsData{false, false, false}));
  EXPECT_TRUE(std::filesystem::is_directory(path())) << "left as it is";
}

TEST_F(UserSettings, AFolderOrFifoAtTheBackupOrATempNameIsMovedAsideAndTheChoiceIsKept) {
  for (const char* name : {"settings.json.bak", "settings.json.tmp", "settings.json.bak.tmp"})
    for (const bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(name) + (fifo ? " FIFO" : " folder"));
      std::filesystem::remove_all(platform.persistentDataPath());
      std::filesystem::create_directories(platform.persistentDataPath());
      userSettings s(platform, log);
      // There is no older file to back up at this first save, so even the backup's name is still
      // free for the obstacle made next.
      ASSERT_TRUE(s.Save({true, true, true}));
      if (fifo)
        ASSERT_EQ(::mkfifo(path(name).c_str(), 0644), 0);
      else
        std::filesystem::create_directory(path(name));
      log.clearCaptured();
      EXPECT_TRUE(s.Save({false, true, false}));
      EXPECT_EQ(get(), R"({"soundOn":false,"musicOn":true,"vibrationOn":false})");
      EXPECT_EQ(keptAside(), std::vector<std::string>{std::string(name) + ".unreadable-1"});
      size_t warnings = 0;
      // The comparison adds 1 for each warning and 0 for any other line.
      for (const auto& l : log.captured()) warnings += l.level == eng::Log::Level::Warning;
      EXPECT_EQ(warnings, 1u) << "one warning, naming it";
      EXPECT_TRUE(warned(name));
      EXPECT_TRUE(s.Save({true, false, true})) << "and the way stays clear";
      // Still one kept entry: the second save met no obstacle and moved nothing.
      EXPECT_EQ(keptAside().size(), 1u);
    }
}
