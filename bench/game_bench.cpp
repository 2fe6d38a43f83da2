// Cost of the game logic, headless, of the game booted as a start boots it
// ("Loader", then the saved level's game scene) from a crafted save:
// - one lobby frame: the largest desk with a part in every cell, the bike
//   riding at speed under a tapping finger, the road sliding past and the
//   panels following the ride;
// - one race frame at the busiest point of the busiest level: every rival
//   riding, a traffic car moving and the pickups laid out;
// - a whole race, from the press on the race button to the finish line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/core/gameManager.h"
#include "game/core/levelManager.h"
#include "game/core/loader.h"
#include "game/lobby/envLobbySystem.h"
#include "game/lobby/lobbySystem.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/levelSettingsSO.h"
#include "game/progress/saveData.h"
#include "game/progress/saveDebugSO.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/speedomentrUI.h"
#include "game/ui/uiManager.h"

using namespace eng;

namespace {

constexpr float kDt = 1.f / 60.f;
// The window the game opens by default, in pixels.
const Vec2 kScreen(540.f, 960.f);
// On the road above the desk (origin bottom-left): a press there is a speed-up tap.
const Vec2 kTapPoint(270.f, 700.f);
// Mid-screen: in a race a press there skips the orbit, builds the start speed and refills the nitro.
const Vec2 kRaceTapPoint(270.f, 480.f);
// A finger tapping ten times a second: down on one frame, up on the next.
constexpr int kTapPeriod = 6;
// A start reaches play within about two seconds (services after 1 s, a 0.6 s fade).
constexpr int kBootFrameLimit = 600;
// Long enough for the speed to climb well above its floor.
constexpr int kWarmUpFrames = 240;
// Seconds of game time each step of the way into a race may take before the run gives up.
constexpr float kButtonShownLimit = 5.f;
constexpr float kRaceOpensLimit = 3.f;
// The orbit is skipped only after a short delay, so the touch comes a little later.
constexpr float kBeforeSkip = 0.5f;
constexpr float kSkipLimit = 1.f;
constexpr float kTapPhaseLimit = raceSystem::kTapPhaseTime + 2.f;
// The first car comes after its level's spawn delay; the rest is slack.
constexpr float kBusyLimit = 60.f;
constexpr float kFinishLimit = 300.f;
// The win panel's button pops in a few seconds after the finish.
constexpr float kWinButtonLimit = 10.f;
// A player's look round the lobby before each race of a play cycle.
constexpr float kLobbyVisit = 10.f;
// Race frames measured per run: a few seconds of the busy stretch, well short of the finish.
constexpr int kRaceFrames = 300;

size_t cellsOf(const mergeDeskContainer& desk) { return static_cast<size_t>(desk.size.x * desk.size.y); }

// A player well into the game: parts fitted, races open, the largest desk
// bought, the tutorials done, and a part in every cell of the desk, of mixed kinds and
// levels. The settings must list at least one desk.
saveData fullDeskSave(const gameplaySettingsSO& gs) {
  saveData d = gs.saveDebug->firstStart();
  d.money = 5000;
  d.mainLevel = 2;
  d.startedLevelsCount = 3;
  d.completedLevelsCount = 2;
  d.engineLevel = 2;
  d.wheelsLevel = 2;
  d.nitroLevel = 2;
  d.helmetLevel = 1;
  d.weaponLevel = 1;
  d.spawnLevel = 2;
  d.incomeLevel = 3;
  d.bikeLevel = 1;
  d.bikeUpgradesCount = 2;
  d.mergeTutor = d.drop1Tutor = d.drop2Tutor = d.swipeTutor = d.spawnTutor = true;
  d.raceIsActive = true;
  const auto& desks = gs.mergeSettings->mergeDeskLevelSettings;
  d.mergeDeskLevel = static_cast<int32_t>(desks.size()) - 1;
  const auto cells = static_cast<int32_t>(cellsOf(desks.back()));
  d.myCells.assign(static_cast<size_t>(cells), doubleInt());
  // A saved cell holds level + 1 in x (0 is empty) and the kind in y.
  for (int32_t i = 0; i < cells; ++i)
    d.myCells[static_cast<size_t>(i)] = doubleInt((i * 3) % 10 + 1, i % gameData::kDetailTypeCount);
  return d;
}

// Where a level sits in the settings' lists and what it holds.
struct LevelPick {
  int32_t index = -1;
  bool random = false;
  const levelSettingsSO* level = nullptr;
  std::string file;
};

// The level with the most on the road at once: most rivals, then traffic on,
// then the earliest first car. Null when the settings list no level.
LevelPick busiestLevel(const gameplaySettingsSO& gs) {
  LevelPick best;
  auto busier = [](const levelSettingsSO& a, const levelSettingsSO& b) {
    if (a.levelEnemies.size() != b.levelEnemies.size()) return a.levelEnemies.size() > b.levelEnemies.size();
    if (a.levelHaveCars != b.levelHaveCars) return a.levelHaveCars;
    return a.levelHaveCars && a.myCarsSettings.carSpawnStartDelay < b.myCarsSettings.carSpawnStartDelay;
  };
  auto scan = [&](const std::vector<AssetRef<levelSettingsSO>>& list, bool random) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] && (!best.level || busier(*list[i], *best.level)))
        best = {static_cast<int32_t>(i), random, list[i].asset.get(), list[i].file};
  };
  scan(gs.mainRaceLevels, false);
  scan(gs.randomRaceLevels, true);
  return best;
}

// The full-desk player, with `pick` as the level raced next: past the main
// levels for a random one.
saveData raceSave(const gameplaySettingsSO& gs, const LevelPick& pick) {
  saveData d = fullDeskSave(gs);
  if (pick.random) {
    d.mainLevel = static_cast<int32_t>(gs.mainRaceLevels.size());
    d.randomLevel = pick.index;
  } else {
    d.mainLevel = pick.index;
    d.randomLevel = -1;
  }
  d.startedLevelsCount = d.completedLevelsCount = d.mainLevel;
  return d;
}

// The one component of its kind; null when there are none or several.
template <class T>
T* only(Engine& e, bool includeInactive = false) {
  auto all = e.findComponents<T>(includeInactive);
  return all.size() == 1 ? all.front() : nullptr;
}

std::string firstError(const Log& log) {
  for (const Log::Line& l : log.captured())
    if (l.level == Log::Level::Error) return l.text;
  return "";
}

// The game in a data folder of its own, booted from a crafted save to play in
// the lobby. Any step that goes wrong leaves `error` saying which; a run with
// an error is not measured.
class BootedGame {
 public:
  BootedGame() : dir_(std::filesystem::temp_directory_path() / folderName()) {
    log_.setStderr(false);
    log_.setCapture(true);
    std::filesystem::remove_all(dir_);
    try {
      platform_ = std::make_unique<HeadlessPlatform>(dir_.string());
      assets_ = content::readAssets(MOTOMERGE_ASSETS, log_);
    } catch (const std::exception& e) {
      error = std::string("cannot set the game up: ") + e.what();
      return;
    }
    if (!assets_.gameplay) {
      error = std::string("no gameplay settings under ") + MOTOMERGE_ASSETS;
      return;
    }
    if (assets_.gameplay->mergeSettings->mergeDeskLevelSettings.empty())
      error = "the settings list no merge desk to fill";
  }
  ~BootedGame() {
    engine_.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    std::error_code ignored;  // a folder left behind in the temp dir costs nothing
    std::filesystem::remove_all(dir_, ignored);
  }
  BootedGame(const BootedGame&) = delete;
  BootedGame& operator=(const BootedGame&) = delete;

  size_t components() const { return engine_->componentCount(); }

  std::string error;

 protected:
  const gameplaySettingsSO& settings() const { return *assets_.gameplay; }
  Engine& engine() { return *engine_; }
  const Log& log() const { return log_; }

  // Writes `save` and starts the game on it, as far as riding in the lobby.
  bool boot(const saveData& save) {
    if (!error.empty()) return false;
    if (!dataLoader(*platform_, log_).WriteToJson(save)) {
      error = "the save could not be written to " + dir_.string();
      return false;
    }
    // A start in a fresh process: the services have not started yet.
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    engine_ = std::make_unique<Engine>(*platform_, log_, 1);
    engine_->setScreenSize(kScreen);
    content::registerAll(*engine_, assets_);
    if (!engine_->scenes().loadSceneNow(content::kFirstScene)) {
      error = std::string("the first scene '") + content::kFirstScene + "' did not load";
      return false;
    }
    return reachPlay();
  }
  // Empty, or the game's first logged error, for a message. Asked every
  // frame of a measured race, so it reads each captured line only once.
  std::string loggedError() const {
    const std::vector<Log::Line>& lines = log_.captured();
    for (; firstError_.empty() && readLines_ < lines.size(); ++readLines_)
      if (lines[readLines_].level == Log::Level::Error) firstError_ = lines[readLines_].text;
    return firstError_.empty() ? "" : "the game logged an error: " + firstError_;
  }

  // Plays the boot on to riding in the lobby, finding the game's managers afresh.
  bool reachPlay() {
    for (int i = 0; i < kBootFrameLimit; ++i) {
      engine_->frame(kDt);
      gm_ = only<gameManager>(*engine_);
      lm_ = only<levelManager>(*engine_);
      lobby_ = only<lobbySystem>(*engine_);
      road_ = only<envLobbySystem>(*engine_);
      ui_ = only<uiManager>(*engine_);
      if (gm_ && lm_ && lobby_ && gm_->myState == gameManager::State::play && lobby_->isMoving) return true;
    }
    error = "the game did not reach play in the lobby within " + std::to_string(kBootFrameLimit) +
            " frames (scene '" + engine_->scenes().activeSceneName() + "')";
    if (std::string e = firstError(log_); !e.empty()) error += ": " + e;
    return false;
  }

  gameManager* gm_ = nullptr;
  levelManager* lm_ = nullptr;
  lobbySystem* lobby_ = nullptr;
  envLobbySystem* road_ = nullptr;
  uiManager* ui_ = nullptr;

 private:
  static std::string folderName() {
    static int booted = 0;
    return "motomerge-game-bench-" + std::to_string(getpid()) + "-" + std::to_string(booted++);
  }
  std::filesystem::path dir_;
  Log log_;
  std::unique_ptr<HeadlessPlatform> platform_;
  content::Assets assets_;
  std::unique_ptr<Engine> engine_;
  mutable size_t readLines_ = 0;
  mutable std::string firstError_;
};

// Riding in the lobby before the full desk, under a tapping finger.
class LobbyRide : public BootedGame {
 public:
  LobbyRide() {
    if (!boot(fullDeskSave(settings())) || !checkDesk()) return;
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    if (lobby_->sessionTouchCount == 0) {
      error = "no tap at the tap point was taken as a speed-up tap";
      return;
    }
    error = stillRiding();
  }

  // One frame as the player plays it: the finger taps every kTapPeriod frames.
  void frame() {
    if (tick_ == 0) engine().input().pointerDown(kTapPoint);
    if (tick_ == 1) engine().input().pointerUp(kTapPoint);
    tick_ = (tick_ + 1) % kTapPeriod;
    engine().frame(kDt);
  }
  // Empty while the lobby still rides as it did when measuring began.
  std::string stillRiding() const {
    if (std::string e = loggedError(); !e.empty()) return e;
    if (gm_->myState != gameManager::State::play || lm_->myState != levelManager::State::inLobby)
      return "the game left the lobby while measured";
    if (lobby_->RoadSpeed() <= lobby_->MinSpeed()) return "the bike fell back to its floor speed under the taps";
    if (!road_ || road_->curSpeed <= 0.f) return "the road stopped moving";
    if (!ui_ || !ui_->speedPanel || !ui_->speedPanel->gameObject().activeInHierarchy())
      return "the speedometer is not shown";
    return "";
  }
  float roadSpeed() const { return lobby_->RoadSpeed(); }
  int taps() const { return lobby_->sessionTouchCount; }

 private:
  bool checkDesk() {
    mergeSystem* desk = only<mergeSystem>(engine());
    if (!desk) {
      error = "the game scene has no single 3D desk";
      return false;
    }
    const auto cells = desk->describeCells();
    const size_t wanted = cellsOf(settings().mergeSettings->mergeDeskLevelSettings.back());
    size_t filled = 0;
    for (const auto& c : cells) filled += c.haveDetail ? 1u : 0u;
    if (cells.size() != wanted || filled != wanted) {
      error = "the desk shows " + std::to_string(filled) + " parts in " + std::to_string(cells.size()) +
              " cells, not a full desk of " + std::to_string(wanted);
      return false;
    }
    return true;
  }

  int tick_ = 0;
};

// The busiest level, entered through the lobby as a player enters it: the
// race button, a touch to skip the orbit, taps for the start speed. In the
// race the finger taps only while the nitro is dry, to fill it back.
class RaceRide : public BootedGame {
 public:
  RaceRide() {
    if (!error.empty()) return;
    pick_ = busiestLevel(settings());
    if (!pick_.level) {
      error = "the settings list no race level";
      return;
    }
    boot(raceSave(settings(), pick_));
  }

  // From the lobby to the race state; false (with `error`) where it stalls.
  bool enterRace() {
    if (!error.empty() || !findRace() || !pressRaceButton()) return false;
    if (!waitFor(kRaceOpensLimit, "the race button did not open the race",
                 [this] { return in(raceSystem::State::ready); }))
      return false;
    wait(kBeforeSkip);
    tap(kRaceTapPoint);
    if (!waitFor(kSkipLimit, "a touch did not skip the ready orbit",
                 [this] { return in(raceSystem::State::speedTap); }))
      return false;
    return waitFor(kTapPhaseLimit, "the tap phase did not end in the race", [this] {
      tap(kRaceTapPoint);
      wait(0.1f);
      return in(raceSystem::State::race);
    });
  }
  // Rides on until every rival rides, the first car moves and the pickups lie on the track.
  bool reachBusyPoint() {
    return waitFor(kBusyLimit, "the race never had every rival, a moving car and the pickups at once", [this] {
      return busy().empty() || !in(raceSystem::State::race);
    }) && (error = stillRacing()).empty() && (error = busy()).empty();
  }
  // Rides on to the finish line.
  bool finish() {
    return waitFor(kFinishLimit, "the hero did not reach the finish", [this] {
      return in(raceSystem::State::finish);
    });
  }

  // After the finish: the win panel's button, once it has popped in, and the
  // way back through the loader to a lobby ridden again. `reloadMs` is the
  // wall time from the frame the loader shows to the first lobby frame.
  bool takeRewardAndReload(double& reloadMs) {
    GameObject* button = engine().findObject("rewardButton", true);
    if (!button) {
      error = "the win panel has no rewardButton";
      return false;
    }
    if (!waitFor(kWinButtonLimit, "the win panel's button did not pop in", [&] {
          Button* b = button->getComponent<Button>();
          return button->activeInHierarchy() && b && b->interactable() &&
                 button->transform().localScale().x > 0.99f;
        }))
      return false;
    if (!press(*button, "the win panel's button")) return false;
    for (int i = 0; i < kBootFrameLimit && engine().scenes().activeSceneName() != content::kFirstScene; ++i) step();
    if (engine().scenes().activeSceneName() != content::kFirstScene) {
      error = "the reward did not load the loader";
      return false;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBootFrameLimit && !only<lobbySystem>(engine()); ++i) step();
    reloadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return reachPlay();
  }
  // Visits the lobby under a tapping finger for `seconds`.
  void visitLobby(float seconds) {
    for (float t = 0.f; t < seconds; t += 2 * kDt) tap(kTapPoint);
  }

  // One frame as the player rides: a tap down and up while the nitro is dry.
  void frame() {
    Input& in = engine().input();
    if (fingerDown_) {
      in.pointerUp(kRaceTapPoint);
      fingerDown_ = false;
    } else if (hero_->noNitro) {
      in.pointerDown(kRaceTapPoint);
      fingerDown_ = true;
    }
    engine().frame(kDt);
    seconds_ += kDt;
  }
  // Empty while the race state runs with nothing logged amiss.
  std::string stillRacing() const {
    if (std::string e = loggedError(); !e.empty()) return e;
    if (!in(raceSystem::State::race)) return "the race left its race state (now " + stateName() + ")";
    return "";
  }
  // Empty at the busiest point; else what is missing.
  std::string busy() const {
    const size_t wanted = pick_.level->levelEnemies.size();
    if (ridingRivals() != wanted)
      return std::to_string(ridingRivals()) + " of the level's " + std::to_string(wanted) + " rivals ride";
    if (pick_.level->levelHaveCars && !track_->carMoving) return "no traffic car moves";
    if (track_->bonuseList.empty()) return "no pickup lies on the track";
    return "";
  }

  size_t ridingRivals() const {
    size_t n = 0;
    for (const enemyView* v : race_->GetEnemies()) n += v && v->inRace && v->gameObject().activeInHierarchy();
    return n;
  }
  size_t pickups() const { return track_->bonuseList.size(); }
  bool carMoving() const { return track_->carMoving; }
  float heroDistance() const { return race_->GetHeroDistance(); }
  const std::string& levelFile() const { return pick_.file; }
  // Game time stepped since the press on the race button: the orbit, the tap phase and the race.
  float raceSeconds() const { return seconds_; }

 private:
  bool in(raceSystem::State s) const { return race_->myState == s; }
  std::string stateName() const {
    static const char* const names[] = {"wait", "ready", "speedTap", "race", "finish"};
    const auto i = static_cast<size_t>(race_->myState);
    return i < std::size(names) ? names[i] : std::to_string(i);
  }

  bool findRace() {
    // Both wait hidden in the lobby until their turn.
    race_ = only<raceSystem>(engine(), true);
    panel_ = only<buttonPanelUI>(engine(), true);
    if (!race_ || !race_->myHeroSystem || !race_->myTrackSystem) {
      error = "the game scene has no single race with its hero and track systems";
      return false;
    }
    if (!panel_ || !panel_->raceButton) {
      error = "the game scene has no single button panel with a race button";
      return false;
    }
    hero_ = race_->myHeroSystem;
    track_ = race_->myTrackSystem;
    return true;
  }
  // Presses the race button where it shows on screen, once it shows.
  bool pressRaceButton() {
    GameObject& button = panel_->raceButton->gameObject();
    if (!waitFor(kButtonShownLimit, "the race button is not shown in the lobby",
                 [&] { return button.activeInHierarchy() && panel_->buttonAreActive; }))
      return false;
    seconds_ = 0.f;
    return press(button, "the race button");
  }
  // Taps an object of the UI where it shows on screen.
  bool press(GameObject& target, const char* what) {
    UiSystem& ui = engine().ui();
    Canvas* canvas = ui.canvasOf(target);
    if (!canvas) {
      error = std::string(what) + " is on no canvas";
      return false;
    }
    tap(ui.canvasToScreen(*canvas, ui.layout(target).canvasCenter()));
    return true;
  }
  void tap(Vec2 at) {
    engine().input().pointerDown(at);
    step();
    engine().input().pointerUp(at);
    step();
  }
  void wait(float seconds) {
    for (float t = 0.f; t < seconds; t += kDt) step();
  }
  void step() {
    engine().frame(kDt);
    seconds_ += kDt;
  }
  // Plays frames (or `done`'s own steps) until `done` holds; else sets `error` to `why`.
  bool waitFor(float seconds, const char* why, const std::function<bool()>& done) {
    const float until = seconds_ + seconds;
    while (!done()) {
      if (std::string e = loggedError(); !e.empty()) {
        error = std::string(why) + "; " + e;
        return false;
      }
      if (seconds_ >= until) {
        error = std::string(why) + " within " + std::to_string(seconds) + " s (race state " + stateName() + ")";
        return false;
      }
      if (race_ && hero_ && in(raceSystem::State::race))
        frame();
      else
        step();
    }
    return true;
  }

  LevelPick pick_;
  raceSystem* race_ = nullptr;
  heroRaceSystem* hero_ = nullptr;
  raceTrackSystem* track_ = nullptr;
  buttonPanelUI* panel_ = nullptr;
  bool fingerDown_ = false;
  float seconds_ = 0.f;
};

void BM_LobbyFrame(benchmark::State& state) {
  LobbyRide ride;
  if (!ride.error.empty()) {
    state.SkipWithError(ride.error.c_str());
    return;
  }
  const int tapsBefore = ride.taps();
  for (auto _ : state) ride.frame();
  std::string why = ride.stillRiding();
  if (why.empty() && state.iterations() >= 2 * kTapPeriod && ride.taps() == tapsBefore)
    why = "the finger's taps stopped being taken while measured";
  if (!why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  state.counters["taps"] = static_cast<double>(ride.taps() - tapsBefore);
  state.counters["road_speed"] = ride.roadSpeed();
  state.counters["components"] = static_cast<double>(ride.components());
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

void BM_RaceFrame(benchmark::State& state) {
  RaceRide ride;
  if (!ride.enterRace() || !ride.reachBusyPoint()) {
    state.SkipWithError(ride.error.c_str());
    return;
  }
  int carFrames = 0;
  for (auto _ : state) {
    ride.frame();
    carFrames += ride.carMoving();
  }
  if (std::string why = ride.stillRacing(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  state.SetLabel(ride.levelFile());
  state.counters["rivals"] = static_cast<double>(ride.ridingRivals());
  state.counters["pickups"] = static_cast<double>(ride.pickups());
  // The share of the measured frames with a traffic car moving.
  state.counters["car_moving"] = static_cast<double>(carFrames) / static_cast<double>(state.iterations());
  state.counters["hero_distance"] = ride.heroDistance();
}
// A fixed count: left to grow, the run would ride past the finish line.
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(kRaceFrames)->Repetitions(3);

void BM_WholeRace(benchmark::State& state) {
  double raceSeconds = 0.;
  double wallSeconds = 0.;
  for (auto _ : state) {
    state.PauseTiming();
    auto ride = std::make_unique<RaceRide>();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool done = ride->enterRace() && ride->finish();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (!done) {
      state.SkipWithError(ride->error.c_str());
      break;
    }
    raceSeconds += ride->raceSeconds();
    state.SetLabel(ride->levelFile());
    ride.reset();
    state.ResumeTiming();
  }
  state.counters["race_seconds"] = benchmark::Counter(raceSeconds, benchmark::Counter::kAvgIterations);
  state.counters["speedup"] = wallSeconds > 0. ? raceSeconds / wallSeconds : 0.;
}
// A few races, each from a fresh boot, so one slow start does not make the figure.
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// One whole play cycle after a boot: a visit to the lobby, the race to the
// line, the win panel's reward, and the reload through the loader to the next
// lobby; the reload alone is its own figure (target: 50 ms at most).
void BM_PlayCycle(benchmark::State& state) {
  auto ride = std::make_unique<RaceRide>();
  double reloadMs = 0., worstReloadMs = 0.;
  for (auto _ : state) {
    double ms = 0.;
    ride->visitLobby(kLobbyVisit);
    if (!ride->enterRace() || !ride->finish() || !ride->takeRewardAndReload(ms)) {
      state.SkipWithError(ride->error.c_str());
      break;
    }
    reloadMs += ms;
    worstReloadMs = std::max(worstReloadMs, ms);
  }
  state.counters["reload_ms"] = benchmark::Counter(reloadMs, benchmark::Counter::kAvgIterations);
  state.counters["worst_reload_ms"] = worstReloadMs;
}
BENCHMARK(BM_PlayCycle)->Unit(benchmark::kMillisecond)->Iterations(4);

// One save of the progress as the game makes it after every payout and
// purchase: the whole file written to a temp name, synced, the old one kept as
// the backup, renamed into place and the folder synced (target: a median of
// 1 ms at most). The largest desk full of parts makes the longest file.
void BM_SaveWrite(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("motomerge-savebench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Log log;
  log.setStderr(false);
  HeadlessPlatform platform(dir.string());
  dataLoader saves(platform, log);
  saveData data;
  data.myCells.assign(15, doubleInt(4, 2));
  std::vector<double> ms;
  for (auto _ : state) {
    ++data.money;
    const auto t = std::chrono::steady_clock::now();
    if (!saves.WriteToJson(data)) {
      state.SkipWithError("the save could not be written");
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
