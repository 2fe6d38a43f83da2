#include "app/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define MOTOMERGE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOTOMERGE_ASAN 1
#endif
#endif
#if MOTOMERGE_ASAN
// The sanitizer runtime's own count; gcc installs the runtime without its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Camera.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/spline/Spline.h"
#include "engine/ui/Button.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/merge/mergeRules.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/physics/racePhysicsHeroView.h"
#include "game/race/physics/racePhysicsSystem.h"
#include "game/race/raceRewardPrefab.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/ui/uiManager.h"
#include "game/ui/winPanelUI.h"

namespace app {

namespace {

// Where a finger goes, as shares of the screen (origin bottom-left): the road
// beside the lobby bike (no desk part, button or dial), the middle of the race
// view, and the height a steering drag slides along.
constexpr eng::Vec2 kLobbyTap{150.f / 540.f, 640.f / 960.f};
constexpr eng::Vec2 kRaceTap{0.5f, 0.5f};
constexpr float kSteerY = 300.f / 960.f;

// A lobby visit lasts at least this long before the race is started, so every
// visit also rides and earns a little.
constexpr double kLobbyVisit = 8.0;
// Game seconds a phase may last before the player counts the game as stuck.
constexpr double kLoaderLimit = 60.0, kLobbyLimit = 3600.0, kRaceLimit = 900.0;
// The lanes considered across the road, and how far ahead the player looks.
constexpr int kLanes = 7;
constexpr float kLookAhead = 70.f, kPickupAhead = 45.f, kCarHalfWidth = 2.2f, kPickupReach = 1.4f;
constexpr int kLaneHoldFrames = 10;
constexpr int kRideLanes = 11;  // across the physics road

template <class T>
T* first(eng::Engine& e) {
  auto all = e.findComponents<T>();
  return all.empty() ? nullptr : all.front();
}

bool shown(const eng::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// A part a finger can take: seen, and not in the middle of a merge.
bool usable(const mergeRules::cellDescription& c) { return c.haveDetail && c.onScreen && !c.merging; }

std::string seconds(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", t);
  return buf;
}

std::string twoPlaces(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

AutoplayProgress progressOf(const playerManager& pm) {
  return {pm.money(),      pm.mainLevel(),   pm.randomLevel(), pm.bikeLevel(),  pm.engineLevel(), pm.wheelsLevel(),
          pm.nitroLevel(), pm.helmetLevel(), pm.weaponLevel(), pm.spawnLevel(), pm.incomeLevel()};
}

// A runner line pressing at a share of the screen.
std::string at(const char* cmd, eng::Vec2 share, eng::Vec2 screen) {
  return std::string(cmd) + " " + std::to_string(share.x * screen.x) + " " + std::to_string(share.y * screen.y);
}

AutoplayProgress progressOf(const saveData& d) {
  return {d.money,      d.mainLevel,   d.randomLevel, d.bikeLevel,  d.engineLevel, d.wheelsLevel,
          d.nitroLevel, d.helmetLevel, d.weaponLevel, d.spawnLevel, d.incomeLevel};
}

}  // namespace

// ---- Milestones ----

const char* AutoplayMilestone::kindName(Kind k) {
  switch (k) {
    case Kind::start: return "start";
    case Kind::raceUnlocked: return "raceUnlocked";
    case Kind::bikeUnlocked: return "bikeUnlocked";
    case Kind::race: return "race";
    case Kind::mainLevel: return "mainLevel";
    case Kind::deskGrown: return "deskGrown";
  }
  return "?";
}

std::string AutoplayMilestone::describe() const {
  switch (kind) {
    case Kind::start: return "playing from main level " + std::to_string(value);
    case Kind::raceUnlocked: return "race unlocked";
    case Kind::bikeUnlocked: return "bike " + std::to_string(value) + " unlocked";
    case Kind::race:
      return "race " + std::to_string(value) + " (" + (random ? "random" : "main") + " level " + std::to_string(level) +
             "): place " + std::to_string(place) + ", reward " + std::to_string(reward) +
             (place == 1 ? ", won" : ", lost") + "; cars: " + std::to_string(carHitHero) + " hit the hero, " +
             std::to_string(heroHitCar) + " hit by the hero; camera at most " + twoPlaces(cameraOffset) +
             " off its chase";
    case Kind::mainLevel: return "main level " + std::to_string(value) + " reached";
    case Kind::deskGrown: return "desk level " + std::to_string(value) + " bought";
  }
  return "?";
}

eng::Json AutoplayMilestone::toJson() const {
  eng::Json j;
  j["time"] = std::round(time * 1000.0) / 1000.0;
  j["kind"] = kindName(kind);
  j["value"] = value;
  if (kind == Kind::race) {
    j["level"] = level;
    j["random"] = random;
    j["place"] = place;
    j["reward"] = reward;
    j["won"] = place == 1;
    j["carContacts"] = eng::Json{{"carHitHero", carHitHero}, {"heroHitCar", heroHitCar}};
    j["cameraOffset"] = std::round(static_cast<double>(cameraOffset) * 1000.0) / 1000.0;
    j["tapProgress"] = std::round(static_cast<double>(tapProgress) * 1000.0) / 1000.0;
    j["heroPower"] = std::round(static_cast<double>(heroPower) * 10.0) / 10.0;
    j["rivalPower"] = std::round(static_cast<double>(rivalPower) * 10.0) / 10.0;
    j["parts"] = parts;
  }
  j["text"] = describe();
  return j;
}

std::string AutoplayProgress::line() const {
  std::ostringstream s;
  s << "money=" << money << " main=" << mainLevel << " random=" << randomLevel << " bike=" << bikeLevel
    << " engine=" << engine << " wheels=" << wheels << " nitro=" << nitro << " helmet=" << helmet
    << " weapon=" << weapon << " spawn=" << spawn << " income=" << income;
  return s.str();
}

// ---- The loop ----

Autoplayer::Autoplayer(eng::Engine& e, const gameplaySettingsSO& gs, std::function<bool()> frame, Config config)
    : e_(e),
      gs_(gs),
      frame_(std::move(frame)),
      config_(config),
      runner_(e,
              {[this] {
                 if (!open_) return;
                 open_ = frame_();
                 observe();
               },
               nullptr},
              config.frameDt),
      rng_(config.seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

double Autoplayer::gameTime() const { return e_.time().unscaledTime(); }

bool Autoplayer::limitReached() const {
  if (!open_) return true;
  if (config_.minutes && gameTime() >= *config_.minutes * 60.0) return true;
  return config_.cycles && cycles_ >= *config_.cycles;
}

bool Autoplayer::run(std::string* error) {
  phaseSince_ = gameTime();
  while (!limitReached())
    if (!turn(error)) {
      release();
      return false;
    }
  release();
  return true;
}

bool Autoplayer::turn(std::string* error) {
  playerManager* pm = player();
  const Phase was = phase_;
  raceSystem* race = pm ? first<raceSystem>(e_) : nullptr;
  racePhysicsSystem* ride = pm ? first<racePhysicsSystem>(e_) : nullptr;
  if (race && race->myState == raceSystem::State::wait) race = nullptr;
  if (ride && ride->myState == racePhysicsSystem::State::wait) ride = nullptr;
  phase_ = !pm ? Phase::loader : race || ride ? Phase::race : Phase::lobby;
  if (phase_ != was) {
    phaseSince_ = gameTime();
    if (phase_ == Phase::lobby) lobbySince_ = gameTime();
  }
  const double limit = phase_ == Phase::loader ? kLoaderLimit : phase_ == Phase::race ? kRaceLimit : kLobbyLimit;
  if (gameTime() - phaseSince_ > limit) {
    const char* where = phase_ == Phase::loader ? "loader" : phase_ == Phase::race ? "race" : "lobby";
    *error = "autoplay: stuck for " + seconds(gameTime() - phaseSince_) + " s in the " + where + " (scene " +
             e_.scenes().activeSceneName() + ")";
    return false;
  }
  if (phase_ == Phase::loader) {
    if (raced_ && !finishCycle(error)) return false;
    if (active("gdprAccept"))
      line("click gdprAccept");
    else
      wait(0.1f);
    return true;
  }
  // A shown ad is closed at once: the player takes no rewarded ads.
  if (active("Close Button")) {
    line("click Close Button");
    return true;
  }
  if (race)
    raceTurn(*race);
  else if (ride)
    physicsRaceTurn(*ride);
  else
    lobbyTurn();
  return true;
}

playerManager* Autoplayer::player() {
  if (!pm_) pm_ = first<playerManager>(e_);
  return pm_.get();
}

// After every frame: the milestones the state shows, and with progress lines
// on, every change of the saved progress (the game saves after each change,
// so a printed line is on disk).
void Autoplayer::observe() {
  playerManager* pm = player();
  if (!pm) return;
  const AutoplayProgress now = progressOf(*pm);
  if (!last_) {
    noteMilestone({gameTime(), AutoplayMilestone::Kind::start, now.mainLevel});
    if (config_.progressLines) std::printf("autoplay loaded %s\n", now.line().c_str());
  } else {
    if (now.bikeLevel > last_->bikeLevel)
      noteMilestone({gameTime(), AutoplayMilestone::Kind::bikeUnlocked, now.bikeLevel + 1});
    if (now.mainLevel > last_->mainLevel)
      noteMilestone({gameTime(), AutoplayMilestone::Kind::mainLevel, now.mainLevel});
    if (pm->mergeDeskLevel() > deskLevel_)
      noteMilestone({gameTime(), AutoplayMilestone::Kind::deskGrown, pm->mergeDeskLevel()});
    if (config_.progressLines && !(now == *last_)) std::printf("autoplay progress %s\n", now.line().c_str());
  }
  if (config_.progressLines) std::fflush(stdout);
  last_ = now;
  uiManager* um = first<uiManager>(e_);
  lastSawRewardPaid_ = um && um->winPanel && um->winPanel->paid();
  if (samples_.empty() || gameTime() - samples_.back().first >= kSampleEvery) samples_.emplace_back(gameTime(), now);
  deskLevel_ = pm->mergeDeskLevel();
  if (!raceSeen_ && active("raceButton")) {
    raceSeen_ = true;
    noteMilestone({gameTime(), AutoplayMilestone::Kind::raceUnlocked});
  }
  raceSystem* race = inRace_ ? first<raceSystem>(e_) : nullptr;
  if (race && race->myState == raceSystem::State::race && !raceStart_) {
    AutoplayMilestone s;
    s.tapProgress = race->tapSpeedProg;
    if (race->myHeroSystem) s.heroPower = race->myHeroSystem->startMoveSpeed;
    for (const enemyView* v : race->GetEnemies()) s.rivalPower = std::max(s.rivalPower, v ? v->minBreakSpeed : 0.f);
    s.parts = {pm->engineLevel(), pm->wheelsLevel(), pm->nitroLevel(), pm->helmetLevel(), pm->weaponLevel()};
    raceStart_ = s;
  }
  if (race && race->myState != raceSystem::State::wait && race->GetCamera() && race->GetChaseCam()) {
    const eng::Vec3 lens = race->GetCamera()->transform().position();
    raceCameraOffset_ = std::max(raceCameraOffset_, glm::length(lens - race->GetChaseCam()->transform().position()));
  }
  if (inRace_ && !winNoted_ && um && shown(um->winPanel)) {
    winNoted_ = true;
    AutoplayMilestone m{gameTime(), AutoplayMilestone::Kind::race, races_};
    m.level = raceLevel_;
    m.random = raceRandom_;
    m.place = um->winPanel->place + 1;
    m.reward = um->winPanel->reward;
    if (race && race->myHeroSystem) {
      m.carHitHero = race->myHeroSystem->carHitHeroCount;
      m.heroHitCar = race->myHeroSystem->heroHitCarCount;
    }
    m.cameraOffset = raceCameraOffset_;
    if (raceStart_) {
      m.tapProgress = raceStart_->tapProgress;
      m.heroPower = raceStart_->heroPower;
      m.rivalPower = raceStart_->rivalPower;
      m.parts = raceStart_->parts;
    }
    noteMilestone(m);
  }
}

void Autoplayer::noteMilestone(AutoplayMilestone m) {
  if (!config_.quiet) {
    std::printf("autoplay %8.1f s: %s\n", m.time, m.describe().c_str());
    std::fflush(stdout);
  }
  timeline_.push_back(std::move(m));
}

bool Autoplayer::finishCycle(std::string* error) {
  raced_ = false;
  inRace_ = false;
  ++cycles_;
  std::string why;
  const bool ok = checkSave(&why);
  if (!config_.quiet) {
    std::printf("autoplay cycle %d at %.1f s: rss %ld kB, heap %ld kB, save %s\n", cycles_, gameTime(),
                residentKb(), heapInUseKb(), ok ? "ok" : ("BROKEN: " + why).c_str());
    std::fflush(stdout);
  }
  if (!ok) *error = "autoplay: after cycle " + std::to_string(cycles_) + " the save is broken: " + why;
  return ok;
}

// The file on disk must read cleanly and hold what the game last had: the
// win panel's payment is saved before the loader shows.
bool Autoplayer::checkSave(std::string* why) const {
  eng::Platform& p = e_.platform();
  const std::string path = p.persistentDataPath() + "/myData.json";
  const auto text = p.readFile(path);
  if (!text) return *why = "cannot read " + path, false;
  saveReadReport report;
  const saveData d = parseSaveText(*text, saveData(), &report);
  if (report.outcome == saveReadReport::Outcome::Unreadable) return *why = "unreadable: " + report.reason, false;
  if (!report.repaired.empty()) return *why = "missing or mistyped key " + report.repaired.front(), false;
  if (!last_) return true;
  // The press that pays starts the fade to the loader: the game last seen may
  // have been before the press or in the fade, after the reward.
  AutoplayProgress expected = *last_;
  if (!lastSawRewardPaid_ && !timeline_.empty() && timeline_.back().kind == AutoplayMilestone::Kind::race)
    expected.money = static_cast<int32_t>(std::min<int64_t>(
        static_cast<int64_t>(expected.money) + timeline_.back().reward, std::numeric_limits<int32_t>::max()));
  if (!(progressOf(d) == expected))
    return *why = "the file holds " + progressOf(d).line() + " but the game had " + expected.line(), false;
  return true;
}

namespace {

// A "Name:   1234 kB" line of /proc/self/status, 0 where it cannot be read.
long statusKb(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
  return 0;
}

}  // namespace

long Autoplayer::residentKb() { return statusKb("VmRSS"); }

long Autoplayer::peakResidentKb() { return statusKb("VmHWM"); }

long Autoplayer::heapInUseKb() {
#if MOTOMERGE_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#else
  return -1;
#endif
}

eng::Json Autoplayer::timelineJson() const {
  eng::Json j;
  j["seed"] = config_.seed;
  j["gameTime"] = std::round(gameTime() * 1000.0) / 1000.0;
  j["cycles"] = cycles_;
  eng::Json list = eng::Json::array();
  for (const AutoplayMilestone& m : timeline_) list.push_back(m.toJson());
  j["milestones"] = std::move(list);
  eng::Json samples = eng::Json::array();
  for (const auto& [t, p] : samples_)
    samples.push_back(eng::Json{{"time", std::round(t * 10.0) / 10.0},
                                {"money", p.money},
                                {"mainLevel", p.mainLevel},
                                {"bikeLevel", p.bikeLevel},
                                {"parts", {p.engine, p.wheels, p.nitro, p.helmet, p.weapon}}});
  j["samples"] = std::move(samples);
  return j;
}

bool Autoplayer::writeTimeline(const std::string& path, std::string* error) const {
  if (e_.platform().writeFile(path, timelineJson().dump(2) + "\n")) return true;
  *error = "autoplay: cannot write the timeline to " + path;
  return false;
}

// ---- Input ----

bool Autoplayer::line(const std::string& text) {
  if (!open_) return false;
  std::string err;
  if (runner_.runText(text, "autoplay", &err)) return true;
  e_.log().warning("autoplay: " + err);
  return false;
}

void Autoplayer::wait(float s) { line("wait " + std::to_string(s)); }

bool Autoplayer::active(const char* name) const {
  eng::GameObject* o = e_.findObject(name);
  return o && o->activeInHierarchy();
}

uint32_t Autoplayer::nextRandom() {
  // splitmix64: the same numbers on every platform, unlike the standard
  // distributions.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float Autoplayer::randomIn(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(nextRandom() >> 8) / static_cast<float>(1u << 24);
}

// ---- Lobby ----

bool Autoplayer::lobbyTurn() {
  if (closePage()) return true;
  if (deskAction()) return true;
  if (active("raceButton") && gameTime() - lobbySince_ >= kLobbyVisit) {
    enterRace();
    return true;
  }
  tapBurst();
  return true;
}

bool Autoplayer::closePage() {
  uiManager* um = first<uiManager>(e_);
  if (!um || !(shown(um->raceAvailablePage) || shown(um->bikeAvailablePage))) return false;
  // The page ignores touches for a moment, so a tap meant for the ride does not
  // close it unseen.
  wait(0.6f);
  line(at("tap", kLobbyTap, e_.screenSize()));
  return true;
}

Autoplayer::Garage Autoplayer::garage() {
  Garage g;
  levelManager* lm = first<levelManager>(e_);
  lobbySystem* lobby = lm ? lm->myLobby : nullptr;
  if (!lobby) return g;
  g.cells = lobby->DescribeGarage();
  g.found = !g.cells.empty();
  g.freeCell = lobby->CheckFreeSpaceInMerge();
  g.bike = lobby->BikeDropName();
  g.trash = lobby->TrashName();
  return g;
}

// At most one of: fit a better part, merge an equal pair, buy a part, grow
// the desk, throw away the least useful part, buy income.
bool Autoplayer::deskAction() {
  playerManager* pm = player();
  const Garage g = garage();
  if (!g.found || !pm) return false;
  for (const auto& c : g.cells)
    if (usable(c) && !g.bike.empty() && mergeRules::FitsBike(*pm, c.kind, c.level)) {
      line("drag " + c.partName + " " + g.bike + " 0.3");
      refusedMerges_.clear();
      return true;
    }
  if (tryMerge(g)) return true;
  const int32_t spawnPrice = gs_.GetSpawnPrice(pm->spawnLevel());
  const int32_t incomePrice = gs_.GetIncomePrice(pm->incomeLevel());
  if (g.freeCell && pm->money() >= spawnPrice && active("spawnButton")) {
    line("click spawnButton");
    refusedMerges_.clear();
    return true;
  }
  // A full desk that can grow offers the bigger desk in the new part's place:
  // buy it once affordable, and meanwhile only income that costs little beside it.
  int32_t deskPrice = -1;
  if (!g.freeCell && active("deskButton"))
    if (buttonPanelUI* panel = first<buttonPanelUI>(e_)) deskPrice = panel->DeskPrice();
  if (deskPrice >= 0 && pm->money() >= deskPrice) {
    const int32_t before = pm->mergeDeskLevel();
    line("click deskButton");
    refusedMerges_.clear();
    return pm->mergeDeskLevel() > before;
  }
  // A full desk with a trash, the bigger desk out of reach: the lowest part
  // (none pairs, none fits) goes, so buying goes on.
  if (!g.freeCell && !g.trash.empty() && pm->money() >= spawnPrice) {
    const mergeRules::cellDescription* worst = nullptr;
    for (const auto& c : g.cells)
      if (usable(c) && (!worst || c.level < worst->level)) worst = &c;
    if (worst) {
      line("drag " + worst->partName + " " + g.trash + " 0.3");
      refusedMerges_.clear();
      return true;
    }
  }
  const bool saving = deskPrice >= 0 && incomePrice * 4 > deskPrice;
  if (!saving && pm->money() >= incomePrice && (!g.freeCell || incomePrice <= spawnPrice) && active("incomeButton")) {
    const int32_t before = pm->incomeLevel();
    line("click incomeButton");
    // A maxed or blocked button does nothing: ride on rather than press it
    // again at once.
    return pm->incomeLevel() > before;
  }
  return false;
}

bool Autoplayer::tryMerge(const Garage& g) {
  auto parts = [this] {
    int n = 0;
    for (const auto& c : garage().cells) n += c.haveDetail;
    return n;
  };
  for (size_t i = 0; i < g.cells.size(); ++i)
    for (size_t j = i + 1; j < g.cells.size(); ++j) {
      const auto &a = g.cells[i], &b = g.cells[j];
      if (!usable(a) || !usable(b) || a.kind != b.kind || a.level != b.level) continue;
      const std::pair<int, int> key{static_cast<int>(a.kind), a.level};
      if (std::find(refusedMerges_.begin(), refusedMerges_.end(), key) != refusedMerges_.end()) continue;
      const int before = parts();
      line("drag " + a.partName + " " + b.name + " 0.3");
      wait(0.3f);
      // The top level merges no further: remembered until the desk changes.
      if (parts() >= before) refusedMerges_.push_back(key);
      return true;
    }
  return false;
}

void Autoplayer::tapBurst() {
  const eng::Vec2 screen = e_.screenSize();
  const int taps = 3 + static_cast<int>(nextRandom() % 5);
  for (int k = 0; k < taps && open_; ++k) {
    line(at("tap", kLobbyTap, screen));
    wait(randomIn(0.08f, 0.16f));
  }
  wait(randomIn(0.2f, 0.8f));
}

void Autoplayer::enterRace() {
  playerManager* pm = player();
  raceLevel_ = pm ? pm->raceLevelIndex() : 0;
  raceRandom_ = pm && pm->racesRandomLevel();
  if (!line("click raceButton")) return;
  // A press the game refused (a new bike still to be shown, play not yet
  // started) leaves the button up: no race is under way.
  if (active("raceButton")) return;
  ++races_;
  inRace_ = true;
  winNoted_ = false;
  raceCameraOffset_ = 0.f;
  raceStart_.reset();
  raced_ = false;
}

// ---- Race ----

// Both races start and end alike: a tap skips the ready orbit, quick taps
// build the start speed, and the win panel is pressed at the line. True when
// `state` was one of those.
template <class State>
bool Autoplayer::startOrFinish(State state) {
  const eng::Vec2 screen = e_.screenSize();
  raced_ = true;
  switch (state) {
    case State::ready:
      wait(0.5f);
      line(at("tap", kRaceTap, screen));
      wait(0.6f);
      return true;
    case State::speedTap: {
      line(at("tap", kRaceTap, screen));
      // A tap holds the finger down a frame and lifts it the next; a slower
      // tapper waits longer between taps, so the whole period stretches.
      const float period = 2.f * config_.frameDt + randomIn(0.06f, 0.1f);
      wait(std::max(0.f, period / config_.tapRate - 2.f * config_.frameDt));
      return true;
    }
    case State::finish:
      release();
      if (!pressWinPanel()) wait(0.2f);
      return true;
    default: return false;
  }
}

void Autoplayer::raceTurn(raceSystem& race) {
  if (!startOrFinish(race.myState) && race.myState == raceSystem::State::race) rideFrames(race, 6);
}

// The time trial: the player steers for the nitro canisters coming up and
// round the kerb blocks, holding the finger down while the bike moves across.
void Autoplayer::physicsRaceTurn(racePhysicsSystem& ride) {
  if (startOrFinish(ride.myState) || ride.myState != racePhysicsSystem::State::race) return;
  const racePhysicsHeroView* bike = ride.myHeroSystem ? ride.myHeroSystem->myHero : nullptr;
  if (!bike) {
    wait(0.25f);
    return;
  }
  const eng::Vec2 screen = e_.screenSize();
  for (int i = 0; i < 6 && open_ && ride.myState == racePhysicsSystem::State::race; ++i) {
    const float x = bike->transform().position().x;
    if (--laneFrames_ <= 0) {
      lane_ = chooseRideLane(ride);
      laneFrames_ = kLaneHoldFrames;
    }
    if (!fingerDown_) {
      fingerX_ = (lane_ > x ? 0.2f : 0.8f) * screen.x;
      line("down " + std::to_string(fingerX_) + " " + std::to_string(kSteerY * screen.y));
      fingerDown_ = true;
      pressShift_ = x;
      continue;
    }
    // A drag of the whole screen width moves the wanted lane by the bike's reach.
    const float to = fingerX_ + (lane_ - pressShift_) / racePhysicalHeroSystem::kLaneReach * screen.x;
    if (to < 0.02f * screen.x || to > 0.98f * screen.x) {
      release();
      continue;
    }
    line("move " + std::to_string(to) + " " + std::to_string(kSteerY * screen.y));
  }
}

// The lane across the physics road with the best score: onto the canisters
// coming up, off the kerb blocks, and not far from where the bike rides now.
float Autoplayer::chooseRideLane(const racePhysicsSystem& ride) const {
  const racePhysicsHeroView& bike = *ride.myHeroSystem->myHero;
  const eng::Vec3 at = bike.transform().position();
  const float limit = racePhysicalHeroSystem::kLaneLimit;
  float best = at.x, bestScore = -1e9f;
  for (int k = 0; k < kRideLanes; ++k) {
    const float lane = -limit + 2.f * limit * static_cast<float>(k) / (kRideLanes - 1);
    float score = -0.4f * std::fabs(lane - at.x);
    for (const auto& ref : ride.roadMarks) {
      const physicsRoadMark* m = ref.get();
      if (!m || m->met || !m->gameObject().activeInHierarchy()) continue;
      const eng::Vec3 p = m->transform().position();
      const float ahead = p.z - at.z;
      if (ahead < 0.f || ahead > kPickupAhead || std::fabs(p.x - lane) > m->reach.x) continue;
      const float near = 1.f - ahead / (2.f * kPickupAhead);
      score += m->kind == physicsRoadMark::Kind::boost ? 12.f * near : -100.f * near;
    }
    if (score > bestScore) {
      bestScore = score;
      best = lane;
    }
  }
  return best;
}

void Autoplayer::rideFrames(raceSystem& race, int frames) {
  const eng::Vec2 screen = e_.screenSize();
  for (int i = 0; i < frames && open_ && race.myState == raceSystem::State::race; ++i) {
    heroRaceSystem* hero = race.myHeroSystem;
    if (!hero) {
      wait(0.1f);
      return;
    }
    if (hero->noNitro) {
      // Every tap refills while the nitro is empty.
      release();
      line(at("tap", kRaceTap, screen));
      continue;
    }
    if (--laneFrames_ <= 0) {
      lane_ = chooseLane(race);
      laneFrames_ = kLaneHoldFrames;
    }
    if (!fingerDown_) {
      // Pressed on the side away from the lane, so the whole swipe fits on the
      // screen.
      fingerX_ = (lane_ > hero->shift ? 0.2f : 0.8f) * screen.x;
      line("down " + std::to_string(fingerX_) + " " + std::to_string(kSteerY * screen.y));
      fingerDown_ = true;
      pressShift_ = hero->startShift;
      continue;
    }
    const float x = steerX(race, lane_);
    if (x < 0.02f * screen.x || x > 0.98f * screen.x) {
      release();
      continue;
    }
    line("move " + std::to_string(x) + " " + std::to_string(kSteerY * screen.y));
  }
}

// The finger position that sets the hero's steering target to the lane: the
// target is the shift at the press plus the swipe's share of the screen width
// times the reach, which grows with the speed.
float Autoplayer::steerX(raceSystem& race, float lane) const {
  const heroRaceSystem& hero = *race.myHeroSystem;
  const float speedProg = eng::inverseLerp(gs_.raceTouchMinShiftSpeed, gs_.raceTouchMaxShiftSpeed, hero.moveSpeed);
  const float reach = eng::lerp(gs_.raceTouchMinShift, gs_.raceTouchMaxShift, speedProg);
  if (reach <= 1e-4f) return fingerX_;
  return fingerX_ + (lane - pressShift_) / reach * e_.screenSize().x;
}

// The lane with the best score: away from the traffic car ahead, onto the
// pickups coming up, out of a rival's wheel track, and not far from where the
// hero rides now.
float Autoplayer::chooseLane(raceSystem& race) const {
  const heroRaceSystem& hero = *race.myHeroSystem;
  const float width = race.trackWidth > 0.f ? race.trackWidth : raceSystem::kDefaultTrackWidth;
  const raceTrackSystem* track = race.myTrackSystem;
  const eng::Spline* spline = track ? track->GetRaceSpline() : nullptr;
  std::vector<std::pair<float, float>> pickups;  // distance ahead, shift
  if (spline)
    for (raceRewardPrefab* p : e_.findComponents<raceRewardPrefab>()) {
      // A collected pickup rides on the hero until it goes.
      if (p->gameObject().parent() != &track->gameObject()) continue;
      const eng::Vec3 pos = p->gameObject().transform().position();
      const eng::SplineSample here = spline->sample(hero.distance);
      const float ahead = glm::dot(pos - here.position, here.tangent);
      if (ahead < 2.f || ahead > kPickupAhead) continue;
      const eng::SplineSample there = spline->sample(hero.distance + ahead);
      pickups.emplace_back(ahead, glm::dot(pos - there.position, there.rotation * eng::Vec3(1.f, 0.f, 0.f)));
    }
  float best = hero.shift, bestScore = -1e9f;
  for (int k = 0; k < kLanes; ++k) {
    const float lane = -0.85f * width + 1.7f * width * static_cast<float>(k) / (kLanes - 1);
    float score = -0.4f * std::fabs(lane - hero.shift);
    if (track && track->carMoving) {
      const float ahead = track->distance - hero.distance;
      if (ahead > -4.f && ahead < kLookAhead && std::fabs(track->shift - lane) < kCarHalfWidth)
        score -= 100.f * (1.f + (kLookAhead - ahead) / kLookAhead);
    }
    for (const auto& [ahead, shift] : pickups)
      if (std::fabs(shift - lane) < kPickupReach) score += 12.f * (1.f - ahead / (2.f * kPickupAhead));
    for (const enemyView* v : race.GetEnemies()) {
      if (!v) continue;
      const float ahead = v->distance - hero.distance;
      if (ahead > 0.f && ahead < 15.f && std::fabs(v->shift - lane) < 1.5f) score -= 5.f;
    }
    if (score > bestScore) {
      bestScore = score;
      best = lane;
    }
  }
  return best;
}

void Autoplayer::release() {
  if (!fingerDown_) return;
  fingerDown_ = false;
  line("up " + std::to_string(fingerX_) + " " + std::to_string(kSteerY * e_.screenSize().y));
}

// The plain reward button once it has popped in fully (the doubled one shows an
// ad).
bool Autoplayer::pressWinPanel() {
  eng::GameObject* b = e_.findObject("rewardButton");
  if (!b || !b->activeInHierarchy()) return false;
  const eng::Button* button = b->getComponent<eng::Button>();
  if (!button || !button->interactable() || b->transform().localScale().x < 0.99f) return false;
  return line("click rewardButton");
}

}  // namespace app
