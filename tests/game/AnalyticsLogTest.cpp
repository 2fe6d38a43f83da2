/*
 * Drives the local analytics sink through the fixture's platform and reads the file back, so
 * buffering, failed writes, the size cap and rotation are checked by what lands on disk and in the
 * captured log. Events enter through reportEvent, wait in memory until sendBuffer or the sink's
 * destruction, and come back as one parsed JSON object per line. Time comes from a clock the tests
 * set by hand. The last two tests check the attribution and app-events clients through their
 * state, log lines and callbacks instead of a file.
 */
#include <filesystem>
#include <sstream>

#include "../engine/EngineFixture.h"
#include "engine/json/Json.h"
#include "engine/platform/LocalAnalyticsSink.h"
#include "engine/platform/LocalAppEventsClient.h"
#include "engine/platform/LocalAttributionClient.h"

namespace fs = std::filesystem;

class AnalyticsLog : public EngineTest {
 protected:
  std::string path() const { return platform.persistentDataPath() + "/analytics.jsonl"; }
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
  // Counts over the whole capture, so an expected number also asserts that nothing else in the
  // test has warned.
  int warnings() const {
    int n = 0;
    for (const auto& l : log.captured()) n += l.level == eng::Log::Level::Warning;
    return n;
  }
  double clock = 12.5;
  eng::LocalAnalyticsSink make(size_t maxBytes = eng::LocalAnalyticsSink::kDefaultMaxBytes) {
    // The lambda reads the member when it is called, so a test can move time on between two events
    // of one sink. The sink must not outlive the fixture.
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
  // Compared as text to pin what parsed values would hide: the order of the keys and that 3 is
  // written as 3, not 3.0.
  EXPECT_EQ(eng::dumpCompact(got[0]),
            R"({"time":12.5,"name":"level_finish","parameters":{"level_number":3,"level_random":0,)"
            R"("result":true,"level_name":"Main 2"}})");
  EXPECT_EQ(got[1]["time"], 20.0);
  EXPECT_EQ(got[1]["name"], "video_ads_started");
}

TEST_F(AnalyticsLog, WhatIsLeftIsWrittenWhenTheSinkGoes) {
  {
    // There is no sendBuffer here: leaving the inner block destroys the sink, and that has to
    // write the event.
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
    // The folder is empty, so remove deletes it and the next append can create the file.
    fs::remove(path());
    sink.reportEvent("level_finish", eng::Json::object());
    sink.sendBuffer();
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
  // A line takes about 50 bytes, so fifty events come to some 2500 against the cap of 300 and most
  // have to go.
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
  // With its newline the file ends 19 bytes below the cap, too little room for one more event, so
  // the next send has to rotate first.
  const std::string full(cap - 20, 'x');
  ASSERT_TRUE(platform.writeFile(path(), full + "\n"));
  auto sink = make();
  sink.reportEvent("level_start", eng::Json::object());
  sink.sendBuffer();
  // The full file replaces the older rotation instead of being added to it.
  EXPECT_EQ(contents(path() + ".1"), full + "\n");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0]["name"], "level_start");

  // Below the cap the file just grows.
  sink.reportEvent("level_finish", eng::Json::object());
  sink.sendBuffer();
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_EQ(contents(path() + ".1"), full + "\n");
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
  // Looks for each run of four characters of the key, so a shortened or partly masked key in a log
  // line fails as well.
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
  // The exact list also shows that the focus changes before initialize were not stored and
  // replayed.
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));

  client.reset();  // the engine keeps its listener; it must fall silent
  engine->setFocus(false);
  EXPECT_EQ(shown.size(), 2u);
}
