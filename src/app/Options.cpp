/*
 * Turns the command line into an Options value with CLI11, then makes the checks that its
 * validators do not cover. Numbers with strict text rules are first taken as strings and parsed by
 * the helpers after cli.parse, so that each refusal can name the option and quote the text. An
 * empty result means go on, while a number is the exit code to stop with, 2 for whatever is
 * refused after the parse. Fields are filled as the checks proceed, so the options are complete
 * only when the result is empty. resolveAssets is a separate later step that picks the folder from
 * the finished options.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "app/Version.h"

namespace app {

namespace {

// As floats, 0.1 lies just above the decimal 0.1 and 0.0001 just below its decimal, so both limits
// pass when typed exactly, although the comparison is made in double.
constexpr float kMinDt = 0.0001f, kMaxDt = 0.1f;

// Only plain decimal digits: "-1" and 2^64 are refused, not wrapped.
bool parseSeed(const std::string& s, uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  // For a number past 64 bits, such as 18446744073709551616, from_chars reports an error and
  // leaves out as it was.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// NaN passes every range comparison, so finiteness is checked first.
bool parseSeconds(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The parse must end at the end of the text, so "0.02s" is refused rather than read as 0.02.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < kMinDt || v > kMaxDt) return false;
  out = static_cast<float>(v);
  return true;
}

// As with the frame step, NaN and infinities are refused before the range.
std::optional<double> parseMinutes(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0.001 || v > 1'000'000.0) return std::nullopt;
  return v;
}

// Prints the reason and returns the code, so a caller can refuse in a single return statement.
int refuse(const char* option, const std::string& value, const char* why) {
  std::fprintf(stderr, "%s: '%s' %s\n", option, value.c_str(), why);
  return 2;
}

std::optional<int> checkSize(const std::string& size, Options& o) {
  std::smatch m;
  // The whole text must match, and five digits at most keep std::stoi from overflowing. The range
  // is checked separately: "50x960" fits the pattern but is refused below because 50 is under 64.
  if (!std::regex_match(size, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
    std::fprintf(stderr, "--size: '%s' is not WIDTHxHEIGHT, e.g. 540x960\n", size.c_str());
    return 2;
  }
  o.width = std::stoi(m[1]);
  o.height = std::stoi(m[2]);
  if (o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
    std::fprintf(stderr, "--size: %dx%d is outside 64..8192\n", o.width, o.height);
    return 2;
  }
  return std::nullopt;
}

// The count belongs to soak alone: "save soak" without one and "save show 5" are both refused. It
// asks whether the argument was given, not what value it holds.
std::optional<int> checkSave(const CLI::Option* countOpt, Options& o) {
  if (o.saveAction == "soak" && !countOpt->count()) {
    std::fprintf(stderr, "save soak: how many saves? e.g. motomerge save soak 1000\n");
    return 2;
  }
  if (o.saveAction != "soak" && countOpt->count()) {
    std::fprintf(stderr, "save %s: takes no count (only save soak does)\n", o.saveAction.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"motomerge: ride, merge bike parts, race."};
  cli.set_version_flag("--version", std::string("motomerge ") + kVersion);
  // The seed text starts as the default number, so the help can show it and parseSeed has valid
  // digits to read when the option is not given.
  std::string size, seed = std::to_string(o.seed), fixedDt;
  int frames = 0;
  cli.add_flag("--headless", o.headless, "run without a window (no display needed)");
  cli.add_option("--data-dir", o.dataDir, "folder for the save file (default: the platform's persistent folder)");
  cli.add_option("--assets", o.assets, "folder of the settings assets (default: ./assets, else the built-in one)");
  cli.add_option("--seed", seed, "random seed 0..18446744073709551615, so a run replays exactly")
      ->capture_default_str();
  cli.add_option("--fixed-dt", fixedDt, "seconds per frame, 0.0001..0.1 (default 1/60 when headless)");
  cli.add_option("--size", size, "window size WxH (default 540x960)");
  cli.add_option("--script", o.script, "scenario script to play")->check(CLI::ExistingFile);
  // The option handle is kept because its count tells "--frames 0" from no --frames at all; the
  // int is 0 in both cases.
  auto* framesOpt = cli.add_option("--frames", frames, "frames to run")->check(CLI::Range(0, 100'000'000));
  cli.add_option("--log", o.logFile, "also write the log to this file");
  cli.add_option("--screenshot", o.screenshot, "PNG of the last frame, after the script or the frames");
  cli.add_option("--font", o.font, "TrueType font for text (default: DejaVu Sans Bold)");
  cli.add_flag("--stats", o.stats, "print start-up and frame times");
  auto* save = cli.add_subcommand("save", "developer operations on the save file (honours --data-dir)");
  save->add_option("action", o.saveAction,
                   "show (print it, creating it if missing), delete, reset, or soak N (N saves, each acknowledged "
                   "on stdout once durable: a developer tool for crash tests)")
      ->required()
      ->check(CLI::IsMember({"show", "delete", "reset", "soak"}));
  auto* countOpt =
      save->add_option("count", o.saveCount, "number of saves for soak")->check(CLI::Range(1, 1'000'000'000));
  // Lets the main options follow the subcommand, as in "save show --data-dir DIR".
  save->fallthrough();
  bool noVsync = false;
  cli.add_flag("--no-vsync", noVsync, "do not wait for the display between frames");
  std::string minutes;
  int cycles = 0;
  cli.add_flag("--autoplay", o.autoplay, "the built-in player plays the game through the touch input");
  auto* minutesOpt = cli.add_option("--autoplay-minutes", minutes,
                                    "with --autoplay: stop after M minutes of game time (0.001..1000000)");
  auto* cyclesOpt =
      cli.add_option("--autoplay-cycles", cycles, "with --autoplay: stop after N play cycles (lobby, race, loader)")
          ->check(CLI::Range(1, 100'000'000));
  auto* timelineOpt =
      cli.add_option("--autoplay-timeline", o.autoplayTimeline,
                     "with --autoplay: the milestones as JSON (default: autoplay-timeline.json in the data folder)");
  auto* progressOpt = cli.add_flag("--autoplay-progress", o.autoplayProgress,
                                   "with --autoplay: print every change of the saved progress (for crash tests)");
  std::string tapRate;
  auto* tapRateOpt = cli.add_option("--autoplay-tap-rate", tapRate,
                                    "with --autoplay: tap the race's start taps at this share of the usual rate "
                                    "(0.1..4; 0.5 is half as fast)");
  std::string clockOffset;
  cli.add_option("--clock-offset", clockOffset,
                 "developer: the wall clock reads SECONDS later (0..3153600000), so a run can come back later "
                 "to the time away it left");
  std::string garage, race;
  cli.add_option("--garage", garage, "developer: the garage of every level, desk (3D) or panel (2D with a trash)")
      ->check(CLI::IsMember({"desk", "panel"}));
  cli.add_option("--race", race, "developer: the race of every level, spline or physics")
      ->check(CLI::IsMember({"spline", "physics"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version also arrive here as exceptions; exit prints what is due and returns 0 for
    // those, and a non-zero code for a real error.
    return cli.exit(e);
  }
  o.vsync = !noVsync;
  // The validator has let only the two listed words through, so one comparison decides. Without
  // the option the field stays unset, which is different from false.
  if (!garage.empty()) o.useUIMerge = garage == "panel";
  if (!race.empty()) o.usePhysicsRace = race == "physics";
  if (!parseSeed(seed, o.seed)) return refuse("--seed", seed, "is not a whole number in 0..18446744073709551615");
  if (!fixedDt.empty()) {
    float dt = 0.f;
    if (!parseSeconds(fixedDt, dt)) return refuse("--fixed-dt", fixedDt, "is not a number of seconds in 0.0001..0.1");
    o.fixedDt = dt;
  }
  if (framesOpt->count()) o.frames = frames;
  if (!size.empty())
    if (auto code = checkSize(size, o)) return code;
  if (!o.saveAction.empty())
    if (auto code = checkSave(countOpt, o)) return code;
  if (minutesOpt->count()) {
    // An empty result here can only mean refused text, since the option is known to have been
    // given.
    o.autoplayMinutes = parseMinutes(minutes);
    if (!o.autoplayMinutes)
      return refuse("--autoplay-minutes", minutes, "is not a number of minutes in 0.001..1000000");
  }
  if (cyclesOpt->count()) o.autoplayCycles = cycles;
  if (!clockOffset.empty()) {
    char* end = nullptr;
    // On overflow strtoll returns the largest or smallest value it can hold, and the range test
    // refuses both, so errno need not be read.
    const long long v = std::strtoll(clockOffset.c_str(), &end, 10);
    if (end != clockOffset.c_str() + clockOffset.size() || v < 0 || v > 3'153'600'000LL)
      return refuse("--clock-offset", clockOffset, "is not a whole number of seconds in 0..3153600000");
    o.clockOffset = v;
  }
  if (tapRateOpt->count()) {
    char* end = nullptr;
    const double v = std::strtod(tapRate.c_str(), &end);
    if (tapRate.empty() || end != tapRate.c_str() + tapRate.size() || !std::isfinite(v) || v < 0.1 || v > 4.0)
      return refuse("--autoplay-tap-rate", tapRate, "is not a share of the usual rate in 0.1..4");
    o.autoplayTapRate = static_cast<float>(v);
  }
  // These options would have no effect without --autoplay, so they are refused instead of ignored.
  // The test is whether they were given, so a value equal to the default is caught too.
  if (!o.autoplay)
    for (const CLI::Option* opt : {minutesOpt, cyclesOpt, timelineOpt, progressOpt, tapRateOpt})
      if (opt->count()) {
        std::fprintf(stderr, "%s: only with --autoplay\n", opt->get_name().c_str());
        return 2;
      }
  // frames is an optional, so even "--frames 0" conflicts with --autoplay.
  if (o.autoplay && (!o.script.empty() || o.frames)) {
    std::fprintf(stderr,
                 "--autoplay: plays on its own; drop --script and --frames (stop it with --autoplay-minutes)\n");
    return 2;
  }
  // Set last and only when no step was given, so an explicit --fixed-dt wins. A windowed run
  // without the option keeps the field unset.
  if (o.headless && !o.fixedDt) o.fixedDt = 1.f / 60.f;
  return std::nullopt;
}

}  // namespace app

namespace app {
// An explicit folder is returned without checking that it exists. The second choice depends on the
// working directory, and the last is a path fixed when the program was built.
std::string resolveAssets(const Options& o) {
  if (!o.assets.empty()) return o.assets;
  if (std::filesystem::is_directory("assets")) return "assets";
  return MOTOMERGE_ASSETS_DIR;
}
}  // namespace app
