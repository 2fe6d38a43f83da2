#pragma once
// A simple, sensible player that plays the real game through the same input
// path a finger uses: it reads the game state to decide, and acts only with
// pointer events and the scenario runner's click and drag. In the lobby it
// taps in bursts, fits better parts, merges equal ones, buys parts and income
// when it can pay, closes unlock pages and starts the race once it opens; in
// the race it skips the orbit, taps the start speed, steers towards open lanes
// and pickups and away from the traffic car, refills the nitro, and presses
// through the win panel. Its only randomness comes from its seed, so a
// headless fixed-step run replays exactly.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "engine/core/Lifetime.h"
#include "engine/json/Json.h"
#include "game/merge/mergeRules.h"

namespace eng {
class Engine;
}
class gameplaySettingsSO;
class playerManager;
class raceSystem;
class racePhysicsSystem;

namespace app {

struct AutoplayMilestone {
  enum class Kind { start, raceUnlocked, bikeUnlocked, race, mainLevel, deskGrown };
  double time = 0.0;  // game seconds since the process started
  Kind kind = Kind::start;
  int value = 0;  // start: main level; bikeUnlocked: the bike's number (1 =
                  // first); mainLevel: the new level; race: its number
  // Races only: the level raced, the 1-based place and the reward shown.
  int level = 0;
  bool random = false;
  int place = 0;
  int reward = 0;
  // Spline races only: the traffic contacts of each kind, and how far the
  // drawing camera ever stood from the place its chase had brought it to.
  int carHitHero = 0;
  int heroHitCar = 0;
  float cameraOffset = 0.f;
  // How full the start taps left the speed meter (0..1), and the hero's and
  // the fastest rival's race power: their cruising speeds along the track.
  float tapProgress = 0.f;
  float heroPower = 0.f;
  float rivalPower = 0.f;
  // The player's fitted part levels at the start (engine, wheels, nitro, helmet, weapon).
  std::vector<int> parts{};

  static const char* kindName(Kind k);
  std::string describe() const;
  eng::Json toJson() const;
};

// The progress a save holds, as the player manager has it.
struct AutoplayProgress {
  int32_t money = 0, mainLevel = 0, randomLevel = 0, bikeLevel = 0;
  int32_t engine = 0, wheels = 0, nitro = 0, helmet = 0, weapon = 0, spawn = 0, income = 0;
  bool operator==(const AutoplayProgress&) const = default;
  std::string line() const;
};

class Autoplayer {
 public:
  struct Config {
    uint64_t seed = 1;
    float frameDt = 1.f / 60.f;     // the fixed frame step, so waits last their game time
    std::optional<double> minutes;  // game time to play
    std::optional<int> cycles;      // play cycles (lobby, race, loader) to play
    bool progressLines = false;     // print every change of the saved progress (for crash tests)
    float tapRate = 1.f;            // start taps at this share of the usual rate
    bool quiet = false;             // no milestone or cycle lines on stdout
  };
  // `frame` advances one frame (and draws it, when windowed); false stops play
  // (the window closed).
  Autoplayer(eng::Engine& e, const gameplaySettingsSO& gs, std::function<bool()> frame, Config config);

  // Plays until the minutes or cycles run out or `frame` says stop. False
  // with `error` when the game stalls or the save is found broken.
  bool run(std::string* error);

  const std::vector<AutoplayMilestone>& timeline() const { return timeline_; }
  eng::Json timelineJson() const;
  bool writeTimeline(const std::string& path, std::string* error) const;
  int cyclesDone() const { return cycles_; }
  double gameTime() const;

  // Resident memory in kB now and at its highest so far, 0 where it cannot be read.
  static long residentKb();
  static long peakResidentKb();
  // Heap the game holds in live allocations, in kB, as the allocator counts it
  // (the sanitizer's under ASan, so its quarantine and bookkeeping are left
  // out); -1 where the allocator cannot tell.
  static long heapInUseKb();

 private:
  enum class Phase { loader, lobby, race };

  bool limitReached() const;
  bool turn(std::string* error);
  void observe();
  void noteMilestone(AutoplayMilestone m);
  bool finishCycle(std::string* error);
  bool checkSave(std::string* why) const;

  // Lobby.
  bool lobbyTurn();
  bool closePage();
  // The garage in use as the player sees it.
  struct Garage {
    bool found = false;
    std::vector<mergeRules::cellDescription> cells;
    bool freeCell = false;
    std::string bike, trash;  // drop targets' names; no trash on the 3D desk
  };
  Garage garage();
  bool deskAction();
  bool tryMerge(const Garage& g);
  void tapBurst();
  void enterRace();

  // Race.
  template <class State>
  bool startOrFinish(State state);
  void raceTurn(raceSystem& race);
  void physicsRaceTurn(racePhysicsSystem& ride);
  float chooseRideLane(const racePhysicsSystem& ride) const;
  void rideFrames(raceSystem& race, int frames);
  float chooseLane(raceSystem& race) const;
  float steerX(raceSystem& race, float lane) const;
  void release();
  bool pressWinPanel();

  // Input, through the scenario runner.
  bool line(const std::string& text);
  void wait(float seconds);
  bool active(const char* name) const;
  uint32_t nextRandom();
  float randomIn(float lo, float hi);

  playerManager* player();

  eng::Engine& e_;
  const gameplaySettingsSO& gs_;
  std::function<bool()> frame_;
  Config config_;
  ScenarioRunner runner_;
  uint64_t rng_;
  bool open_ = true;

  std::vector<AutoplayMilestone> timeline_;
  int32_t deskLevel_ = 0;  // the desk level seen last
  std::optional<AutoplayProgress> last_;
  // Whether the game last seen had its result card's reward paid already.
  bool lastSawRewardPaid_ = false;
  eng::Ref<playerManager> pm_;
  bool raceSeen_ = false, inRace_ = false, raced_ = false, winNoted_ = false;
  int races_ = 0, cycles_ = 0;
  int raceLevel_ = 0;  // the level the race under way rides, read at its start
  float raceCameraOffset_ = 0.f;
  // The progress every kSampleEvery seconds of game time, for the balance report.
  static constexpr double kSampleEvery = 30.0;
  std::vector<std::pair<double, AutoplayProgress>> samples_;
  // Read when the race itself starts.
  std::optional<AutoplayMilestone> raceStart_;
  bool raceRandom_ = false;
  double lobbySince_ = 0.0, phaseSince_ = 0.0;
  Phase phase_ = Phase::loader;
  std::vector<std::pair<int, int>> refusedMerges_;  // kind and level pairs a drag did not merge
  bool fingerDown_ = false;
  float fingerX_ = 0.f, pressShift_ = 0.f, lane_ = 0.f;
  int laneFrames_ = 0;
};

}  // namespace app
