// The motomerge executable: a window and a real-time loop, or a headless run
// driven by a script or a frame count.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/Autoplayer.h"
#include "app/Options.h"
#include "app/SaveCommand.h"
#include "app/ScenarioRunner.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/progress/settingsLoader.h"
#include "game/services/servicesSettingsSO.h"
#include "platform/SdlPlatform.h"
#include "platform/SdlWindow.h"
#include "render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The exit code of a start refused because another game holds the data folder.
constexpr int kFolderInUse = 3;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Save commands need no window, so they get the headless platform even without --headless. A
// constructor that throws is logged and becomes a null pointer, which main tests before each use.
std::unique_ptr<eng::Platform> makePlatform(const app::Options& o, eng::Log& log) {
  try {
    if (o.headless || !o.saveAction.empty()) {
      std::string dir = o.dataDir;
      if (dir.empty()) {
        // Without SDL video there is still a per-user folder to keep progress in.
        char* pref = SDL_GetPrefPath("motomerge", "motomerge");
        // SDL hands over ownership of the string, so it is copied into dir and then freed; on
        // failure it is null and dir stays empty for the fallback below.
        if (pref) {
          dir = pref;
          SDL_free(pref);
        }
      }
      if (dir.empty()) dir = ".";
      return std::make_unique<eng::HeadlessPlatform>(dir);
    }
    return std::make_unique<plat::SdlPlatform>(o.dataDir);
  } catch (const std::exception& e) {
    log.error(e.what());
    return nullptr;
  }
}

// Any loaded scene other than these two counts as a game scene, so a new scene that is not part of
// the game must be named here too or it enters the game-frame statistics.
bool inGameScene(eng::Engine& e) {
  const std::string& scene = e.scenes().activeSceneName();
  return !scene.empty() && scene != "Loader" && scene != "Sandbox";
}

// With --stats: how long a cold start takes to show the first frame of the
// game scene, in real time and in game time (the services start 1 s of game
// time after the loader opens).
class FirstGameFrame {
 public:
  explicit FirstGameFrame(Clock::time_point started) : started_(started) {}
  void note(eng::Engine& e) {
    if (done_ || !inGameScene(e)) return;
    const std::string& scene = e.scenes().activeSceneName();
    done_ = true;
    std::printf("start to first game-scene frame: %.1f ms real, %.3f s game time (%s)\n", msSince(started_),
                e.time().unscaledTime(), scene.c_str());
  }

 private:
  Clock::time_point started_;
  bool done_ = false;
};

// --autoplay: the built-in player, each of its frames through `frame`; the
// timeline is written even when play stops on a fault, so the run can be read.
int runAutoplay(const app::Options& o, eng::Engine& engine, const gameplaySettingsSO* gs, eng::Log& log,
                std::function<bool()> frame) {
  if (!gs) {
    log.error("--autoplay: the assets hold no gameplay settings, so there is no game to play");
    return 1;
  }
  app::Autoplayer::Config config;
  config.seed = o.seed;
  config.frameDt = o.fixedDt.value_or(1.f / 60.f);
  config.minutes = o.autoplayMinutes;
  config.cycles = o.autoplayCycles;
  config.progressLines = o.autoplayProgress;
  config.tapRate = o.autoplayTapRate;
  app::Autoplayer player(engine, *gs, std::move(frame), config);
  std::string err;
  const bool played = player.run(&err);
  if (!played) log.error(err);
  const std::string path = o.autoplayTimeline.empty()
                               ? engine.platform().persistentDataPath() + "/autoplay-timeline.json"
                               : o.autoplayTimeline;
  std::string writeErr;
  const bool written = player.writeTimeline(path, &writeErr);
  if (!written) log.error(writeErr);
  std::printf("autoplay: %.1f s of game time, %d cycles, %zu milestones, timeline %s\n", player.gameTime(),
              player.cyclesDone(), player.timeline().size(), written ? path.c_str() : "not written");
  // Success needs both: a run that played through but could not write its timeline still exits
  // with 1.
  return played && written ? 0 : 1;
}

int runHeadless(const app::Options& o, eng::Engine& engine, const gameplaySettingsSO* gs, eng::Log& log,
                Clock::time_point started) {
  // fixedDt must hold a value by the time a headless run starts: game time here moves by this
  // amount a frame, not by the real clock.
  float dt = *o.fixedDt;
  FirstGameFrame firstGame(started);
  auto step = [&] {
    engine.frame(dt);
    if (o.stats) firstGame.note(engine);
  };
  // Autoplay takes the place of the script and the frame count in a headless run, and its frame
  // reports true every time because there is no window to close.
  if (o.autoplay)
    return runAutoplay(o, engine, gs, log, [&] {
      step();
      return true;
    });
  app::ScenarioRunner runner(engine, {step, nullptr}, dt);
  if (!o.script.empty()) {
    std::string err;
    if (!runner.runFile(o.script, &err)) {
      log.error(err);
      return 1;
    }
  }
  // With neither a script nor a frame count the run lasts 60 frames; a script alone adds none
  // after its own, and a script with a count of 30 gets 30 more once it has finished.
  int frames = o.frames.value_or(o.script.empty() ? 60 : 0);
  for (int i = 0; i < frames; ++i) step();
  if (!o.screenshot.empty()) log.warning("--screenshot skipped: headless runs draw nothing");
  return 0;
}

int runWindowed(const app::Options& o, eng::Engine& engine, const gameplaySettingsSO* gs, eng::Log& log,
                Clock::time_point started) {
  std::string err;
  // The window is declared before the renderer, so on return the renderer is destroyed first,
  // while the window still exists.
  auto window = plat::SdlWindow::open(o.width, o.height, o.vsync, &err);
  if (!window) {
    std::fprintf(stderr,
                 "motomerge: cannot open a window (%s).\n"
                 "No display? Run it without one: motomerge --headless [--script FILE | --frames N]\n",
                 err.c_str());
    return 1;
  }
  render::Renderer renderer;
  if (!renderer.init(o.font, &err)) {
    log.error("renderer: " + err);
    return 1;
  }
  // Captures asked for during a frame (the screenshot key) read that frame
  // once it is drawn, before it is presented.
  engine.screenCapture().setCapturer([&](const std::string& path, std::string* e) {
    return renderer.screenshot(path, window->drawableSize(), e);
  });
  // The size is read again for each frame, so a resized window is drawn at its new size.
  auto draw = [&] {
    eng::Vec2 d = window->drawableSize();
    engine.setScreenSize(d);
    renderer.render(engine, d);
    engine.screenCapture().serve();
    window->swap();
  };

  bool open = true;
  FirstGameFrame firstGame(started);
  double firstFrameMs = -1.0, updateMs = 0.0, renderMs = 0.0;
  int counted = 0;
  // The game scene's frames alone (the loader's are cheaper), with what they drew.
  double gameUpdateMs = 0.0, gameRenderMs = 0.0;
  long meshes = 0, particles = 0, uiItems = 0, meshDraws = 0;
  long triangles[3] = {};  // shadow, opaque, see-through
  int gameFrames = 0;
  auto last = Clock::now();
  auto step = [&] {
    // pump stands before && so that it still runs after the window was asked to close, and a later
    // true cannot reopen it.
    open = window->pump(engine) && open;
    auto t0 = Clock::now();
    // Real frame time runs from the start of one update to the start of the next, so drawing,
    // swapping and pumping are included. A fixedDt replaces it and makes game time independent of
    // drawing speed.
    float dt = o.fixedDt ? *o.fixedDt : static_cast<float>(std::chrono::duration<double>(t0 - last).count());
    last = t0;
    // The pump above has set the screen from the window's size (its input needs the frame).
    engine.frame(dt);
    // Splits the frame's cost: t0 to t1 is the update, and what follows is drawing and the swap,
    // where a wait for the display can fall.
    auto t1 = Clock::now();
    draw();
    if (firstFrameMs < 0) firstFrameMs = msSince(started);
    if (o.stats) firstGame.note(engine);
    const double frameUpdateMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double frameRenderMs = msSince(t1);
    updateMs += frameUpdateMs;
    renderMs += frameRenderMs;
    ++counted;
    if (inGameScene(engine)) {
      gameUpdateMs += frameUpdateMs;
      gameRenderMs += frameRenderMs;
      meshes += renderer.stats().meshes;
      particles += renderer.stats().particles;
      uiItems += renderer.stats().uiItems;
      meshDraws += renderer.stats().draws;
      for (int pass = 0; pass < 3; ++pass) triangles[pass] += renderer.stats().triangles[pass];
      ++gameFrames;
    }
  };

  // Without fixedDt the runner still converts seconds at 1/60 s a frame while step passes real
  // time, so a 2 s wait plays 120 frames however long they take.
  app::ScenarioRunner runner(engine,
                             {step, [&](const std::string& path, std::string* e) {
                                return renderer.screenshot(path, window->drawableSize(), e);
                              }},
                             o.fixedDt.value_or(1.f / 60.f));
  int code = 0;
  if (o.autoplay)
    code = runAutoplay(o, engine, gs, log, [&] {
      step();
      return open;
    });
  // Any of these makes the run end by itself; without them the game is played until the window
  // closes.
  bool scripted = o.autoplay || !o.script.empty() || o.frames;
  if (!o.script.empty() && !runner.runFile(o.script, &err)) {
    log.error(err);
    code = 1;
  }
  // Skipped after a failed script or autoplay, and cut short when the window closes.
  for (int i = 0; code == 0 && open && i < o.frames.value_or(0); ++i) step();
  if (!scripted)
    while (open) step();
  // Taken after the last frame of the run, whichever loop played it; a failure turns the exit code
  // to 1.
  if (!o.screenshot.empty() && !renderer.screenshot(o.screenshot, window->drawableSize(), &err)) {
    log.error(err);
    code = 1;
  }
  if (o.stats) {
    // The floor: what clearing and presenting alone cost on this machine.
    auto t = Clock::now();
    const int bare = 120;
    for (int i = 0; i < bare; ++i) {
      window->pump(engine);
      renderer.clear(window->drawableSize());
      window->swap();
    }
    std::printf("bare clear+swap: %.3f ms/frame over %d frames\n", msSince(t) / bare, bare);
    std::printf("resident memory: %ld kB, peak %ld kB, heap in use %ld kB\n", app::Autoplayer::residentKb(),
                app::Autoplayer::peakResidentKb(), app::Autoplayer::heapInUseKb());
  }

  // counted is zero when no frame was stepped, for example with a frame count of 0, and the
  // averages would then divide by it.
  if (o.stats && counted > 0)
    std::printf("start to first frame: %.1f ms\nscene frame: %.3f ms (update %.3f, render+swap %.3f) over %d frames\n",
                firstFrameMs, (updateMs + renderMs) / counted, updateMs / counted, renderMs / counted, counted);
  if (o.stats && gameFrames > 0) {
    const double n = gameFrames;
    std::printf("game-scene frame: %.3f ms (update %.3f, render+swap %.3f) over %d frames, drawing %.1f meshes, "
                "%.1f particles and %.1f UI items a frame\n",
                (gameUpdateMs + gameRenderMs) / n, gameUpdateMs / n, gameRenderMs / n, gameFrames,
                static_cast<double>(meshes) / n, static_cast<double>(particles) / n, static_cast<double>(uiItems) / n);
    std::printf("game-scene geometry: %.1f mesh draws and %.0f triangles a frame (shadow %.0f, opaque %.0f, "
                "see-through %.0f)\n",
                static_cast<double>(meshDraws) / n, static_cast<double>(triangles[0] + triangles[1] + triangles[2]) / n,
                static_cast<double>(triangles[0]) / n, static_cast<double>(triangles[1]) / n,
                static_cast<double>(triangles[2]) / n);
  }
  return code;
}

int runGame(const app::Options& o, eng::Platform& platform, eng::Log& log, const std::string& assets,
            Clock::time_point started) {
  // Every settings asset is checked before anything plays.
  content::Assets gameAssets;
  try {
    gameAssets = content::readAssets(assets, log);
  } catch (const SettingsError& e) {
    std::fprintf(stderr, "motomerge: bad settings: %s\n", e.what());
    return 2;
  }
  // Set after reading, since readAssets leaves forced empty, and before registerAll, which is
  // given the assets.
  gameAssets.forced = {o.useUIMerge, o.usePhysicsRace};
  eng::Engine engine(platform, log, o.seed);
  // A headless run gets its screen size only here; a windowed one replaces it with the window's
  // drawable size as it draws.
  engine.setScreenSize({static_cast<float>(o.width), static_cast<float>(o.height)});
  content::registerAll(engine, gameAssets);
  engine.scenes().loadSceneNow(content::kFirstScene);
  return o.headless ? runHeadless(o, engine, gameAssets.gameplay.get(), log, started)
                    : runWindowed(o, engine, gameAssets.gameplay.get(), log, started);
}

}  // namespace

int main(int argc, char** argv) {
  auto started = Clock::now();
  app::Options o;
  // Tests whether a code was returned, not its value, so a returned 0 also ends the program here.
  if (auto code = app::parseOptions(argc, argv, o)) return *code;

  eng::Log log;
  if (!o.logFile.empty() && !log.openFile(o.logFile)) return 1;
  if (SDL_Init(0) != 0) {
    log.error(std::string("SDL: ") + SDL_GetError());
    return 1;
  }
  // Stays 1 when no platform could be made, as none of the branches below then runs.
  int code = 1;
  {
    // The enclosing block ends before SDL_Quit, so the folder lock and then the platform are
    // destroyed while SDL is still up. The lock is held until then, through the whole game or save
    // command.
    auto platform = makePlatform(o, log);
    if (platform) platform->setClockOffset(o.clockOffset);
    std::string assets = app::resolveAssets(o);
    // One game to a data folder: a second one on it would write over the
    // first one's progress, so it does not start and touches nothing there.
    eng::FolderLock::Refusal refusal;
    std::unique_ptr<eng::FolderLock> folderLock;
    if (platform) folderLock = eng::FolderLock::acquire(platform->persistentDataPath(), &refusal);
    if (platform && !folderLock) {
      std::fprintf(stderr, "motomerge: %s\n", refusal.error.c_str());
      code = kFolderInUse;
    } else if (platform && !o.saveAction.empty()) {
      // The save command runs under the same lock, so it is refused while a game holds the folder.
      code = app::runSaveCommand(o.saveAction, o.saveCount, assets, *platform, log);
    } else if (platform) {
      code = runGame(o, *platform, log, assets, started);
    }
  }
  SDL_Quit();
  return code;
}
