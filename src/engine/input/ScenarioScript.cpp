/*
 * Turns a scenario's text into a list of steps and a step back into one line of text. The text is
 * split into lines, each line is cut at its comment mark and split into words, and the words are
 * matched against one command's form, which fills a step or gives a reason. The first bad line
 * ends the parse with an empty list, so a caller gets either the whole script or no steps. Nothing
 * is played here, and no state is kept between calls.
 */
#include "engine/input/ScenarioScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace eng {

namespace {

// The whole word must be consumed, so "12px" fails though strtod reads 12 from it. The empty word
// needs its own test, as its end pointer would equal the end of the string and pass as 0. errno is
// cleared first because strtod sets it on a range error but never resets it.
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

using Kind = ScriptStep::Kind;

// One line's words into a step; false with the reason.
bool parseLine(const std::vector<std::string>& w, ScriptStep& s, std::string& why) {
  // Needs at least one word; parseScenario skips lines without any.
  const std::string& cmd = w[0];
  auto want = [&](size_t n, const std::string& usage) {
    if (w.size() == n) return true;
    why = "usage: " + usage;
    return false;
  };
  // Reads two words without checking that they exist, so callers put want() before it in an &&
  // chain.
  auto point = [&](size_t i) {
    double x = 0, y = 0;
    if (!number(w[i], x) || !number(w[i + 1], y)) {
      why = "'" + w[i] + " " + w[i + 1] + "' is not a pixel position";
      return false;
    }
    s.at = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  };
  // Both ends are allowed, 0 and `most`. NaN would slip through these comparisons, but number()
  // has already refused it.
  auto seconds = [&](const std::string& word, double most) {
    double v = 0;
    if (!number(word, v) || v < 0 || v > most) {
      why = "'" + word + "' is not a number of seconds";
      return false;
    }
    s.seconds = static_cast<float>(v);
    return true;
  };
  // The rest of the line from word `i`: a name may hold spaces ("Close Button" of the test ad).
  auto rest = [&](size_t i) {
    // Words are joined by one space each, so a run of spaces in the script becomes a single one in
    // the name.
    std::string name = w[i];
    for (size_t k = i + 1; k < w.size(); ++k) name += " " + w[k];
    return name;
  };

  if (cmd == "frames") {
    s.kind = Kind::frames;
    if (!want(2, "frames N")) return false;
    if (!integer(w[1], s.count) || s.count < 0 || s.count > 10'000'000) {
      why = "'" + w[1] + "' is not a frame count";
      return false;
    }
  } else if (cmd == "wait") {
    s.kind = Kind::wait;
    return want(2, "wait SECONDS") && seconds(w[1], 86400);
  } else if (cmd == "await") {
    s.kind = Kind::awaitShown;
    if (w.size() != 2 && w.size() != 3) {
      why = "usage: await NAME [SECONDS]";
      return false;
    }
    s.name = w[1];
    // The default goes in first and is replaced only when a third word is given.
    s.seconds = kScriptAwaitSeconds;
    return w.size() == 2 || seconds(w[2], 86400);
  } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
    s.kind = cmd == "down" ? Kind::down : cmd == "move" ? Kind::move : cmd == "up" ? Kind::up : Kind::tap;
    return want(3, cmd + " X Y") && point(1);
  } else if (cmd == "finger") {
    // The size test comes first because w[1] and w[2] are read before want() checks the exact
    // count. The id is parsed as a long but must fit an int, the type Input takes for a finger.
    if (w.size() < 3 || !integer(w[2], s.count) || s.count < std::numeric_limits<int>::min() ||
        s.count > std::numeric_limits<int>::max()) {
      why = "usage: finger down|move ID X Y, finger up|cancel ID";
      return false;
    }
    const std::string& what = w[1];
    if (what == "down" || what == "move") {
      s.kind = what == "down" ? Kind::fingerDown : Kind::fingerMove;
      return want(5, "finger down|move ID X Y") && point(3);
    }
    if (what == "up" || what == "cancel") {
      s.kind = what == "up" ? Kind::fingerUp : Kind::fingerCancel;
      return want(3, "finger up|cancel ID");
    }
    why = "unknown finger action '" + what + "'";
    return false;
  } else if (cmd == "click") {
    s.kind = Kind::click;
    if (w.size() < 2) {
      why = "usage: click NAME";
      return false;
    }
    s.name = rest(1);
  } else if (cmd == "drag") {
    s.kind = Kind::drag;
    if (w.size() != 3 && w.size() != 4) {
      why = "usage: drag NAME NAME [SECONDS]";
      return false;
    }
    s.name = w[1];
    s.target = w[2];
    s.seconds = kScriptDragSeconds;
    return w.size() == 3 || seconds(w[3], 3600);
  } else if (cmd == "key" || cmd == "screenshot" || cmd == "dump") {
    s.kind = cmd == "key" ? Kind::key : cmd == "screenshot" ? Kind::screenshot : Kind::dump;
    if (!want(2, cmd + (cmd == "key" ? " NAME" : " FILE"))) return false;
    s.name = w[1];
  } else if (cmd == "quit") {
    s.kind = Kind::quit;
  } else {
    why = "unknown command '" + cmd + "'";
    return false;
  }
  return true;
}

}  // namespace

bool parseScenario(const std::string& text, const std::string& source, std::vector<ScriptStep>& steps,
                   std::string* error) {
  steps.clear();
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++n;
    // The cut is made wherever the mark stands, even inside a word, so no name can hold a '#'.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ws(line);
    std::vector<std::string> words;
    for (std::string w; ws >> w;) words.push_back(w);
    if (words.empty()) continue;
    ScriptStep step;
    step.line = n;
    std::string why;
    if (!parseLine(words, step, why)) {
      if (error) *error = source + ":" + std::to_string(n) + ": " + why;
      steps.clear();
      return false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

// count serves both as the frame count and as the finger id: a step with kind fingerUp and count 3
// gives "finger up 3".
std::string scriptLine(const ScriptStep& s) {
  auto at = [&] { return shortestText(s.at.x) + " " + shortestText(s.at.y); };
  const std::string id = std::to_string(s.count);
  switch (s.kind) {
    case Kind::frames: return "frames " + id;
    case Kind::wait: return "wait " + shortestText(s.seconds);
    case Kind::awaitShown: return "await " + s.name + " " + shortestText(s.seconds);
    case Kind::down: return "down " + at();
    case Kind::move: return "move " + at();
    case Kind::up: return "up " + at();
    case Kind::tap: return "tap " + at();
    case Kind::fingerDown: return "finger down " + id + " " + at();
    case Kind::fingerMove: return "finger move " + id + " " + at();
    case Kind::fingerUp: return "finger up " + id;
    case Kind::fingerCancel: return "finger cancel " + id;
    case Kind::click: return "click " + s.name;
    case Kind::drag: return "drag " + s.name + " " + s.target + " " + shortestText(s.seconds);
    case Kind::key: return "key " + s.name;
    case Kind::screenshot: return "screenshot " + s.name;
    case Kind::dump: return "dump " + s.name;
    case Kind::quit: return "quit";
  }
  // Reached only if kind holds a value outside the enumerators.
  return "";
}

}  // namespace eng
