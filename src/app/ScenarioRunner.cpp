/*
 * Plays a parsed scenario as calls to the engine's input, running frames in between so the engine
 * can act on them. The whole text is parsed before the first step, and play then takes the steps
 * in order until one fails or asks to quit. Time passes only through the frame hook, and seconds
 * become a number of frames from the fixed frame time.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>

#include "app/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScreenPoint.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace app {

using namespace eng;

bool ScenarioRunner::runFile(const std::string& path, std::string* error) {
  // A regular file of bounded size only: a FIFO or a device is never opened to wait on or read without end.
  eng::FileRead file = eng::readRegularFile(path, kMaxScriptBytes);
  if (!file.ok()) {
    if (error) *error = "cannot read script '" + path + "': " + file.error;
    return false;
  }
  return runText(file.text, path, error);
}

bool ScenarioRunner::runText(const std::string& text, const std::string& name, std::string* error) {
  std::vector<ScriptStep> steps;
  if (!parseScenario(text, name, steps, error)) return false;
  for (const ScriptStep& step : steps) {
    std::string why;
    if (!play(step, &why)) {
      if (error) *error = name + ":" + std::to_string(step.line) + ": " + why;
      return false;
    }
    // A quit ends the script as a success and leaves the steps after it unplayed.
    if (quit_) return true;
  }
  return true;
}

void ScenarioRunner::frames(int n) {
  for (int i = 0; i < n; ++i) hooks_.frame();
}

bool ScenarioRunner::play(const ScriptStep& s, std::string* error) {
  using Kind = ScriptStep::Kind;
  Input& in = engine_.input();
  // Press and release each get a frame of their own; sent together, no frame would run with the
  // pointer held.
  auto press = [&](Vec2 p) {
    in.pointerDown(p);
    frames(1);
    in.pointerUp(p);
    frames(1);
  };
  switch (s.kind) {
    case Kind::frames: frames(static_cast<int>(s.count)); break;
    case Kind::wait: frames(framesFor(s.seconds)); break;
    case Kind::awaitShown: {
      // Frame by frame until the object is shown, within its time limit.
      Vec2 p;
      // The check comes before the frame, so an object already on screen costs no frame, and a
      // limit of 30 frames allows 31 checks.
      for (int i = 0, most = framesFor(s.seconds); !eng::screenPointOf(engine_, s.name, p, nullptr); ++i) {
        if (i >= most) {
          *error = "'" + s.name + "' was not shown within " + shortestText(s.seconds) + " s";
          return false;
        }
        frames(1);
      }
      break;
    }
    case Kind::down: in.pointerDown(s.at); frames(1); break;
    case Kind::move: in.pointerMove(s.at); frames(1); break;
    case Kind::up: in.pointerUp(s.at); frames(1); break;
    case Kind::tap: press(s.at); break;
    case Kind::fingerDown: in.touchDown(static_cast<int>(s.count), s.at); frames(1); break;
    case Kind::fingerMove: in.touchMove(static_cast<int>(s.count), s.at); frames(1); break;
    case Kind::fingerUp: in.touchUp(static_cast<int>(s.count)); frames(1); break;
    case Kind::fingerCancel: in.touchCancel(static_cast<int>(s.count)); frames(1); break;
    case Kind::click: {
      Vec2 p;
      if (!eng::screenPointOf(engine_, s.name, p, error)) return false;
      press(p);
      break;
    }
    case Kind::drag: {
      Vec2 a, b;
      // Both ends are found before the pointer goes down, so a missing target leaves no press
      // hanging.
      if (!eng::screenPointOf(engine_, s.name, a, error) || !eng::screenPointOf(engine_, s.target, b, error))
        return false;
      in.pointerDown(a);
      frames(1);
      const int steps = std::max(1, framesFor(s.seconds));
      for (int i = 1; i <= steps; ++i) {
        in.pointerMove(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
        frames(1);
      }
      in.pointerUp(b);
      frames(1);
      break;
    }
    case Kind::key:
      in.keyDown(s.name);
      frames(1);
      in.keyUp(s.name);
      break;
    case Kind::screenshot:
      if (!hooks_.screenshot) {
        engine_.log().warning("screenshot " + s.name + " skipped: headless runs draw nothing");
        return true;
      }
      return hooks_.screenshot(s.name, error);
    case Kind::dump: return writeDump(engine_, s.name, error);
    case Kind::quit: quit_ = true; break;
  }
  return true;
}

int ScenarioRunner::framesFor(float seconds) const {
  // Rounds up to whole frames, less a small slack for float error: 0.1 s at 0.02 s a frame divides
  // to about 5.0000002, which would give 6 frames without the slack and gives 5 with it.
  return static_cast<int>(std::ceil(static_cast<double>(seconds) / dt_ - 1e-6));
}

}  // namespace app
