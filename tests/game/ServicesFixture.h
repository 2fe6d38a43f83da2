#pragma once
#include <memory>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/json/Json.h"
#include "engine/platform/AnalyticsSink.h"
#include "game/core/loader.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/servicesSettingsSO.h"

// Keeps every reported event for a test to read.
class RecordingSink : public eng::AnalyticsSink {
 public:
  struct Event {
    std::string name;
    eng::Json parameters;
    bool sent = false;  // a send came after it
  };
  void reportEvent(const std::string& name, const eng::Json& parameters) override {
    events.push_back({name, parameters, false});
  }
  void sendBuffer() override {
    ++sends;
    for (auto& e : events) e.sent = true;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
  }
  // The "result" of each ad watch event, in order.
  std::vector<std::string> watchResults() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.name == "video_ads_watch") out.push_back(e.parameters.at("result").get<std::string>());
    return out;
  }
  std::vector<Event> events;
  int sends = 0;
};

inline std::vector<std::string> keysOf(const eng::Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

inline std::vector<std::string> levelKeys() {
  return {"level_number", "level_name",   "level_count",  "level_random", "engine_level",         "weapon_level",
          "nitro_level",  "bike_level",   "income_level", "spawn_level",  "deleted_details_count"};
}

// A developer key made up for tests; no line of any log may hold a piece of it.
constexpr const char* kTestDevKey = "Qz8Wx3Kv7Jm2Tn5Rb9Hc4F";

inline std::shared_ptr<servicesSettingsSO> testServices() {
  auto s = std::make_shared<servicesSettingsSO>();
  s->attributionDevKey = kTestDevKey;
  s->privacyPolicyUrl = "https://example.com/privacy";
  s->androidInterstitialAdUnitId = "android-inter";
  s->androidRewardedAdUnitId = "android-rewarded";
  s->iosInterstitialAdUnitId = "ios-inter";
  s->iosRewardedAdUnitId = "ios-rewarded";
  return s;
}

// The process-wide statics start each test cold, and never leak into the next.
class ServicesTest : public EngineTest {
 protected:
  ServicesTest() {
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
  ~ServicesTest() override {
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
  // Runs whole frames until the game clock has reached `t`.
  void runUntil(double t, float dt = 0.05f) {
    while (engine->time().time() < t) engine->frame(dt);
  }
  int logLinesWith(const std::string& text) const {
    int n = 0;
    for (const auto& l : log.captured()) n += l.text.find(text) != std::string::npos;
    return n;
  }
};
