// Costs of the engine's own per-frame work: the frame loop over many objects,
// tweens advancing, ray casts against a field of colliders, and the
// start-up render of every sound (its budget is 100 ms) and a mixer pull.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/tween/TweenManager.h"

using namespace eng;

namespace {
struct World {
  Log log;
  HeadlessPlatform platform{(std::filesystem::temp_directory_path() / "motomerge-bench").string()};
  Engine engine{platform, log, 1};
  World() { log.setStderr(false); }
};

// A typical small behaviour: moves its object a little every frame.
struct Drifter : Component {
  float speed = 1.f;
  void update() override {
    Transform& t = transform();
    t.setLocalPosition(t.localPosition() + Vec3(0.f, 0.f, speed * engine().time().deltaTime()));
  }
};

void BM_FrameLoop(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject& o = w.engine.createObject(std::to_string(i));
    o.addComponent<Drifter>().speed = static_cast<float>(i % 7);
    if (i % 4 == 0) w.engine.createObject("child", &o);  // some depth, as real rigs have
  }
  for (auto _ : state) w.engine.frame(1.f / 60.f);
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Tweens(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  std::vector<GameObject*> objs;
  for (int i = 0; i < n; ++i) objs.push_back(&w.engine.createObject("t"));
  for (int i = 0; i < n; ++i)
    w.engine.tweens().localMove(*objs[static_cast<size_t>(i)], Vec3(1.f, 2.f, 3.f), 1.f).setLoops(-1, LoopType::Yoyo);
  for (auto _ : state) w.engine.frame(1.f / 60.f);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  World w;
  // A 40 x 50 field of boxes along the track, on a few layers.
  for (int i = 0; i < 2000; ++i) {
    GameObject& o = w.engine.createObject("box");
    o.transform().setPosition({static_cast<float>(i % 40) * 3.f - 60.f, 0.f, static_cast<float>(i / 40) * 4.f});
    o.setLayer(i % 4);
    Collider::box(o, Vec3(1.f));
  }
  w.engine.frame(1.f / 60.f);
  RaycastHit hit;
  int k = 0;
  for (auto _ : state) {
    Vec3 origin(static_cast<float>(k % 40) * 3.f - 60.f, 5.f, static_cast<float>((k * 7) % 50) * 4.f);
    ++k;
    benchmark::DoNotOptimize(w.engine.physics().raycast(origin, -axis::up, 10.f, layerBit(k % 4), &hit));
  }
  state.counters["ns_per_ray"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raycast);

void BM_RaycastAfterMoves(benchmark::State& state) {
  // The worst case: something moved since the last query, so colliders resync.
  World w;
  GameObject* mover = nullptr;
  for (int i = 0; i < 2000; ++i) {
    GameObject& o = w.engine.createObject("box");
    o.transform().setPosition({static_cast<float>(i % 40) * 3.f, 0.f, static_cast<float>(i / 40) * 4.f});
    Collider::box(o, Vec3(1.f));
    mover = &o;
  }
  RaycastHit hit;
  float z = 0.f;
  for (auto _ : state) {
    mover->transform().setPosition({0.f, 0.f, z += 0.01f});
    benchmark::DoNotOptimize(w.engine.physics().raycast({0.f, 5.f, 0.f}, -axis::up, 10.f, kAllLayers, &hit));
  }
}
BENCHMARK(BM_RaycastAfterMoves)->Unit(benchmark::kMicrosecond);

// What the game pays once at start-up: every effect and loop synthesised.
void BM_RenderAllSounds(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kSfxCount; ++i) benchmark::DoNotOptimize(renderSfx(static_cast<Sfx>(i), Mixer::kSampleRate));
    for (int i = 0; i < kLoopCount; ++i) benchmark::DoNotOptimize(renderLoop(static_cast<Loop>(i), Mixer::kSampleRate));
  }
}
BENCHMARK(BM_RenderAllSounds)->Unit(benchmark::kMillisecond);

// One device buffer with every voice busy, the engine and a music crossfade.
void BM_MixBusyBuffer(benchmark::State& state) {
  const SoundBank& bank = SoundBank::shared();
  Mixer m;
  const int hit = m.addClip("crash", bank.sfx[static_cast<size_t>(Sfx::crash)]);
  m.setEngineLoops(m.addClip("idle", bank.loops[0]), m.addClip("rev", bank.loops[1]));
  m.setEngine(1.5f, 0.5f, 0.5f);
  const int lobby = m.addClip("lobby", bank.loops[2]), race = m.addClip("race", bank.loops[3]);
  std::vector<float> out(512);
  bool flip = false;
  for (auto _ : state) {
    for (int i = 0; i < Mixer::kVoices; ++i) m.play(hit);
    m.playMusic((flip = !flip) ? lobby : race, 0.5f);
    m.mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixBusyBuffer)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
