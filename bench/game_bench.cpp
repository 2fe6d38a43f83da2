// Cost of the game logic of one lobby frame, headless: the game booted as a
// start boots it ("Loader", then the saved level's game scene), the largest
// desk with a part in every cell, the bike riding at speed under a tapping
// finger, the road sliding past and the panels following the ride.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/core/gameManager.h"
#include "game/core/levelManager.h"
#include "game/core/loader.h"
#include "game/lobby/envLobbySystem.h"
#include "game/lobby/lobbySystem.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/saveDebugSO.h"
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
// A finger tapping ten times a second: down on one frame, up on the next.
constexpr int kTapPeriod = 6;
// A start reaches play within about two seconds (services after 1 s, a 0.6 s fade).
constexpr int kBootFrameLimit = 600;
// Long enough for the speed to climb well above its floor.
constexpr int kWarmUpFrames = 240;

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

template <class T>
T* only(Engine& e) {
  auto all = e.findComponents<T>();
  return all.size() == 1 ? all.front() : nullptr;
}

std::string firstError(const Log& log) {
  for (const Log::Line& l : log.captured())
    if (l.level == Log::Level::Error) return l.text;
  return "";
}

// The game booted in a data folder of its own, riding in the lobby. Any step
// that goes wrong leaves `error` saying which, and the run is not measured.
class LobbyRide {
 public:
  LobbyRide() : dir_(std::filesystem::temp_directory_path() / ("motomerge-game-bench-" + std::to_string(getpid()))) {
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
    if (assets_.gameplay->mergeSettings->mergeDeskLevelSettings.empty()) {
      error = "the settings list no merge desk to fill";
      return;
    }
    if (!dataLoader(*platform_, log_).WriteToJson(fullDeskSave(*assets_.gameplay))) {
      error = "the full-desk save could not be written to " + dir_.string();
      return;
    }
    boot();
  }
  ~LobbyRide() {
    engine_.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    std::error_code ignored;  // a folder left behind in the temp dir costs nothing
    std::filesystem::remove_all(dir_, ignored);
  }
  LobbyRide(const LobbyRide&) = delete;
  LobbyRide& operator=(const LobbyRide&) = delete;

  // One frame as the player plays it: the finger taps every kTapPeriod frames.
  void frame() {
    if (tick_ == 0) engine_->input().pointerDown(kTapPoint);
    if (tick_ == 1) engine_->input().pointerUp(kTapPoint);
    tick_ = (tick_ + 1) % kTapPeriod;
    engine_->frame(kDt);
  }
  // Empty while the lobby still rides as it did when measuring began.
  std::string stillRiding() const {
    if (std::string e = firstError(log_); !e.empty()) return "the game logged an error: " + e;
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
  size_t components() const { return engine_->componentCount(); }

  std::string error;

 private:
  void boot() {
    // A start in a fresh process: the services have not started yet.
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    engine_ = std::make_unique<Engine>(*platform_, log_, 1);
    engine_->setScreenSize(kScreen);
    content::registerAll(*engine_, assets_);
    if (!engine_->scenes().loadSceneNow(content::kFirstScene)) {
      error = std::string("the first scene '") + content::kFirstScene + "' did not load";
      return;
    }
    if (!reachPlay() || !checkDesk()) return;
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    if (lobby_->sessionTouchCount == 0) {
      error = "no tap at the tap point was taken as a speed-up tap";
      return;
    }
    error = stillRiding();
  }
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
  bool checkDesk() {
    mergeSystem* desk = only<mergeSystem>(*engine_);
    if (!desk) {
      error = "the game scene has no single 3D desk";
      return false;
    }
    const auto cells = desk->describeCells();
    const auto& desks = assets_.gameplay->mergeSettings->mergeDeskLevelSettings;
    const size_t wanted = cellsOf(desks.back());
    size_t filled = 0;
    for (const auto& c : cells) filled += c.haveDetail ? 1u : 0u;
    if (cells.size() != wanted || filled != wanted) {
      error = "the desk shows " + std::to_string(filled) + " parts in " + std::to_string(cells.size()) +
              " cells, not a full desk of " + std::to_string(wanted);
      return false;
    }
    return true;
  }

  std::filesystem::path dir_;
  Log log_;
  std::unique_ptr<HeadlessPlatform> platform_;
  content::Assets assets_;
  std::unique_ptr<Engine> engine_;
  gameManager* gm_ = nullptr;
  levelManager* lm_ = nullptr;
  lobbySystem* lobby_ = nullptr;
  envLobbySystem* road_ = nullptr;
  uiManager* ui_ = nullptr;
  int tick_ = 0;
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

}  // namespace

BENCHMARK_MAIN();
