#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "app/Version.h"

namespace app {

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"motomerge: ride, merge bike parts, race."};
  cli.set_version_flag("--version", std::string("motomerge ") + kVersion);
  std::string size;
  float fixedDt = 0.f;
  int frames = 0;
  cli.add_flag("--headless", o.headless, "run without a window (no display needed)");
  cli.add_option("--data-dir", o.dataDir, "folder for the save file (default: the platform's persistent folder)");
  cli.add_option("--assets", o.assets, "folder of the settings assets (default: ./assets, else the built-in one)");
  cli.add_option("--seed", o.seed, "random seed, so a run replays exactly")->capture_default_str();
  auto* dtOpt = cli.add_option("--fixed-dt", fixedDt, "seconds per frame (default 1/60 when headless)")
                    ->check(CLI::Range(0.0001f, 0.1f));
  cli.add_option("--size", size, "window size WxH (default 540x960)");
  cli.add_option("--script", o.script, "scenario script to play")->check(CLI::ExistingFile);
  auto* framesOpt = cli.add_option("--frames", frames, "frames to run")->check(CLI::Range(0, 100'000'000));
  cli.add_option("--log", o.logFile, "also write the log to this file");
  cli.add_option("--screenshot", o.screenshot, "PNG of the last frame, after the script or the frames");
  cli.add_option("--font", o.font, "TrueType font for text (default: DejaVu Sans Bold)");
  cli.add_flag("--stats", o.stats, "print start-up and frame times");
  auto* save = cli.add_subcommand("save", "developer operations on the save file (honours --data-dir)");
  save->add_option("action", o.saveAction, "show (print it, creating it if missing), delete, or reset")
      ->required()
      ->check(CLI::IsMember({"show", "delete", "reset"}));
  save->fallthrough();
  bool noVsync = false;
  cli.add_flag("--no-vsync", noVsync, "do not wait for the display between frames");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  o.vsync = !noVsync;
  if (dtOpt->count()) o.fixedDt = fixedDt;
  if (framesOpt->count()) o.frames = frames;
  if (!size.empty()) {
    std::smatch m;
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
  }
  if (o.headless && !o.fixedDt) o.fixedDt = 1.f / 60.f;
  return std::nullopt;
}

}  // namespace app

namespace app {
std::string resolveAssets(const Options& o) {
  if (!o.assets.empty()) return o.assets;
  if (std::filesystem::is_directory("assets")) return "assets";
  return MOTOMERGE_ASSETS_DIR;
}
}  // namespace app
