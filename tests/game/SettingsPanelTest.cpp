/*
 * Runs a settings card and its gear button inside a game scene and checks the switches, their
 * storage, haptics, touch blocking and the privacy link. The fixture builds the panel through a
 * hook in the scene options and records the sound and music callbacks in lists. Stored choices
 * have to be written before the boot, as they are applied at scene start. Tests then press buttons
 * by object name and let frames pass where the panel has to follow the game. A restart is a new
 * engine on the same platform object, which carries the data folder over.
 */
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/GameUi.h"
#include "content/SettingsPanel.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/core/gameVersion.h"
#include "game/progress/userSettings.h"
#include "game/ui/settingsPanelUI.h"

// A game scene with the real gear and settings card laid out on its canvas,
// the audio switches recorded.
class SettingsPanel : public GameSceneTest {
 protected:
  void bootWithPanel(const std::string& url = "https://example.com/privacy") {
    sceneOptions o;
    // The panel is built in this hook because it needs objects from the scene, such as `um` and
    // the two pages. The callbacks are set here too, early enough to record the calls made at
    // scene start. `url` is captured by value, so the hook does not depend on the caller's string.
    o.tweak = [this, url] {
      content::GameUi ui;
      ui.canvas = um->fpsObj->parent();
      ui.blackScreenTop = um->blackScreenTop;
      ui.winPanel.root = &um->winPanel->gameObject();
      ui.raceAvailablePage.root = &racePage->gameObject();
      ui.bikeAvailablePage.root = &bikePage->gameObject();
      panel = &content::buildSettingsPanel(*engine, ui, url);
      panel->onSoundChanged = [this](bool on) { soundCalls.push_back(on); };
      panel->onMusicChanged = [this](bool on) { musicCalls.push_back(on); };
    };
    boot(smallSettings(), o);
    frames(1);
  }
  // A process start: a new engine on the same data folder, the device's
  // haptics switch on again as at every launch.
  void restart() {
    // Emptied first, so that what the lists hold afterwards comes from the new start alone.
    soundCalls.clear();
    musicCalls.clear();
    platform.setHapticsEnabled(true);
    log.clearCaptured();
    // The old scene goes with the old engine, so `panel` is stale until bootWithPanel sets it
    // again.
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    bootWithPanel();
  }
  eng::Button& button(const char* name) {
    // The search takes in inactive objects, so a test can press a button that is hidden. An
    // unknown name fails the test and yields the first button, since a reference has to refer to
    // something.
    auto buttons = panel->gameObject().getComponentsInChildren<eng::Button>(true);
    for (eng::Button* b : buttons)
      if (b->gameObject().name() == name) return *b;
    ADD_FAILURE() << "no button " << name;
    return *buttons.front();
  }
  bool gearShown() { return panel->settingsButton->activeInHierarchy(); }
  bool cardShown() { return panel->panelRoot->activeInHierarchy(); }
  void writeSettings(const std::string& text) {
    // ASSERT_TRUE leaves this helper only; the calling test carries on, already marked as failed.
    ASSERT_TRUE(platform.writeFile(platform.persistentDataPath() + "/settings.json", text));
  }
  float knobX(const settingsToggleView& v) { return v.knob->transform().localPosition().x; }

  settingsPanelUI* panel = nullptr;
  std::vector<bool> soundCalls, musicCalls;
};

TEST_F(SettingsPanel, TheStoredChoicesApplyAtSceneStartOverTheHapticsManagersOwnSwitchOn) {
  writeSettings(R"({"soundOn":false,"musicOn":true,"vibrationOn":false})");
  bootWithPanel();
  EXPECT_FALSE(platform.hapticsEnabled());
  // Each audio callback comes exactly once at scene start, even for a choice that is on.
  EXPECT_EQ(soundCalls, std::vector<bool>{false});
  EXPECT_EQ(musicCalls, std::vector<bool>{true});
  EXPECT_EQ(panel->sound.stateText->text, "OFF");
  EXPECT_EQ(panel->music.stateText->text, "ON");
  EXPECT_EQ(panel->vibration.stateText->text, "OFF");
  EXPECT_FLOAT_EQ(knobX(panel->sound), panel->sound.knobOffX);
  EXPECT_FLOAT_EQ(knobX(panel->music), panel->music.knobOnX);
  // Backs up the two knob checks above: if both positions were equal, they would pass with a knob
  // that never moved.
  EXPECT_NE(panel->sound.knobOffX, panel->sound.knobOnX);
  EXPECT_NE(panel->sound.track.front()->color(), panel->music.track.front()->color());
  EXPECT_EQ(panel->versionText->text, std::string("VERSION ") + kGameVersion);
  hm->LightHaptic();
  EXPECT_EQ(platform.hapticCount(), 0);
  // Muted buzzes are counted apart from real ones, which shows that the call got as far as the
  // platform and was silenced there.
  EXPECT_EQ(platform.mutedHapticCount(), 1);
}

TEST_F(SettingsPanel, ABrokenSettingsFileStartsWithEverythingOnAndAWarning) {
  writeSettings("{not json");
  bootWithPanel();
  EXPECT_TRUE(platform.hapticsEnabled());
  // A file that cannot be parsed counts as all defaults, and the callbacks still come once each.
  EXPECT_EQ(soundCalls, std::vector<bool>{true});
  EXPECT_EQ(musicCalls, std::vector<bool>{true});
  EXPECT_TRUE(log.contains("SETTINGS FILE UNREADABLE", eng::Log::Level::Warning));
}

TEST_F(SettingsPanel, EachSwitchFlipsItsOwnChoiceSlidesItsKnobAndIsWrittenAtOnce) {
  bootWithPanel();
  button("settingsButton").press();
  // Member pointers tie a button name to its view and its stored flag, so one loop can check all
  // three switches.
  struct row {
    const char* name;
    settingsToggleView settingsPanelUI::*view;
    bool userSettingsData::*flag;
  };
  const row rows[] = {
      {"soundToggle", &settingsPanelUI::sound, &userSettingsData::soundOn},
      {"musicToggle", &settingsPanelUI::music, &userSettingsData::musicOn},
      {"vibrationToggle", &settingsPanelUI::vibration, &userSettingsData::vibrationOn},
  };
  // Starts with every flag on and loses one per pass: off/on/on, then off/off/on, then all off. A
  // switch that touched a neighbour's flag would break the comparison.
  userSettingsData expected;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    button(r.name).press();
    expected.*(r.flag) = false;
    // Gives the knob time to finish its slide before its position is compared.
    frames(30);
    EXPECT_EQ(panel->choices(), expected);
    // A new userSettings object has to get the choices from storage, so this proves the write and
    // not just the change in memory.
    EXPECT_EQ(userSettings(platform, log).data(), expected);
    const settingsToggleView& v = panel->*(r.view);
    EXPECT_EQ(v.stateText->text, "OFF");
    EXPECT_FLOAT_EQ(knobX(v), v.knobOffX);
    for (const eng::Image* piece : v.track) EXPECT_EQ(piece->color(), panel->offColor);
  }
  // One entry from scene start and one from the single press; the presses on other switches add
  // none.
  EXPECT_EQ(soundCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(musicCalls, (std::vector<bool>{true, false}));
  button("vibrationToggle").press();
  EXPECT_TRUE(platform.hapticsEnabled());
  EXPECT_TRUE(userSettings(platform, log).data().vibrationOn);
}

TEST_F(SettingsPanel, TheVibrationSwitchDrivesTheHapticsManager) {
  bootWithPanel();
  button("settingsButton").press();
  button("vibrationToggle").press();
  hm->LightHaptic();
  EXPECT_EQ(platform.hapticCount(), 0);
  EXPECT_EQ(platform.mutedHapticCount(), 1);
  button("vibrationToggle").press();
  hm->LightHaptic();
  EXPECT_EQ(platform.hapticCount(), 1);
}

TEST_F(SettingsPanel, TheChoicesSurviveARestart) {
  bootWithPanel();
  button("settingsButton").press();
  button("soundToggle").press();
  button("vibrationToggle").press();
  restart();
  // The order is sound, music, vibration: the two that were pressed are off and music is
  // untouched.
  EXPECT_EQ(panel->choices(), (userSettingsData{false, true, false}));
  EXPECT_EQ(soundCalls, std::vector<bool>{false});
  EXPECT_EQ(musicCalls, std::vector<bool>{true});
  EXPECT_FALSE(platform.hapticsEnabled());
  EXPECT_FALSE(log.contains("SETTINGS FILE", eng::Log::Level::Warning));
}

TEST_F(SettingsPanel, TheCardIsModalTheGameHearsNoTouchWhileItIsUpAndCloseGivesItBack) {
  bootWithPanel();
  EXPECT_TRUE(gearShown());
  EXPECT_FALSE(cardShown());
  button("settingsButton").press();
  EXPECT_TRUE(cardShown());
  EXPECT_FALSE(gearShown());
  EXPECT_FALSE(im->isActive);
  button("settingsCloseButton").press();
  EXPECT_FALSE(cardShown());
  EXPECT_TRUE(gearShown());
  // No pointer is down in this test, so input is back as soon as the card closes; the next test
  // covers a finger still held.
  EXPECT_TRUE(im->isActive);
}

namespace {
struct stopRecorder {
  int stops = 0;
  void stop(eng::Vec2) { ++stops; }
};
}  // namespace

TEST_F(SettingsPanel, ThePressThatClosesTheCardNeverReachesTheGameAsARelease) {
  bootWithPanel();
  stopRecorder heard;
  im->OnStopTouch.add(touchListener::bind(&heard, &stopRecorder::stop));
  eng::Input& in = engine->input();
  button("settingsButton").press();
  in.pointerDown({500.f, 1500.f});
  frames(1);
  // The card closes with the finger still down. If input came back right away, the release would
  // reach the game as the end of a touch it never saw begin.
  button("settingsCloseButton").press();
  EXPECT_FALSE(im->isActive) << "still held while the finger is down";
  in.pointerUp({500.f, 1500.f});
  frames(1);
  EXPECT_EQ(heard.stops, 0);
  // The release has passed unheard; one more frame is allowed before input must be back.
  frames(1);
  EXPECT_TRUE(im->isActive);
  in.pointerDown({500.f, 1500.f});
  frames(1);
  in.pointerUp({500.f, 1500.f});
  frames(1);
  EXPECT_EQ(heard.stops, 1) << "a later press reaches the game again";
}

TEST_F(SettingsPanel, TheGearHidesInTheRaceAndUnderPagesAndACardLeftOpenClosesWithTheLobby) {
  bootWithPanel();
  struct row {
    const char* what;
    std::function<void(bool)> set;
  };
  // Each entry turns one reason to hide the gear on and then off again, so no case leaves its
  // state to the next.
  const row rows[] = {
      {"the race", [this](bool on) { lm->myState = on ? levelManager::State::inRace : levelManager::State::inLobby; }},
      {"the race unlock page", [this](bool on) { racePage->gameObject().setActive(on); }},
      {"the bike unlock page", [this](bool on) { bikePage->gameObject().setActive(on); }},
      {"the result card", [this](bool on) { um->winPanel->gameObject().setActive(on); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    r.set(true);
    frames(1);
    EXPECT_FALSE(gearShown());
    button("settingsButton").press();
    EXPECT_FALSE(panel->isOpen()) << "a press that slipped through opens nothing";
    r.set(false);
    frames(1);
    EXPECT_TRUE(gearShown());
  }
  // The race starts with the card open and no close press, and a single frame must close it and
  // hand input back.
  button("settingsButton").press();
  lm->myState = levelManager::State::inRace;
  frames(1);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_FALSE(cardShown());
  EXPECT_TRUE(im->isActive);
}

TEST_F(SettingsPanel, ThePrivacyRowOpensOnlyAWebLink) {
  struct row {
    const char* url;
    bool opens;
  };
  const row rows[] = {
      {"https://example.com/privacy", true},
      {"http://example.com/privacy", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.url);
    // Every case needs a new engine because the link is passed in when the panel is built. The
    // platform stays, and so does its list of opened URLs, hence the count taken after each boot.
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    bootWithPanel(r.url);
    const size_t before = platform.openedUrls().size();
    log.clearCaptured();
    button("settingsButton").press();
    button("privacyButton").press();
    // Fatal, since `back()` below must not be called on an empty list.
    ASSERT_EQ(platform.openedUrls().size(), before + (r.opens ? 1 : 0));
    if (r.opens) {
      EXPECT_EQ(platform.openedUrls().back(), r.url);
    } else {
      EXPECT_TRUE(log.contains("NOT AN HTTP(S) URL, NOT OPENED", eng::Log::Level::Warning));
    }
  }
}

TEST_F(SettingsPanel, EveryButtonIsAThumbSizedTargetOnTheReferenceScreen) {
  bootWithPanel();
  const char* names[] = {"settingsButton", "soundToggle",     "musicToggle",
                         "vibrationToggle", "privacyButton", "settingsCloseButton"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const eng::Vec2 size = button(name).gameObject().getComponent<eng::RectTransform>()->sizeDelta;
    EXPECT_GE(size.x, 96.f);
    EXPECT_GE(size.y, 96.f);
  }
}
