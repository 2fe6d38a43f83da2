#include "app/ScenarioRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScreenPoint.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/UiSystem.h"

namespace app {

using namespace eng;

namespace {
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // Every number a script gives ends up a float: past its range it is no number.
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out) &&
         std::fabs(out) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool integer(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size();
}
}  // namespace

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
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ws(line);
    std::vector<std::string> words;
    for (std::string w; ws >> w;) words.push_back(w);
    if (words.empty()) continue;
    std::string why;
    if (!runLine(words, &why)) {
      if (error) *error = name + ":" + std::to_string(n) + ": " + why;
      return false;
    }
    if (quit_) return true;
  }
  return true;
}

void ScenarioRunner::frames(int n) {
  for (int i = 0; i < n; ++i) hooks_.frame();
}

bool ScenarioRunner::screenPointOf(const std::string& name, float& x, float& y, std::string* error) {
  Vec2 p;
  if (!eng::screenPointOf(engine_, name, p, error)) return false;
  x = p.x;
  y = p.y;
  return true;
}

bool ScenarioRunner::runLine(const std::vector<std::string>& w, std::string* error) {
  const std::string& cmd = w[0];
  Input& in = engine_.input();
  auto want = [&](size_t n, const char* usage) {
    if (w.size() == n) return true;
    *error = std::string("usage: ") + usage;
    return false;
  };
  auto point = [&](size_t i, Vec2& p) {
    double x = 0, y = 0;
    if (!number(w[i], x) || !number(w[i + 1], y)) {
      *error = "'" + w[i] + " " + w[i + 1] + "' is not a pixel position";
      return false;
    }
    p = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  };

  if (cmd == "frames") {
    long n = 0;
    if (!want(2, "frames N")) return false;
    if (!integer(w[1], n) || n < 0 || n > 10'000'000) {
      *error = "'" + w[1] + "' is not a frame count";
      return false;
    }
    frames(static_cast<int>(n));
  } else if (cmd == "wait") {
    double s = 0;
    if (!want(2, "wait SECONDS")) return false;
    if (!number(w[1], s) || s < 0 || s > 86400) {
      *error = "'" + w[1] + "' is not a number of seconds";
      return false;
    }
    frames(static_cast<int>(std::ceil(s / dt_ - 1e-6)));
  } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
    Vec2 p;
    if (!want(3, (cmd + " X Y").c_str()) || !point(1, p)) return false;
    if (cmd == "down") in.pointerDown(p);
    if (cmd == "move") in.pointerMove(p);
    if (cmd == "up") in.pointerUp(p);
    if (cmd == "tap") {
      in.pointerDown(p);
      frames(1);
      in.pointerUp(p);
    }
    frames(1);
  } else if (cmd == "finger") {
    long id = 0;
    if (w.size() < 3 || !integer(w[2], id)) {
      *error = "usage: finger down|move ID X Y, finger up|cancel ID";
      return false;
    }
    const std::string& what = w[1];
    Vec2 p;
    if (what == "down" || what == "move") {
      if (!want(5, "finger down|move ID X Y") || !point(3, p)) return false;
      if (what == "down")
        in.touchDown(static_cast<int>(id), p);
      else
        in.touchMove(static_cast<int>(id), p);
    } else if (what == "up" || what == "cancel") {
      if (!want(3, "finger up|cancel ID")) return false;
      if (what == "up")
        in.touchUp(static_cast<int>(id));
      else
        in.touchCancel(static_cast<int>(id));
    } else {
      *error = "unknown finger action '" + what + "'";
      return false;
    }
    frames(1);
  } else if (cmd == "click") {
    if (w.size() < 2) {
      *error = "usage: click NAME";
      return false;
    }
    // A name may hold spaces ("Close Button" of the test ad): the rest of the line.
    std::string name = w[1];
    for (size_t i = 2; i < w.size(); ++i) name += " " + w[i];
    float x = 0, y = 0;
    if (!screenPointOf(name, x, y, error)) return false;
    in.pointerDown({x, y});
    frames(1);
    in.pointerUp({x, y});
    frames(1);
  } else if (cmd == "drag") {
    if (w.size() != 3 && w.size() != 4) {
      *error = "usage: drag NAME NAME [SECONDS]";
      return false;
    }
    double secs = 0.5;
    if (w.size() == 4 && (!number(w[3], secs) || secs < 0 || secs > 3600)) {
      *error = "'" + w[3] + "' is not a number of seconds";
      return false;
    }
    float ax = 0, ay = 0, bx = 0, by = 0;
    if (!screenPointOf(w[1], ax, ay, error) || !screenPointOf(w[2], bx, by, error)) return false;
    in.pointerDown({ax, ay});
    frames(1);
    int steps = std::max(1, static_cast<int>(std::ceil(secs / dt_)));
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      in.pointerMove({ax + (bx - ax) * t, ay + (by - ay) * t});
      frames(1);
    }
    in.pointerUp({bx, by});
    frames(1);
  } else if (cmd == "key") {
    if (!want(2, "key NAME")) return false;
    in.keyDown(w[1]);
    frames(1);
    in.keyUp(w[1]);
  } else if (cmd == "screenshot") {
    if (!want(2, "screenshot FILE")) return false;
    if (!hooks_.screenshot) {
      engine_.log().warning("screenshot " + w[1] + " skipped: headless runs draw nothing");
      return true;
    }
    return hooks_.screenshot(w[1], error);
  } else if (cmd == "dump") {
    if (!want(2, "dump FILE")) return false;
    return writeDump(engine_, w[1], error);
  } else if (cmd == "quit") {
    quit_ = true;
  } else {
    *error = "unknown command '" + cmd + "'";
    return false;
  }
  return true;
}

}  // namespace app
