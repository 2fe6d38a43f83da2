#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

// A scenario script: what a player's fingers do and what a run records, one
// command a line, read once before anything plays so a typo on line 80 never
// costs the 79 lines before it. The desktop runner plays the steps into the
// engine's input; the browser test plays the same steps as real touch events.
//   frames N | wait SECONDS | await NAME [SECONDS]
//   down X Y | move X Y | up X Y | tap X Y          (the game's pixels, origin bottom-left)
//   finger down ID X Y | finger move ID X Y | finger up ID | finger cancel ID
//   click NAME | drag NAME NAME [SECONDS]           (active UI or world objects)
//   key NAME | screenshot FILE | dump FILE | quit
// '#' starts a comment. click's name is the rest of its line and may hold spaces.
struct ScriptStep {
  enum class Kind {
    frames, wait, awaitShown, down, move, up, tap, fingerDown, fingerMove, fingerUp, fingerCancel,
    click, drag, key, screenshot, dump, quit
  };
  Kind kind = Kind::frames;
  int line = 0;          // where it stands in its script, from 1
  long count = 0;        // frames N; the finger's id
  float seconds = 0.f;   // wait, await's time limit, drag's length
  Vec2 at{};             // a pointer or finger position
  std::string name;      // click, await and drag's object; key; the file to write
  std::string target;    // drag's second object
};

// Waits and drags without a length take these.
inline constexpr float kScriptAwaitSeconds = 30.f;
inline constexpr float kScriptDragSeconds = 0.5f;

// The steps of `text`; false with "SOURCE:LINE: why" for the first bad line.
bool parseScenario(const std::string& text, const std::string& source, std::vector<ScriptStep>& steps,
                   std::string* error);
// A step as one script line again ("drag cell-0-1 cell-0-0 0.4"), with every default spelled out.
std::string scriptLine(const ScriptStep& step);

}  // namespace eng
