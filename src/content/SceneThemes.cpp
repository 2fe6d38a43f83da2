/*
 * Holds the look of each race scene in fixed tables and finds one by scene name. The base themes
 * are written out in full; the variants are copies of two of them with a new name and one switch
 * turned on. Both tables are built on first use and live until the program ends, so the pointers
 * and references handed out stay valid.
 */
#include "content/SceneThemes.h"

#include <array>

namespace content {

using eng::Color;

namespace {

// Colours stay saturated and friendly; the night keeps enough ambient light
// that the bike never turns into a silhouette.
const std::array<SceneTheme, 4>& themes() {
  // Order matters: the variants copy entries 1 and 2 by index and the default theme is entry 0, so
  // add new scenes at the end. Designated fields must also follow the order of their declaration.
  static const std::array<SceneTheme, 4> all = {{
      {.sceneName = "GameCity",
       .skyHorizon = Color(0.72f, 0.9f, 0.98f, 1.f),
       .ground = Color(0.45f, 0.76f, 0.33f, 1.f),
       .groundFar = Color(0.5f, 0.74f, 0.38f, 1.f),
       .sunColor = Color(1.f, 0.96f, 0.88f, 1.f),
       .sunIntensity = 1.f,
       .sunEuler = {52.f, -35.f, 0.f},
       .ambient = Color(0.45f, 0.5f, 0.6f, 1.f),
       .road = Color(0.36f, 0.37f, 0.4f, 1.f),
       .kerb = Color(0.93f, 0.22f, 0.2f, 1.f),
       .props = PropSet::City},
      {.sceneName = "GameCoast",
       .skyHorizon = Color(0.66f, 0.9f, 1.f, 1.f),
       .ground = Color(0.96f, 0.86f, 0.6f, 1.f),
       .groundFar = Color(0.2f, 0.62f, 0.85f, 1.f),  // the sea
       .sunColor = Color(1.f, 0.97f, 0.9f, 1.f),
       .sunIntensity = 1.05f,
       .sunEuler = {48.f, 30.f, 0.f},
       .ambient = Color(0.5f, 0.56f, 0.64f, 1.f),
       .road = Color(0.38f, 0.39f, 0.42f, 1.f),
       .kerb = Color(0.1f, 0.55f, 0.9f, 1.f),
       .props = PropSet::Coast},
      {.sceneName = "GameDesert",
       .skyHorizon = Color(0.97f, 0.9f, 0.74f, 1.f),
       .ground = Color(0.93f, 0.72f, 0.45f, 1.f),
       .groundFar = Color(0.9f, 0.68f, 0.42f, 1.f),
       .sunColor = Color(1.f, 0.86f, 0.66f, 1.f),
       .sunIntensity = 1.1f,
       .sunEuler = {38.f, -50.f, 0.f},
       .ambient = Color(0.56f, 0.48f, 0.44f, 1.f),
       .road = Color(0.4f, 0.38f, 0.38f, 1.f),
       .kerb = Color(0.93f, 0.38f, 0.16f, 1.f),
       .props = PropSet::Desert},
      {.sceneName = "GameNight",
       .skyHorizon = Color(0.2f, 0.24f, 0.46f, 1.f),
       .ground = Color(0.2f, 0.36f, 0.3f, 1.f),
       .groundFar = Color(0.16f, 0.26f, 0.28f, 1.f),
       .sunColor = Color(1.f, 0.8f, 0.55f, 1.f),  // warm, as from the street lamps
       .sunIntensity = 0.8f,
       .sunEuler = {58.f, 25.f, 0.f},
       .ambient = Color(0.34f, 0.36f, 0.56f, 1.f),
       .road = Color(0.27f, 0.28f, 0.33f, 1.f),
       .kerb = Color(0.95f, 0.25f, 0.5f, 1.f),
       .props = PropSet::Night,
       .lampsLit = true},
  }};
  return all;
}

// Scenes in the look of another that play with the other garage or race.
const std::array<SceneTheme, 2>& variants() {
  // The copies are taken by value, so changing them leaves the base themes alone, while a later
  // edit to the coast or desert colours reaches its variant too.
  static const std::array<SceneTheme, 2> all = [] {
    SceneTheme panel = themes()[1];
    panel.sceneName = "GameCoastPanel";
    panel.useUIMerge = true;
    SceneTheme physics = themes()[2];
    physics.sceneName = "GameDesertPhysics";
    physics.usePhysicsRace = true;
    return std::array<SceneTheme, 2>{panel, physics};
  }();
  return all;
}

}  // namespace

// Needs an exact match and returns null for an unknown name, so callers must check or fall back to
// defaultTheme.
const SceneTheme* findTheme(std::string_view sceneName) {
  for (const SceneTheme& t : themes())
    if (t.sceneName == sceneName) return &t;
  for (const SceneTheme& t : variants())
    if (t.sceneName == sceneName) return &t;
  return nullptr;
}

// The city look.
const SceneTheme& defaultTheme() { return themes()[0]; }

}  // namespace content
