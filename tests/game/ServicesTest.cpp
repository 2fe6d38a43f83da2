/*
 * Covers two layers: how the services settings are read from JSON text, and what AnalyticsManager
 * then does with them. The reading tests go through parse or load and judge the result by the
 * captured log and by Problem for each field. The manager tests build the component inside a
 * BuildScope, then call its methods and step frames, and judge it by the opened URLs, the log
 * lines and servicesStarted. Time matters for the start of the services, which is checked only
 * after the game clock has moved on.
 */
#include <functional>

#include "ServicesFixture.h"
#include "engine/core/GameObject.h"
#include "game/progress/settingsLoader.h"

namespace {

// A valid text that the cases below spoil by one substitution each. Its exact spelling and spacing
// count, because one case removes a whole line together with its two leading spaces and its line
// break.
const char* kGoodServices = R"({
  "attributionDevKey": "Qz8Wx3Kv7Jm2Tn5Rb9Hc4F",
  "appstoreAppId": "ENTER_IOS_APP_ID",
  "privacyPolicyUrl": "https://example.com/privacy",
  "androidInterstitialAdUnitId": "a-i",
  "androidRewardedAdUnitId": "a-r",
  "iosInterstitialAdUnitId": "i-i",
  "iosRewardedAdUnitId": "i-r"
})";

// Swaps the first occurrence only. If the text is not there, the expectation fails and replace
// then throws std::out_of_range, so a case can't quietly run on the unspoilt text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

}  // namespace

class ServicesSettings : public EngineTest {};

// A parsed asset is not enough here: the log must stay empty too, so a field that merely warns
// also fails the test.
TEST_F(ServicesSettings, TheShippedAssetReads) {
  auto s = servicesSettingsSO::load(MOTOMERGE_ASSETS, log);
  ASSERT_TRUE(s);
  // Compares the length alone, so a failure prints a number and not the key.
  EXPECT_EQ(s->attributionDevKey.size(), 22u);
  EXPECT_EQ(s->appstoreAppId, "ENTER_IOS_APP_ID");
  EXPECT_EQ(s->privacyPolicyUrl.rfind("https://", 0), 0u);
  EXPECT_FALSE(s->androidRewardedAdUnitId.empty());
  EXPECT_TRUE(log.captured().empty());
}

TEST_F(ServicesSettings, ABadEntryTurnsItsServiceOffWithOneWarningNamingTheFieldButNeverTheKey) {
  const std::string key = "Qz8Wx3Kv7Jm2Tn5Rb9Hc4F";
  struct Case {
    std::string text;
    const char* warning;
    const char* off;  // the field whose service stays off; null: every one
  };
  // The first two keys split the rule in two: one has only 21 characters, the other has 22 but one
  // is a hyphen. The broken JSON drops the closing quote and comma after the key.
  const Case cases[] = {
      {replaced(kGoodServices, key, "Qz8Wx3Kv7Jm2Tn5Rb9Hc4"),
       "field attributionDevKey: must be 22 letters or digits; attribution stays off", "attributionDevKey"},
      {replaced(kGoodServices, key, "Qz8Wx3Kv7Jm2-n5Rb9Hc4F"), "field attributionDevKey: must be 22 letters or digits",
       "attributionDevKey"},
      {replaced(kGoodServices, "\"" + key + "\"", "22"), "field attributionDevKey: expected a string",
       "attributionDevKey"},
      {replaced(kGoodServices, "\"a-r\"", "\"\""),
       "field androidRewardedAdUnitId: must not be empty; rewarded ads on Android and desktop stay",
       "androidRewardedAdUnitId"},
      {replaced(kGoodServices, "\"i-i\"", "\"\""), "field iosInterstitialAdUnitId: must not be empty",
       "iosInterstitialAdUnitId"},
      {replaced(kGoodServices, "  \"iosInterstitialAdUnitId\": \"i-i\",\n", ""),
       "field iosInterstitialAdUnitId: missing", "iosInterstitialAdUnitId"},
      {replaced(kGoodServices, "Hc4F\",", "Hc4F"), "not valid JSON; every outside service stays off", nullptr},
      {"[]", "expected an object; every outside service stays off", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // The count of exactly one warning below holds only if the lines of the case before are gone.
    log.clearCaptured();
    auto s = servicesSettingsSO::parse(c.text, "services.json", log);
    ASSERT_TRUE(s) << "the game plays on";
    ASSERT_EQ(log.captured().size(), 1u) << "one warning";
    const std::string& line = log.captured().front().text;
    EXPECT_EQ(line.rfind("services.json: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.warning), std::string::npos) << line;
    // Looks for all 19 runs of four neighbouring characters of the key, so a shortened or partly
    // masked key in the warning is caught as well.
    for (size_t i = 0; i + 4 <= key.size(); ++i) EXPECT_EQ(line.find(key.substr(i, 4)), std::string::npos) << line;
    for (const char* field : servicesSettingsSO::kFields) {
      // A null name means the whole text was unusable, so each field must then report a problem;
      // otherwise just the named one may.
      const bool off = !c.off || std::string(field) == c.off;
      EXPECT_EQ(s->Problem(field) != nullptr, off) << field;
    }
  }
}

// The extra entry goes in right after the first brace, which opens the object, and the other
// entries stay valid.
TEST_F(ServicesSettings, AnUnknownFieldIsOnlyAWarning) {
  auto s = servicesSettingsSO::parse(replaced(kGoodServices, "{", "{\"adsVolume\": 3,"), "services.json", log);
  ASSERT_TRUE(s);
  EXPECT_TRUE(log.contains("services.json: unknown field adsVolume (ignored)", eng::Log::Level::Warning));
}

TEST_F(ServicesTest, ThePrivacyLinkOpensOnlyAsAWebUrl) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true}, {"http://example.com", true},  {"HTTPS://EXAMPLE.COM/P", true},
      {"https://", false},                   {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
      {"example.com/privacy", false},        {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The platform keeps its list of opened URLs from case to case, so the test looks at how much
    // it grew.
    const size_t before = platform.openedUrls().size();
    log.clearCaptured();
    AnalyticsManager::OpenPrivacyLinks(platform, log, c.url);
    EXPECT_EQ(platform.openedUrls().size(), before + (c.opened ? 1 : 0));
    if (c.opened) {
      EXPECT_EQ(platform.openedUrls().back(), c.url);
    }
    EXPECT_EQ(log.contains("PRIVACY LINK IS NOT AN HTTP(S) URL", eng::Log::Level::Warning), !c.opened);
  }
}

TEST_F(ServicesTest, PlatformsAreSortedByWhatStartsOnThem) {
  using K = AnalyticsManager::PlatformKind;
  const std::pair<const char*, K> cases[] = {
      {"Android", K::Android},      {"iOS", K::IOS},           {"Linux", K::Development},
      {"headless", K::Development}, {"Windows", K::Development}, {"Mac OS X", K::Development}, {"web", K::Development},
      {"FreeBSD", K::Unsupported},  {"", K::Unsupported},
  };
  for (auto [name, kind] : cases) EXPECT_EQ(AnalyticsManager::platformKindOf(name), kind) << name;
}

TEST_F(ServicesTest, TheConsentWindowShowsAndAcceptingStartsTheServicesOnce) {
  AnalyticsManager* am = nullptr;
  eng::GameObject* window = nullptr;
  {
    // The settings and the window are assigned while the scope is still open, before any frame
    // runs.
    eng::Engine::BuildScope scope(*engine);
    am = &engine->createObject("AnalyticsManager").addComponent<AnalyticsManager>();
    am->settings = testServices();
    window = &engine->createObject("Consent");
    window->setActive(false);
    am->_gdprWindow = window;
  }
  am->ShowGDPRWindow();
  EXPECT_TRUE(window->activeSelf());
  am->OnPrivacyLinksPressed();
  EXPECT_EQ(platform.openedUrls(), std::vector<std::string>{"https://example.com/privacy"});
  am->PlayerAcceptGDPR();
  EXPECT_FALSE(window->activeSelf());
  runUntil(2.0);
  EXPECT_TRUE(am->servicesStarted());
  // Counts the lines instead of asking whether one exists, so a second start would show.
  EXPECT_EQ(logLinesWith("Attribution: started"), 1);
  EXPECT_TRUE(log.contains("Attribution: debug mode off"));
}

TEST_F(ServicesTest, AManagerWithoutSettingsStartsAndSaysSo) {
  {
    eng::Engine::BuildScope scope(*engine);
    engine->createObject("AnalyticsManager").addComponent<AnalyticsManager>();
  }
  // The calls below go through Instance, so a null one has to end the test here.
  ASSERT_NE(AnalyticsManager::Instance, nullptr);
  // This warning is expected before any frame has run, while the line about attribution is looked
  // for only once the clock has reached 1.5 seconds.
  EXPECT_TRUE(log.contains("SERVICES SETTINGS NOT SET", eng::Log::Level::Warning));
  runUntil(1.5);
  EXPECT_TRUE(log.contains("Attribution not started: its settings are not usable", eng::Log::Level::Info));
  EXPECT_FALSE(log.contains("ATTRIBUTION HAS NO DEVELOPER KEY")) << "an unusable key is never handed over";
  AnalyticsManager::Instance->OnPrivacyLinksPressed();
  EXPECT_TRUE(platform.openedUrls().empty());
}
