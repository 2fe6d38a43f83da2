/*
 * Builds every effect and loop from short recipes of notes, noise bursts and drones. A render call
 * takes the length from a table, creates a Synth of that length, lets effect() or a music function
 * add its parts, and returns the finished samples. shared() does this for the whole set once, at
 * the mixer's rate, and keeps the buffers. Enum order, table order and array index are one and the
 * same, so they must change together.
 */
#include "engine/audio/SoundBank.h"

#include <chrono>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

namespace eng {

namespace {

// Equal-tempered pitch of a MIDI note number (69 = A4).
float hz(int midi) { return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f); }

// Times are in seconds and fEnd stays 0 for calls that name a single frequency. Mind the order:
// the frequency comes before the gain here, while hiss() has the gain straight after the length.
Note tone(Wave w, float at, float len, float f, float gain, float decay, float fEnd = 0.f) {
  Note n;
  n.wave = w;
  n.at = at;
  n.length = len;
  n.freq = f;
  n.freqEnd = fEnd;
  n.gain = gain;
  n.env.decay = decay;
  return n;
}

// lowHz is the lowpass cutoff and highHz the highpass cutoff, so the larger number comes first:
// 3000 and 400 keep the band from 400 to 3000 Hz.
Noise hiss(float at, float len, float gain, float decay, float lowHz, float highHz = 0.f) {
  Noise n;
  n.at = at;
  n.length = len;
  n.gain = gain;
  n.env.decay = decay;
  n.lowpassHz = lowHz;
  n.highpassHz = highHz;
  return n;
}

struct SfxInfo {
  const char* name;
  float seconds;
};
// Rows are looked up by enum value. A missing row would compile and leave a null name and zero
// seconds. The seconds must cover the latest note end in effect(): merge has a tone at 0.3 lasting
// 0.2, hence 0.5.
constexpr SfxInfo kSfx[kSfxCount] = {
    {"tap", 0.09f},       {"speedBurst", 0.4f}, {"coin", 0.3f},       {"spawn", 0.22f},     {"merge", 0.5f},
    {"fit", 0.3f},        {"refused", 0.26f},   {"unlockPage", 0.7f}, {"countBeep", 0.18f}, {"countGo", 0.45f},
    {"nitroBurn", 0.65f}, {"nitroEmpty", 0.4f}, {"pickup", 0.26f},    {"kickHit", 0.2f},    {"crash", 0.85f},
    {"carHorn", 0.55f},   {"finish", 0.9f},     {"winFanfare", 1.4f}, {"click", 0.06f},
};
// The music lengths follow from the tempo: 8 beats of 60/96 s make 5 s, and 8 beats of 60/150 s
// make 3.2 s. The two engine loops must stay equally long, because the mixer plays both from one
// position.
constexpr SfxInfo kLoops[kLoopCount] = {
    {"engineIdle", 1.f}, {"engineRev", 1.f}, {"lobbyMusic", 5.f}, {"raceMusic", 3.2f}};

void arpeggio(Synth& s, const int* notes, int count, float step, float gain, Wave w) {
  // Each note lasts 1.6 steps, so it overlaps the next: with a step of 0.08 it sounds for 0.128 s.
  for (int i = 0; i < count; ++i) s.add(tone(w, step * static_cast<float>(i), step * 1.6f, hz(notes[i]), gain, 0.12f));
}

void effect(Sfx which, Synth& s) {
  switch (which) {
    case Sfx::tap:
      s.add(tone(Wave::Triangle, 0.f, 0.08f, 660.f, 0.55f, 0.025f, 900.f))
          .add(hiss(0.f, 0.012f, 0.25f, 0.004f, 6000.f));
      break;
    case Sfx::speedBurst:
      s.add(tone(Wave::Saw, 0.f, 0.38f, 180.f, 0.35f, 0.18f, 880.f)).add(hiss(0.f, 0.38f, 0.4f, 0.15f, 3000.f, 400.f));
      break;
    case Sfx::coin:
      // The second note starts at 0.07, just where the first ends. A decay of 1e9 dwarfs the
      // note's length, so the first note holds its level throughout.
      s.add(tone(Wave::Square, 0.f, 0.07f, 988.f, 0.4f, 1e9f))
          .add(tone(Wave::Square, 0.07f, 0.23f, 1319.f, 0.4f, 0.08f));
      break;
    case Sfx::spawn:
      s.add(tone(Wave::Triangle, 0.f, 0.2f, 300.f, 0.5f, 0.09f, 620.f))
          .add(tone(Wave::Sine, 0.05f, 0.15f, 930.f, 0.25f, 0.05f));
      break;
    case Sfx::merge: {
      // MIDI notes of a major chord, closed by the octave; hz(72) is 440 * 2^(3/12), about 523 Hz.
      const int up[] = {72, 76, 79, 84};
      arpeggio(s, up, 4, 0.08f, 0.35f, Wave::Triangle);
      s.add(tone(Wave::Sine, 0.3f, 0.2f, hz(96), 0.15f, 0.06f));
      break;
    }
    case Sfx::fit:
      s.add(tone(Wave::Sine, 0.f, 0.14f, 190.f, 0.7f, 0.05f, 80.f)).add(hiss(0.f, 0.05f, 0.35f, 0.015f, 1500.f));
      s.add(tone(Wave::Triangle, 0.09f, 0.2f, 660.f, 0.3f, 0.07f));
      break;
    case Sfx::refused:
      s.add(tone(Wave::Square, 0.f, 0.11f, 220.f, 0.35f, 1e9f))
          .add(tone(Wave::Square, 0.12f, 0.14f, 175.f, 0.35f, 0.1f));
      s.lowpass(2500.f);
      break;
    case Sfx::unlockPage: {
      const int up[] = {72, 76, 79, 84, 88};
      arpeggio(s, up, 5, 0.09f, 0.3f, Wave::Triangle);
      s.add(hiss(0.f, 0.5f, 0.08f, 0.2f, 9000.f, 5000.f));
      break;
    }
    case Sfx::countBeep:
      s.add(tone(Wave::Sine, 0.f, 0.17f, 660.f, 0.6f, 0.1f));
      break;
    case Sfx::countGo:
      s.add(tone(Wave::Sine, 0.f, 0.44f, 1320.f, 0.5f, 0.25f)).add(tone(Wave::Square, 0.f, 0.44f, 1320.f, 0.15f, 0.2f));
      break;
    case Sfx::nitroBurn: {
      Noise roar = hiss(0.f, 0.64f, 0.6f, 0.35f, 2500.f, 200.f);
      // hiss() has no attack parameter, so the swell is set on a copy before it is added.
      roar.env.attack = 0.05f;
      s.add(roar).add(tone(Wave::Saw, 0.f, 0.64f, 110.f, 0.25f, 0.3f, 320.f));
      break;
    }
    case Sfx::nitroEmpty:
      s.add(tone(Wave::Sine, 0.f, 0.38f, 520.f, 0.5f, 0.2f, 140.f));
      break;
    case Sfx::pickup:
      // Slides up by a fifth (1568 / 1046 is about 1.5), with a quieter tone an octave above the
      // starting pitch joining at 0.06 s.
      s.add(tone(Wave::Sine, 0.f, 0.15f, 1046.f, 0.45f, 0.08f, 1568.f))
          .add(tone(Wave::Sine, 0.06f, 0.2f, 2093.f, 0.2f, 0.06f));
      break;
    case Sfx::kickHit:
      s.add(hiss(0.f, 0.08f, 0.6f, 0.025f, 2000.f)).add(tone(Wave::Sine, 0.f, 0.18f, 150.f, 0.6f, 0.06f, 60.f));
      break;
    case Sfx::crash:
      s.add(hiss(0.f, 0.84f, 0.8f, 0.25f, 3000.f)).add(tone(Wave::Sine, 0.f, 0.4f, 90.f, 0.6f, 0.15f, 40.f));
      s.add(hiss(0.05f, 0.3f, 0.3f, 0.08f, 9000.f, 3000.f));
      break;
    case Sfx::carHorn:
      // The two pitches are about a major third apart and hold level for the whole blast.
      s.add(tone(Wave::Square, 0.f, 0.54f, 370.f, 0.3f, 1e9f)).add(tone(Wave::Square, 0.f, 0.54f, 466.f, 0.3f, 1e9f));
      s.lowpass(2200.f);
      break;
    case Sfx::finish:
      s.add(tone(Wave::Sine, 0.f, 0.88f, 880.f, 0.45f, 0.3f)).add(tone(Wave::Sine, 0.f, 0.88f, 2217.f, 0.15f, 0.12f));
      s.add(tone(Wave::Triangle, 0.2f, 0.6f, 1175.f, 0.3f, 0.25f));
      break;
    case Sfx::winFanfare: {
      const int up[] = {72, 76, 79};
      arpeggio(s, up, 3, 0.13f, 0.35f, Wave::Triangle);
      // Starts at 0.39 = 3 * 0.13, where a fourth arpeggio note would fall, so a change of step
      // has to be carried over here and to the square tone below.
      Note last = tone(Wave::Triangle, 0.39f, 1.f, hz(84), 0.4f, 0.5f);
      last.vibratoHz = 6.f;
      last.vibratoDepth = 0.006f;
      s.add(last).add(tone(Wave::Square, 0.39f, 1.f, hz(72), 0.12f, 0.4f));
      break;
    }
    case Sfx::click:
      s.add(tone(Wave::Sine, 0.f, 0.035f, 1200.f, 0.45f, 0.01f)).add(hiss(0.f, 0.006f, 0.2f, 0.002f, 7000.f));
      break;
  }
}

// Drums and notes placed on beats, wrapping at the loop's end.
void beatNote(Synth& s, float beat, float beats, int midi, float gain, Wave w, float spb) {
  // Beats become seconds through spb: at 0.625, a one-beat note on beat 2 starts at 1.25 s, lasts
  // 0.625 s and decays over 0.375 s.
  s.add(tone(w, beat * spb, beats * spb, hz(midi), gain, beats * spb * 0.6f));
}
void kick(Synth& s, float beat, float spb) { s.add(tone(Wave::Sine, beat * spb, 0.18f, 120.f, 0.5f, 0.06f, 45.f)); }
void hat(Synth& s, float beat, float spb, float gain) { s.add(hiss(beat * spb, 0.04f, gain, 0.012f, 12000.f, 6000.f)); }

void lobbyMusic(Synth& s) {
  // Two bars at 96 beats a minute, I - vi - IV - V: easy-going garage time.
  const float spb = 60.f / 96.f;
  const int roots[] = {48, 45, 41, 43};
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int c = 0; c < 4; ++c) {
    // Each chord takes two beats, so the four of them fill the 8 beats of the loop.
    const auto b = static_cast<float>(c * 2);
    beatNote(s, b, 1.f, roots[c], 0.3f, Wave::Triangle, spb);
    beatNote(s, b + 1.f, 1.f, roots[c] + 12, 0.22f, Wave::Triangle, spb);
    // Four eighths over three chord notes: i % 3 brings the first note back on the last eighth, so
    // the first chord runs 72, 76, 79, 72.
    for (int i = 0; i < 4; ++i)
      beatNote(s, b + 0.5f * static_cast<float>(i), 0.5f, chords[c][i % 3] + 12, 0.1f, Wave::Sine, spb);
    kick(s, b, spb);
    for (int i = 0; i < 4; ++i) hat(s, b + 0.5f * static_cast<float>(i), spb, 0.05f);
  }
}

void raceMusic(Synth& s) {
  // Two bars at 150 beats a minute: driving eighths in a minor key.
  const float spb = 60.f / 150.f;
  const int roots[] = {45, 45, 41, 43};
  for (int c = 0; c < 4; ++c) {
    const auto b = static_cast<float>(c * 2);
    // Each bass note lasts 0.45 of a beat in a slot of 0.5, and the small gap keeps repeated notes
    // apart.
    for (int i = 0; i < 4; ++i) beatNote(s, b + 0.5f * static_cast<float>(i), 0.45f, roots[c], 0.22f, Wave::Saw, spb);
    beatNote(s, b, 0.5f, roots[c] + 24, 0.12f, Wave::Square, spb);
    // 31 semitones are two octaves and a fifth, which fits over the root whether the chord is
    // major or minor.
    beatNote(s, b + 1.5f, 0.5f, roots[c] + 31, 0.1f, Wave::Square, spb);
    kick(s, b, spb);
    kick(s, b + 1.f, spb);
    s.add(hiss((b + 1.f) * spb, 0.12f, 0.25f, 0.04f, 5000.f, 800.f));
    // The extra quarter beat puts the hats between the bass eighths; the last falls on beat 7.75,
    // at 3.1 s of 3.2.
    for (int i = 0; i < 4; ++i) hat(s, b + 0.5f * static_cast<float>(i) + 0.25f, spb, 0.06f);
  }
  s.lowpass(7000.f);
}

}  // namespace

const char* sfxName(Sfx s) { return kSfx[static_cast<int>(s)].name; }
const char* loopName(Loop l) { return kLoops[static_cast<int>(l)].name; }
float sfxSeconds(Sfx s) { return kSfx[static_cast<int>(s)].seconds; }
float loopSeconds(Loop l) { return kLoops[static_cast<int>(l)].seconds; }

std::vector<float> renderSfx(Sfx which, int sampleRate) {
  Synth s(sampleRate, sfxSeconds(which));
  effect(which, s);
  return s.finish();
}

std::vector<float> renderLoop(Loop which, int sampleRate) {
  Synth s(sampleRate, loopSeconds(which), true);
  switch (which) {
    // Whole numbers of hertz over a one-second loop: the seam is inaudible.
    case Loop::engineIdle:
      // 40 cycles fit the one-second loop exactly, as do the 80 of the revving layer an octave
      // higher; a fractional frequency would break off mid-cycle at the seam.
      s.add(Drone{40.f, 8, 1.2f, 0.4f, 20.f, 0.5f}).lowpass(900.f);
      break;
    case Loop::engineRev:
      s.add(Drone{80.f, 10, 0.9f, 0.3f, 40.f, 0.3f}).lowpass(2500.f);
      break;
    case Loop::lobbyMusic:
      lobbyMusic(s);
      break;
    case Loop::raceMusic:
      raceMusic(s);
      break;
  }
  return s.finish();
}

const SoundBank& SoundBank::shared() {
  // A function-local static is initialised once even if several threads arrive together: the first
  // caller pays for all the rendering and the others wait for it.
  static const SoundBank bank = [] {
    SoundBank b;
    const auto started = std::chrono::steady_clock::now();
    // The rate has to be the mixer's, because at pitch 1 the mixer moves one stored sample per
    // output sample; another rate would shift both pitch and length.
    for (int i = 0; i < kSfxCount; ++i)
      b.sfx[static_cast<size_t>(i)] =
          std::make_shared<const std::vector<float>>(renderSfx(static_cast<Sfx>(i), Mixer::kSampleRate));
    for (int i = 0; i < kLoopCount; ++i)
      b.loops[static_cast<size_t>(i)] =
          std::make_shared<const std::vector<float>>(renderLoop(static_cast<Loop>(i), Mixer::kSampleRate));
    b.renderMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return b;
  }();
  return bank;
}

}  // namespace eng
