#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string dataDir;  // empty: the platform's persistent folder
  std::string assets;  // empty: ./assets when present, else the source tree's
  uint64_t seed = 1;
  std::optional<float> fixedDt;  // headless default 1/60
  int width = 540, height = 960;
  std::string script;
  std::optional<int> frames;
  std::string logFile;
  std::string screenshot;
  std::string font;
  bool stats = false;
  bool vsync = true;
  // --garage desk|panel and --race spline|physics: every game scene's choice,
  // over what the scene says; unset keeps the scene's own.
  std::optional<bool> useUIMerge;
  std::optional<bool> usePhysicsRace;
  // "show", "delete", "reset" or "soak" for `motomerge save ACTION`; empty otherwise.
  std::string saveAction;
  int saveCount = 0;  // saves `save soak` makes
  // --autoplay: the built-in player plays, stopping after the minutes of game
  // time or the play cycles when given; the timeline goes to the file (empty:
  // autoplay-timeline.json in the data folder).
  bool autoplay = false;
  std::optional<double> autoplayMinutes;
  std::optional<int> autoplayCycles;
  std::string autoplayTimeline;
  bool autoplayProgress = false;  // print every change of the saved progress
  float autoplayTapRate = 1.f;    // the tap phase's tapping rate, as a share of the player's own
  int64_t clockOffset = 0;        // developer: the wall clock reads this many seconds later
};

// The assets folder to use: the option, ./assets, or the one built in.
std::string resolveAssets(const Options& o);

// Parses argv; returns an exit code to stop with (help, version, bad input),
// or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace app
