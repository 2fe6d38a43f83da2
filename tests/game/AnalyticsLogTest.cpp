/*
 * Tests the local stand-alone services behind analytics, attribution and app events, using real
 * files under the platform's data folder. Events reported to the sink are held in memory, appended
 * as one JSON line each when the buffer is sent, and flushed when the sink is destroyed. Many
 * tests put an obstacle at the log's path or fill the disk, then check that events survive, that a
 * single warning is logged and that the file keeps within its size cap. The last two tests cover
 * what attribution writes to the log and how focus changes reach the app events client.
 */
#include <filesystem>
#include <sstream>

#include "../engine/EngineFixture.h"
#include "../engine/HostileFiles.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/json/Json.h"
#include "engine/platform/LocalAnalyticsSink.h"
#include "engine/platform/LocalAppEventsClient.h"
#include "engine/platform/LocalAttributionClient.h"

namespace fs = std::filesystem;

class AnalyticsLog : public EngineTest {
 protected:
  std::string path() const { return platform.persistentDataPath() + "/analytics.jsonl"; }
  // A file that cannot be read comes back as a marker that is not valid JSON, so lines() reports a
  // failure for a missing log instead of quietly returning an empty list.
  std::string contents(const std::string& p) { return platform.readFile(p).value_or("<none>"); }
  std::vector<eng::Json> lines() {
    std::vector<eng::Json> out;
    std::istringstream in(contents(path()));
    for (std::string l; std::getline(in, l);) {
      auto j = eng::parseJson(l);
      EXPECT_TRUE(j) << l;
      if (j) out.push_back(*j);
    }
    return out;
  }
  int warnings() const {
    int n = 0;
    for (const auto& l : log.captured()) n += l.level == eng::Log::Level::Warning;
    return n;
  }
  double clock = 12.5;
  // The sink is constructed directly in the caller's variable, with no temporary whose destructor
  // could write to the file. The clock is read through the fixture, so a test that changes it
  // changes the time stamped on later events.
  eng::LocalAnalyticsSink make(size_t maxBytes = eng::LocalAnalyticsSink::kDefaultMaxBytes) {
    return eng::LocalAnalyticsSink(platform, log, [this] { return clock; }, maxBytes);
  }
};

TEST_F(AnalyticsLog, EachEventIsOneLineWrittenWhenTheBufferIsSent) {
  auto sink = make();
  eng::Json params = eng::Json::object();
  params["level_number"] = 3;
  params["level_random"] = 0;
  params["result"] = true;
  params["level_name"] = "Main 2";
  sink.reportEvent("level_finish", params);
  EXPECT_FALSE(platform.fileExists(path()));  // held until sent
  sink.sendBuffer();
  clock = 20.0;
  sink.reportEvent("video_ads_started", eng::Json::object());
  sink.sendBuffer();

  auto got = lines();
  ASSERT_EQ(got.size(), 2u);
  // Parameters come out in the order they were set, not sorted by name, and numbers and booleans
  // keep their types instead of turning into strings.
  EXPECT_EQ(eng::dumpCompact(got[0]),
            R"({"time":12.5,"name":"level_finish","parameters":{"level_number":3,"level_random":0,)"
            R"("result":true,"level_name":"Main 2"}})");
  EXPECT_EQ(got[1]["time"], 20.0);
  EXPECT_EQ(got[1]["name"], "video_ads_started");
}

TEST_F(AnalyticsLog, WhatIsLeftIsWrittenWhenTheSinkGoes) {
  {
    auto sink = make();
    sink.reportEvent("video_ads_available", eng::Json::object());
  }
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0]["name"], "video_ads_available");
}

TEST_F(AnalyticsLog, AFailingWriteWarnsOnceKeepsTheEventsAndPlayGoesOn) {
  fs::create_directories(path());  // a folder where the file should be: every append fails
  {
    auto sink = make();
    for (int i = 0; i < 3; ++i) {
      sink.reportEvent("level_start", eng::Json::object());
      sink.sendBuffer();
    }
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(log.contains("ANALYTICS LOG CANNOT BE WRITTEN", eng::Log::Level::Warning));
    fs::remove(path());
    sink.reportEvent("level_finish", eng::Json::object());
    sink.sendBuffer();
    // The count covers the recovery too: the message that the file is writable again is not logged
    // as a warning.
    EXPECT_EQ(warnings(), 1);
  }
  auto got = lines();
  ASSERT_EQ(got.size(), 4u);  // nothing lost while the folder was in the way
  EXPECT_EQ(got[3]["name"], "level_finish");
  EXPECT_TRUE(log.contains("writable again"));
}

TEST_F(AnalyticsLog, EventsWaitingForAWritableFileAreCapped) {
  fs::create_directories(path());
  auto sink = make(300);
  // A line is about 50 bytes, so these events come to some 2500 against a limit of 300, and about
  // five can stay. The limit given for the file also bounds what waits in memory.
  for (int i = 0; i < 50; ++i) sink.reportEvent("level_start", eng::Json::object());
  sink.sendBuffer();
  EXPECT_LE(sink.pendingBytes(), 300u);
  EXPECT_GT(sink.pendingBytes(), 0u);
  fs::remove(path());
  sink.sendBuffer();
  EXPECT_TRUE(log.contains("events were dropped meanwhile"));
  for (const auto& l : lines()) EXPECT_EQ(l["name"], "level_start");  // whole lines only
}

TEST_F(AnalyticsLog, PastTheCapTheFileRotates) {
  const size_t cap = eng::LocalAnalyticsSink::kDefaultMaxBytes;
  ASSERT_TRUE(platform.writeFile(path() + ".1", "the older rotation\n"));
  // With its newline the file ends 19 bytes short of the cap, so the next event, about 50 bytes
  // long, does not fit. The full file then takes the .1 name, replacing the older rotation, and
  // the event starts a new file.
  const std::string full(cap - 20, 'x');
  ASSERT_TRUE(platform.writeFile(path(), full + "\n"));
  auto sink = make();
  sink.reportEvent("level_start", eng::Json::object());
  sink.sendBuffer();
  EXPECT_EQ(contents(path() + ".1"), full + "\n");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0]["name"], "level_start");

  // Below the cap the file just grows.
  sink.reportEvent("level_finish", eng::Json::object());
  sink.sendBuffer();
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_EQ(contents(path() + ".1"), full + "\n");
}

// The log is opened as the save is: whatever stands at its name, the game
// never blocks on it, never writes through a link, warns once and plays on.
TEST_F(AnalyticsLog, AStrangerAtTheLogsNameIsNeverFollowedNorWaitedOn) {
  const std::string save = platform.persistentDataPath() + "/myData.json";
  for (const HostileEntry& h : hostileEntries())
    for (const bool toTheSave : {false, true}) {
      if (toTheSave && h.kind != eng::PathKind::Symlink) continue;
      SCOPED_TRACE(std::string(h.name) + (toTheSave ? " (to the save)" : ""));
      fs::remove_all(path());
      ASSERT_TRUE(platform.writeFile(save, "{\"money\":5}"));
      if (toTheSave)
        fs::create_symlink(save, path());
      else
        h.make(path());
      log.clearCaptured();
      {
        // The inner scope ends the sink before the checks, so the final write attempt in its
        // destructor counts towards the single warning as well.
        auto sink = make();
        for (int i = 0; i < 3; ++i) {
          sink.reportEvent("level_start", eng::Json::object());
          sink.sendBuffer();
        }
      }
      EXPECT_EQ(warnings(), 1);
      EXPECT_EQ(contents(save), "{\"money\":5}") << "the save is not written to";
      EXPECT_EQ(platform.pathKind(path()), h.kind) << "left as it is";
    }
}

// A folder at the older log's name stopped every rotation, so the log grew
// past its cap: it is moved aside once and the rotation goes on.
TEST_F(AnalyticsLog, AFolderAtTheOlderLogsNameIsMovedAsideAndTheLogStillRotates) {
  const size_t cap = 2000;
  fs::create_directories(path() + ".1");
  auto sink = make(cap);
  // About 50 bytes each, these events add up to some 10000, enough to pass the cap of 2000 several
  // times. One warning in total means the folder was moved on the first rotation and the later
  // ones went through normally.
  for (int i = 0; i < 200; ++i) {
    sink.reportEvent("level_start", eng::Json::object());
    sink.sendBuffer();
  }
  EXPECT_LE(platform.regularFileSize(path()).value_or(0), cap);
  EXPECT_EQ(platform.pathKind(path() + ".1"), eng::PathKind::Regular);
  EXPECT_EQ(platform.pathKind(path() + ".1.unreadable-1"), eng::PathKind::Directory);
  EXPECT_EQ(warnings(), 1);
}

// A disk that fills in the middle of an append: every line on the disk is
// whole, and every event is there once, whatever was cut off meanwhile. A
// torn line left by an earlier crash is cut off first.
TEST_F(AnalyticsLog, AFullDiskNeverTearsALineNorWritesAnEventTwice) {
  const std::string dir = platform.persistentDataPath() + "/small";
  // Declared before the platform and the sink, so the small disk outlasts both, including the
  // sink's last write when it is destroyed.
  SmallTmpfs disk(dir);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs to fill here: " << disk.error();
  eng::HeadlessPlatform small(dir);
  const std::string file = dir + "/analytics.jsonl";
  ASSERT_TRUE(small.writeFile(file, "{\"time\":1,\"name\":\"whole\",\"parameters\":{}}\n{\"time\":2,\"na"));
  {
    eng::LocalAnalyticsSink sink(small, log, [] { return 0.0; });
    for (int i = 0; i < 120; ++i) {
      eng::Json p = eng::Json::object();
      p["n"] = i;
      p["pad"] = std::string(40, 'p');
      sink.reportEvent("event", p);
      // Sending comes before the disk changes in each round. The batch at 29 is written before the
      // disk fills, those from 39 to 79 meet the full disk, and the one at 89 is the first after
      // the release, so it also has to carry whatever was held back.
      if (i % 10 == 9) sink.sendBuffer();
      if (i == 29) {
        disk.fill();
        disk.freeSome(4096);  // room for part of the next batch only
      }
      if (i == 79) disk.release();
    }
  }
  std::istringstream in(small.readFile(file).value_or(""));
  std::vector<int> seen;
  int lines = 0;
  for (std::string l; std::getline(in, l); ++lines) {
    auto j = eng::parseJson(l);
    ASSERT_TRUE(j) << "a torn line: " << l;
    if ((*j)["name"] == "event") seen.push_back((*j)["parameters"]["n"].get<int>());
  }
  EXPECT_EQ(lines, 121) << "the whole line before the torn one, and each event once";
  std::vector<int> expected(120);
  for (int i = 0; i < 120; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(seen, expected);
}

TEST_F(AnalyticsLog, AttributionRecordsItsCallsButNeverTheKey) {
  const std::string key = "Ab3De6Gh9Jk2Mn5Pq8St1V";
  eng::LocalAttributionClient a(log);
  a.start();  // too early: refused, with a line
  EXPECT_FALSE(a.started());
  a.setDebug(true);
  a.initialize(key, "ENTER_IOS_APP_ID");
  a.start();
  a.start();
  EXPECT_TRUE(a.debug());
  EXPECT_TRUE(a.started());
  EXPECT_EQ(a.appId(), "ENTER_IOS_APP_ID");
  EXPECT_TRUE(log.contains("Attribution: started"));
  // Looks for each run of four characters of the key, not just the whole of it, so a shortened or
  // partly masked key in a log line fails too.
  for (const auto& l : log.captured())
    for (size_t i = 0; i + 4 <= key.size(); ++i) EXPECT_EQ(l.text.find(key.substr(i, 4)), std::string::npos) << l.text;

  eng::LocalAttributionClient none(log);
  none.initialize("", "");
  EXPECT_TRUE(log.contains("ATTRIBUTION HAS NO DEVELOPER KEY", eng::Log::Level::Warning));
}

TEST_F(AnalyticsLog, AppEventsHideTheGameWhileTheAppHasNoFocus) {
  auto client = eng::LocalAppEventsClient::create(*engine);
  std::vector<bool> shown;
  engine->setFocus(false);  // before it runs, the service hides nothing
  engine->setFocus(true);
  bool completed = false;
  client->initialize([&] { completed = true; }, [&](bool s) { shown.push_back(s); });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(client->isInitialized());
  engine->setFocus(false);
  engine->setFocus(true);
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));

  // The callback writes into a local vector of this test. A focus change after the client is gone
  // must neither touch the client nor add a third entry.
  client.reset();  // the engine keeps its listener; it must fall silent
  engine->setFocus(false);
  EXPECT_EQ(shown.size(), 2u);
}
