#pragma once
#include <array>
#include <memory>
#include <vector>

namespace eng {

// Every sound the game plays, made by the synthesiser at start-up: nothing
// ships as a recording.
enum class Sfx {
  tap,
  speedBurst,
  coin,
  spawn,
  merge,
  fit,
  refused,
  unlockPage,
  countBeep,
  countGo,
  nitroBurn,
  nitroEmpty,
  pickup,
  kickHit,
  crash,
  carHorn,
  finish,
  winFanfare,
  click,
};
constexpr int kSfxCount = 19;

// Seamless loops: the two layers of the engine (idle and revving, crossfaded
// by speed) and the music of the lobby and of the race.
enum class Loop { engineIdle, engineRev, lobbyMusic, raceMusic };
constexpr int kLoopCount = 4;

const char* sfxName(Sfx s);
const char* loopName(Loop l);
// How long each one lasts, in seconds, as rendered.
float sfxSeconds(Sfx s);
float loopSeconds(Loop l);

using Samples = std::shared_ptr<const std::vector<float>>;

// Renders one sound at the given rate.
std::vector<float> renderSfx(Sfx s, int sampleRate);
std::vector<float> renderLoop(Loop l, int sampleRate);

// Everything above, rendered once per process at the mixer's rate on first
// use and shared after that (the buffers never change).
struct SoundBank {
  std::array<Samples, kSfxCount> sfx;
  std::array<Samples, kLoopCount> loops;
  double renderMs = 0.0;  // what rendering cost, for the start-up budget
  static const SoundBank& shared();
};

}  // namespace eng
