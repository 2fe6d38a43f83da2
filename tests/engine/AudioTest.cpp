// The synthesiser's sounds and the mixer's switches, heard through mix()
// exactly as an audio device's thread would pull them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "EngineFixture.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"

namespace {

using eng::Mixer;

constexpr int kRate = Mixer::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

double rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

float largestStep(const std::vector<float>& s, size_t from = 1, size_t to = SIZE_MAX) {
  float top = 0.f;
  for (size_t i = std::max<size_t>(from, 1); i < std::min(to, s.size()); ++i)
    top = std::max(top, std::abs(s[i] - s[i - 1]));
  return top;
}

std::vector<float> pull(Mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames), 7.f);  // 7: a sample mix() forgot to write shows up
  m.mix(out.data(), frames);
  return out;
}

// A one-second sine loop with a whole number of cycles, so it repeats exactly.
Mixer::Clip sineLoop(float hz, float gain) {
  auto s = std::make_shared<std::vector<float>>(static_cast<size_t>(kRate));
  for (size_t i = 0; i < s->size(); ++i)
    (*s)[i] = gain * static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(i) / kRate));
  return s;
}

// A held level for `seconds`: a hit that lasts.
Mixer::Clip flat(float level, float seconds) {
  return std::make_shared<std::vector<float>>(static_cast<size_t>(seconds * kRate), level);
}

// ---- The synthesiser's effects ----

class EffectSound : public ::testing::TestWithParam<int> {};

TEST_P(EffectSound, IsHeardStaysUnderFullScaleAndLastsItsLength) {
  const auto which = static_cast<eng::Sfx>(GetParam());
  const std::vector<float> s = eng::renderSfx(which, kRate);
  SCOPED_TRACE(eng::sfxName(which));
  EXPECT_NEAR(static_cast<double>(s.size()), eng::sfxSeconds(which) * kRate, 1.0);
  EXPECT_GT(rms(s), 0.02) << "too quiet to hear";
  EXPECT_LE(eng::peakOf(s), 1.f);
  for (float v : s) ASSERT_TRUE(std::isfinite(v));
  // Starts and ends at rest: a one-shot never begins or stops on a click.
  EXPECT_LT(std::abs(s.front()), 1e-3f);
  EXPECT_LT(std::abs(s.back()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(EverySfx, EffectSound, ::testing::Range(0, eng::kSfxCount),
                         [](const auto& info) { return std::string(eng::sfxName(static_cast<eng::Sfx>(info.param))); });

class LoopSound : public ::testing::TestWithParam<int> {};

TEST_P(LoopSound, RepeatsWithoutASeam) {
  const auto which = static_cast<eng::Loop>(GetParam());
  const std::vector<float> s = eng::renderLoop(which, kRate);
  SCOPED_TRACE(eng::loopName(which));
  EXPECT_NEAR(static_cast<double>(s.size()), eng::loopSeconds(which) * kRate, 1.0);
  EXPECT_GT(rms(s), 0.02);
  EXPECT_LE(eng::peakOf(s), 1.f);
  // The step from the last sample back to the first is no bigger than the
  // loop's own steps: played end to end, nobody hears where it restarts.
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep(s) * 1.01f);
}

INSTANTIATE_TEST_SUITE_P(EveryLoop, LoopSound, ::testing::Range(0, eng::kLoopCount), [](const auto& info) {
  return std::string(eng::loopName(static_cast<eng::Loop>(info.param)));
});

TEST(SoundBank, RendersEverythingOnceAndSaysWhatItCost) {
  const eng::SoundBank& bank = eng::SoundBank::shared();
  EXPECT_EQ(&bank, &eng::SoundBank::shared());
  for (const auto& s : bank.sfx) ASSERT_TRUE(s && !s->empty());
  for (const auto& s : bank.loops) ASSERT_TRUE(s && !s->empty());
  // Timing is reported, not asserted: the start-up budget is 100 ms.
  std::printf("rendering every sound took %.1f ms\n", bank.renderMs);
  RecordProperty("renderMs", std::to_string(bank.renderMs));
}

TEST(Synth, KeepsALoudMixUnderThePeakAndWrapsLoopTails) {
  eng::Note square;
  square.wave = eng::Wave::Square;
  square.length = 0.2f;
  square.freq = 220.f;
  square.gain = 0.9f;
  eng::Synth loud(kRate, 0.2f);
  for (int i = 0; i < 6; ++i) loud.add(square);
  EXPECT_NEAR(eng::peakOf(loud.finish(0.8f)), 0.8f, 1e-4f);

  // A note that runs past a loop's end is heard at its start instead.
  eng::Note late;
  late.at = 0.4f;
  late.length = 0.2f;
  eng::Synth loop(kRate, 0.5f, true);
  loop.add(late);
  const std::vector<float> s = loop.finish();
  EXPECT_GT(rms(s, 0, kRate / 20), 0.05);
  eng::Synth shot(kRate, 0.5f);
  shot.add(late);
  EXPECT_EQ(rms(shot.finish(), 0, kRate / 20), 0.0);
}

// ---- The mixer ----

TEST(Mixer, RefusesWhatItCannotPlay) {
  Mixer m;
  EXPECT_EQ(m.addClip("none", nullptr), -1);
  EXPECT_EQ(m.addClip("empty", std::make_shared<std::vector<float>>()), -1);
  const int id = m.addClip("hit", flat(0.5f, 0.1f));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(m.clipId("hit"), 0);
  EXPECT_EQ(m.clipId("missing"), -1);
  EXPECT_FALSE(m.play(-1));
  EXPECT_FALSE(m.play(5));
  EXPECT_FALSE(m.play(id, std::nanf("")));
  EXPECT_FALSE(m.play(id, 1.f, 0.f));
  EXPECT_EQ(m.activeVoices(), 0);
  m.mix(nullptr, 64);  // nowhere to write: nothing happens
  const std::vector<float> out = pull(m, 64);
  EXPECT_EQ(eng::peakOf(out), 0.f) << "nothing was playing";
}

TEST(Mixer, PlaysAVoiceToItsEndAndFreesIt) {
  Mixer m;
  const int id = m.addClip("hit", flat(0.5f, 0.01f));
  ASSERT_TRUE(m.play(id));
  EXPECT_EQ(m.activeVoices(), 1);
  const std::vector<float> out = pull(m, 1024);
  EXPECT_NEAR(out[10], 0.5f, 1e-4f);
  EXPECT_EQ(out[1000], 0.f);
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, ABusyMixerLetsTheOldestVoiceGoAndNeverClips) {
  Mixer m;
  const int id = m.addClip("loud", flat(0.9f, 1.f));
  for (int i = 0; i < Mixer::kVoices + 5; ++i) ASSERT_TRUE(m.play(id, 1.f));
  EXPECT_EQ(m.activeVoices(), Mixer::kVoices);
  const std::vector<float> out = pull(m, 512);
  EXPECT_LE(eng::peakOf(out), 1.f);
  EXPECT_GT(eng::peakOf(out), 0.9f);
}

// Sound off and pause, each switched between two mixes: what the next mix
// holds, and what is left playing after it.
struct SwitchCase {
  const char* name;
  void (*flip)(Mixer&);
  int voicesAfter;
  bool playRefused;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class MixerSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(MixerSwitch, SilencesWithinTheNextMixWithoutAStep) {
  const SwitchCase& c = GetParam();
  Mixer m;
  const int id = m.addClip("tone", sineLoop(441.f, 0.5f));
  ASSERT_TRUE(m.play(id));
  ASSERT_TRUE(m.play(id));
  const std::vector<float> before = pull(m, 256);
  ASSERT_GT(rms(before), 0.3);
  c.flip(m);
  const std::vector<float> next = pull(m, 512);
  EXPECT_EQ(m.activeVoices(), c.voicesAfter);
  EXPECT_EQ(rms(next, 128), 0.0) << "still heard after the ramp";
  // Ramped, not cut: no step larger than the tone's own.
  const float own = largestStep(before);
  EXPECT_LE(std::abs(next[0] - before.back()), own * 1.5f);
  EXPECT_LE(largestStep(next), own * 1.5f);
  EXPECT_EQ(m.play(id), !c.playRefused);
}

INSTANTIATE_TEST_SUITE_P(Switches, MixerSwitch,
                         ::testing::Values(SwitchCase{"soundOff", [](Mixer& m) { m.setSoundOn(false); }, 0, true},
                                           SwitchCase{"pause", [](Mixer& m) { m.pause(true); }, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, ResumesAPausedVoiceWhereItStopped) {
  Mixer m;
  // A rising ramp: its level says how far it has played.
  auto ramp = std::make_shared<std::vector<float>>(static_cast<size_t>(kRate));
  for (size_t i = 0; i < ramp->size(); ++i) (*ramp)[i] = 0.5f * static_cast<float>(i) / static_cast<float>(kRate);
  ASSERT_TRUE(m.play(m.addClip("ramp", ramp)));
  pull(m, 4410);
  m.pause(true);
  pull(m, 512);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rms(pull(m, 512)), 0.0);
  m.pause(false);
  const std::vector<float> back = pull(m, 512);
  // 4410 frames heard, then at most the 128-sample ramp down: it goes on from about 0.05.
  EXPECT_NEAR(back[300], 0.5f * (4410.f + 128.f + 300.f) / kRate, 0.004f);
}

TEST(Mixer, SoundOnAgainPlaysAndMusicHasItsOwnSwitch) {
  Mixer m;
  const int hit = m.addClip("hit", sineLoop(441.f, 0.4f));
  const int song = m.addClip("song", sineLoop(220.f, 0.4f));
  m.playMusic(song, 0.01f);
  m.setSoundOn(false);
  EXPECT_FALSE(m.play(hit));
  EXPECT_GT(rms(pull(m, 4096), 1024), 0.1) << "music plays with sound off";
  m.setMusicOn(false);
  EXPECT_EQ(rms(pull(m, 512), 128), 0.0);
  m.setSoundOn(true);
  EXPECT_TRUE(m.play(hit));
  EXPECT_GT(rms(pull(m, 1024), 256), 0.1);
  EXPECT_EQ(m.music(), song);
}

TEST(Mixer, MusicCrossfadesWithoutAStep) {
  Mixer m;
  const int lobby = m.addClip("lobby", sineLoop(330.f, 0.6f));
  const int race = m.addClip("race", sineLoop(495.f, 0.6f));
  m.playMusic(lobby, 0.05f);
  std::vector<float> heard = pull(m, kRate / 4);
  m.playMusic(race, 0.3f);
  const std::vector<float> fade = pull(m, kRate / 2);
  // Back again halfway through a new fade: the louder track fades out.
  m.playMusic(lobby, 0.3f);
  const std::vector<float> fadeBack = pull(m, kRate / 2);
  heard.insert(heard.end(), fade.begin(), fade.end());
  heard.insert(heard.end(), fadeBack.begin(), fadeBack.end());
  // The steepest the two tones at the music bus's level can move together
  // under equal-power gains (a cut would step by up to 0.8).
  const float own = static_cast<float>(kTwoPi * std::hypot(330.0, 495.0) * 0.6 * 0.7 / kRate);
  EXPECT_LE(largestStep(heard), own * 1.05f);
  EXPECT_GT(rms(fade, kRate / 3), 0.2) << "the race track is heard once the fade is done";
  EXPECT_EQ(m.music(), lobby);
  m.playMusic(-1, 0.05f);
  EXPECT_EQ(m.music(), -1);
  EXPECT_LT(rms(pull(m, kRate / 4), kRate / 8), 1e-6);
}

TEST(Mixer, EngineGlidesToASuddenSpeedWithoutAStep) {
  Mixer m;
  const int idle = m.addClip("idle", sineLoop(40.f, 0.6f));
  const int rev = m.addClip("rev", sineLoop(80.f, 0.6f));
  m.setEngineLoops(idle, rev);
  m.setEngine(1.f, 0.8f, 0.f);
  std::vector<float> heard = pull(m, kRate / 2);
  m.setEngine(3.f, 1.f, 1.f);  // flat out in one frame
  const std::vector<float> after = pull(m, kRate);
  heard.insert(heard.end(), after.begin(), after.end());
  const float own = static_cast<float>(kTwoPi * 80.0 * 3.0 * 0.6 / kRate);
  EXPECT_LE(largestStep(heard), own * 1.2f);
  // Settled: the pitch has glided up, so the tone now moves faster.
  EXPECT_GT(largestStep(after, kRate / 2), largestStep(heard, 1, kRate / 2) * 2.f);
  m.setEngine(1.f, 0.f, 0.f);
  EXPECT_LT(rms(pull(m, kRate), kRate / 2), 1e-3) << "gain 0 is silence";
}

// ---- The engine's focus ----

class EngineAudio : public EngineTest {};

TEST_F(EngineAudio, LosingFocusPausesTheMixerAndRegainingItResumes) {
  eng::Mixer& m = engine->audio();
  const int id = m.addClip("tone", sineLoop(441.f, 0.5f));
  ASSERT_TRUE(m.play(id));
  ASSERT_GT(rms(pull(m, 512)), 0.2);
  engine->setFocus(false);
  EXPECT_TRUE(m.paused());
  EXPECT_EQ(rms(pull(m, 512), 128), 0.0);
  EXPECT_EQ(m.activeVoices(), 1) << "paused, not stopped";
  engine->setFocus(true);
  EXPECT_FALSE(m.paused());
  EXPECT_GT(rms(pull(m, 512), 128), 0.2);
}

}  // namespace
