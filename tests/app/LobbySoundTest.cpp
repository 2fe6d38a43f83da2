// The first 30 seconds of a scripted lobby session, recorded through the
// engine's own mixer a frame at a time (as a device would pull it), written
// to a WAV and read back: the engine tone is there all along, and every tap,
// spawn, merge, fit and coin is heard where the script or the game put it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "SteadyPlayer.h"
#include "WavFile.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "game/core/eventManager.h"
#include "game/core/sceneStart.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/playerManager.h"

namespace {

constexpr int kRate = eng::Mixer::kSampleRate;
constexpr int kFrameSamples = kRate / 60;  // the fixed 1/60 s frame, exactly
static_assert(kFrameSamples * 60 == kRate);

struct Expected {
  const char* what;
  std::vector<eng::Sfx> sounds;  // any of these (a tap at speed is a burst)
  size_t sample;                 // where the frame that played it begins
};

// How loudly `sound` is heard starting at `at`: the recording projected on the
// rendered sound, 1 when it is there at full gain. The other voices and the
// engine are uncorrelated with it and add little.
double presence(const std::vector<float>& rec, const std::vector<float>& sound, size_t at) {
  const size_t n = std::min<size_t>(sound.size(), kRate / 25);  // its first 40 ms
  if (at + n > rec.size()) return 0.0;
  double dot = 0.0, self = 0.0;
  for (size_t i = 0; i < n; ++i) {
    dot += static_cast<double>(rec[at + i]) * sound[i];
    self += static_cast<double>(sound[i]) * sound[i];
  }
  return self > 0.0 ? dot / self : 0.0;
}

struct Onset {
  size_t sample = 0;
  double level = 0.0;
  eng::Sfx sound = eng::Sfx::tap;
};

// How well the recording around `at` looks like silence (the engine aside)
// followed by `sound`: normalised correlation over 10 ms before and 40 ms
// after. A steady tone matches itself a period late almost as well; the
// lead-in does not, since a late guess finds the sound already playing there.
double onsetMatch(const std::vector<float>& rec, const std::vector<float>& sound, size_t at) {
  const size_t lead = kRate / 100, n = std::min<size_t>(sound.size(), kRate / 25);
  if (at < lead || at + n > rec.size()) return 0.0;
  double dot = 0.0, self = 0.0, heard = 0.0;
  for (size_t i = at - lead; i < at + n; ++i) heard += static_cast<double>(rec[i]) * rec[i];
  for (size_t i = 0; i < n; ++i) {
    dot += static_cast<double>(rec[at + i]) * sound[i];
    self += static_cast<double>(sound[i]) * sound[i];
  }
  return self > 0.0 && heard > 0.0 ? dot / std::sqrt(self * heard) : 0.0;
}

// The best match within 100 ms either side of where the sound was expected,
// with how loudly it is heard there.
Onset findOnset(const std::vector<float>& rec, const Expected& e) {
  Onset best;
  double bestMatch = -1.0;
  const size_t reach = kRate / 10;
  for (eng::Sfx s : e.sounds) {
    const std::vector<float>& sound = *eng::SoundBank::shared().sfx[static_cast<size_t>(s)];
    for (size_t at = e.sample > reach ? e.sample - reach : 0; at <= e.sample + reach; ++at) {
      const double m = onsetMatch(rec, sound, at);
      if (m > bestMatch) {
        bestMatch = m;
        best = {at, presence(rec, sound, at), s};
      }
    }
  }
  return best;
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Upward zero crossings a second of the low band (below ~300 Hz), where the
// engine lives: it climbs with the engine's pitch.
double lowBandCrossings(const std::vector<float>& s, size_t from, size_t to) {
  const float k = 1.f - std::exp(-6.2831853f * 300.f / kRate);
  float y = 0.f, prev = 0.f;
  int crossings = 0;
  for (size_t i = from; i < to; ++i) {
    y += k * (s[i] - y);
    if (prev < 0.f && y >= 0.f) ++crossings;
    prev = y;
  }
  return crossings * static_cast<double>(kRate) / static_cast<double>(to - from);
}

class LobbySound : public GameScenario {
 protected:
  void record() {
    afterFrame = [this] {
      const size_t at = recording.size();
      // Two parts became one without a fit: a merge, heard in this frame.
      const size_t parts = partCells().size();
      if (parts + 1 == partsBefore && !fitted) expected.push_back({"merge", {eng::Sfx::merge}, at});
      partsBefore = parts;
      fitted = false;
      recording.resize(at + kFrameSamples);
      engine->audio().mix(recording.data() + at, kFrameSamples);
    };
  }
  size_t now() const { return recording.size(); }
  void expect(const char* what, std::vector<eng::Sfx> sounds) { expected.push_back({what, std::move(sounds), now()}); }
  void tap() {
    expect("tap", {eng::Sfx::tap, eng::Sfx::speedBurst});
    line(SteadyPlayer::kTap);
  }
  void waitFor(float seconds) { line("wait " + std::to_string(seconds)); }
  void listen(eventManager& hub, EventTypes type, const char* what, eng::Sfx sound, bool onlyIncome = false) {
    hub.UpdateListeners(true, type, GameEvent::fromFunction([this, what, sound, onlyIncome](const std::any& data) {
                          if (onlyIncome && std::any_cast<int32_t>(data) <= 0) return;
                          expect(what, {sound});
                        }));
  }
  std::vector<std::string> partCells() const {
    std::vector<std::string> out;
    for (const auto& c : engine->findComponents<mergeSystem>().front()->describeCells())
      if (c.haveDetail) out.push_back(c.name);
    return out;
  }

  std::vector<float> recording;
  std::vector<Expected> expected;
  size_t partsBefore = 0;
  bool fitted = false;
};

TEST_F(LobbySound, TheFirstThirtySecondsHaveTheEngineAndEverySoundWhereItBelongs) {
  // Music has its own tests; without it every effect stands clear of the bed.
  engine->audio().setMusicOn(false);
  loadGame();
  eventManager* hub = engine->findComponents<sceneStart>(true).front()->hub();
  ASSERT_NE(hub, nullptr);
  listen(*hub, EventTypes::PRESS_SPAWN_BUTTON, "spawn", eng::Sfx::spawn);
  listen(*hub, EventTypes::ADD_DETAIL_TO_BIKE, "fit", eng::Sfx::fit);
  hub->UpdateListeners(true, EventTypes::ADD_DETAIL_TO_BIKE,
                       GameEvent::fromFunction([this](const std::any&) { fitted = true; }));
  listen(*hub, EventTypes::MONEY_CHANGE, "coin", eng::Sfx::coin, true);
  record();

  // The script: two parts bought, merged and fitted, then taps, faster and
  // faster, and a rest to the end of the 30 s.
  waitFor(1.f);
  line("click spawnButton");
  waitFor(0.8f);
  line("click spawnButton");
  waitFor(0.8f);
  std::vector<std::string> parts = partCells();
  ASSERT_EQ(parts.size(), 2u);
  line("drag " + parts[0] + " " + parts[1] + " 0.4");
  waitFor(0.8f);
  parts = partCells();
  ASSERT_EQ(parts.size(), 1u);
  line("drag " + parts[0] + " bikeDropZone 0.4");
  waitFor(1.5f);
  const size_t tapsFrom = now();
  for (float gap : {0.6f, 0.5f, 0.4f, 0.3f, 0.25f}) {
    for (int i = 0; i < 6; ++i) {
      tap();
      waitFor(gap);
    }
  }
  const size_t tapsTo = now();
  waitFor(static_cast<float>(30.0 - static_cast<double>(now()) / kRate));
  afterFrame = nullptr;
  ASSERT_GE(now(), static_cast<size_t>(30 * kRate - kFrameSamples));

  const std::string path = (testTempDir() / "lobby-session.wav").string();
  std::filesystem::create_directories(testTempDir());
  ASSERT_TRUE(wav::write(path, recording, kRate)) << path;
  const std::vector<float> heard = wav::read(path);
  ASSERT_EQ(heard.size(), recording.size());

  // The engine idles from the start and revs up under the taps.
  for (size_t s = kRate; s + kRate <= heard.size(); s += kRate)
    EXPECT_GT(rms(heard, s, s + kRate), 0.02) << "no engine at " << s / kRate << " s";
  const double restPitch = lowBandCrossings(heard, kRate, 3 * kRate);
  const double tappedPitch = lowBandCrossings(heard, tapsTo - 2 * kRate, tapsTo);
  EXPECT_GT(tappedPitch, restPitch * 1.1) << "the engine did not follow the speed";
  EXPECT_LE(*std::max_element(heard.begin(), heard.end()), 1.f);

  std::sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) { return a.sample < b.sample; });
  int taps = 0, coins = 0, merges = 0;
  std::printf("%-6s %10s %10s %8s %6s %s\n", "sound", "script s", "heard s", "delta ms", "level", "as");
  for (const Expected& e : expected) {
    const Onset o = findOnset(heard, e);
    const double delta = (static_cast<double>(o.sample) - static_cast<double>(e.sample)) * 1000.0 / kRate;
    std::printf("%-6s %10.3f %10.3f %8.1f %6.2f %s\n", e.what, static_cast<double>(e.sample) / kRate,
                static_cast<double>(o.sample) / kRate, delta, o.level, eng::sfxName(o.sound));
    EXPECT_GT(o.level, 0.6) << e.what << " at " << e.sample << " is not heard";
    // Played in the frame the script put it in: within one frame of its start.
    EXPECT_LE(std::abs(delta), 1000.0 / 60.0 + 0.5) << e.what << " at " << e.sample;
    taps += std::string(e.what) == "tap";
    coins += std::string(e.what) == "coin";
    merges += std::string(e.what) == "merge";
  }
  EXPECT_EQ(merges, 1);
  EXPECT_EQ(taps, 30);
  EXPECT_GE(coins, 2) << "riding pays: coins ring within 30 s";
  EXPECT_GT(tapsTo, tapsFrom);
}

// A cold start through the loader, so the outside services run: losing the
// focus silences the mixer in the very next pull and pauses the game (time
// scale 0, through the app events' hide path); regaining it resumes both.
TEST_F(LobbySound, FocusLossSilencesAndPausesAndFocusReturnResumes) {
  eng::Mixer& m = engine->audio();
  std::vector<float> out(kFrameSamples);
  // A frame, then its audio pulled as a device would; the loudness of that pull
  // after the first 128 samples (where a switch may still be ramping).
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      engine->frame(kDt);
      m.mix(out.data(), kFrameSamples);
    }
    return rms(out, 128, out.size());
  };
  content::registerAll(*engine, assets);
  ASSERT_TRUE(engine->scenes().loadSceneNow(content::kFirstScene));
  for (int i = 0; i < 600 && engine->findComponents<playerManager>().empty(); ++i) step(1);
  ASSERT_FALSE(engine->findComponents<playerManager>().empty()) << "the loader opens the game scene";
  ASSERT_GT(step(120), 0.01) << "the lobby is heard before the focus goes";
  ASSERT_EQ(engine->time().timeScale(), 1.f);

  engine->setFocus(false);
  EXPECT_EQ(step(1), 0.0) << "still heard after the focus went";
  EXPECT_EQ(engine->time().timeScale(), 0.f) << "the game did not pause";
  EXPECT_EQ(step(30), 0.0);

  engine->setFocus(true);
  EXPECT_GT(step(1), 0.01) << "the sound did not come back";
  EXPECT_EQ(engine->time().timeScale(), 1.f);
}

}  // namespace
