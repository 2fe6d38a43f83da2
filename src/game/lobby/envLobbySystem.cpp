/*
 * Keeps a chain of road chunks sliding along under the lobby ride. Init fills a pool,
 * ActivateLobby lays the first chunk, and from then on update() eases the road speed, moves the
 * chain and recycles it. A chunk's active flag is the only mark of whether it is free, so taking
 * or returning one is just switching it, and the deque stays ordered oldest first.
 */
#include "game/lobby/envLobbySystem.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/gameDependencyProvider.h"
#include "game/progress/gameplaySettingsSO.h"

void envLobbySystem::injectFields(Injector& in) { in(gs); }

void envLobbySystem::Init() {
  if (!chunkPrefab.valid()) {
    engine().log().error("envLobbySystem: no road chunk template; the lobby road stays empty");
    return;
  }
  for (eng::GameObject*& slot : chunkPool) {
    // Filled slots are kept, so a second Init only retries the empty ones.
    if (slot) continue;
    slot = engine().instantiate(chunkPrefab, &gameObject());
    if (slot) slot->setActive(false);
  }
}

eng::GameObject* envLobbySystem::TakeChunk() const {
  for (eng::GameObject* c : chunkPool)
    if (c && !c->activeSelf()) return c;
  return nullptr;
}

void envLobbySystem::PlaceChunk(eng::GameObject& _chunk, const eng::Vec3& _local) {
  _chunk.transform().setLocalPosition(_local);
  _chunk.setActive(true);
  movableChunks.push_back({&_chunk, false});
}

void envLobbySystem::ActivateLobby() {
  // Switching the old chain off first returns its chunks to the pool for TakeChunk.
  for (const envChunkContainer& c : movableChunks) c.myObj->setActive(false);
  movableChunks.clear();
  if (eng::GameObject* first = TakeChunk()) PlaceChunk(*first, eng::Vec3(0.f));
  isMoving = true;
}

void envLobbySystem::AddChunk() {
  eng::GameObject* next = TakeChunk();
  if (!next || movableChunks.empty()) return;
  const eng::Vec3 newest = movableChunks.back().myObj->transform().localPosition();
  // Measured from the newest chunk after this frame's move, so no gap opens: one at -61 gets its
  // successor at 139.
  PlaceChunk(*next, newest + eng::Vec3(0.f, 0.f, kChunkLength));
}

void envLobbySystem::RetireChunk() {
  if (movableChunks.empty()) return;
  movableChunks.front().myObj->setActive(false);
  movableChunks.pop_front();
}

void envLobbySystem::update() { RideStep(engine().time().deltaTime()); }

void envLobbySystem::RideStep(float _dt) {
  if (!isMoving) return;
  // Closes a share of the gap per frame: from 10 towards 20 with a follow speed of 2 and a frame
  // of 0.05 s gives 11.
  if (curSpeed != targetSpeed) curSpeed = eng::lerp(curSpeed, targetSpeed, _dt * followSpeed);
  MoveChunks(_dt);
  RecycleChunks();
}

void envLobbySystem::MoveChunks(float _dt) {
  const float multiplier = gs ? gs->lobbyEnvSpeedMultiplier : 0.f;
  const eng::Vec3 step(0.f, 0.f, -_dt * curSpeed * multiplier);
  for (const envChunkContainer& c : movableChunks) c.myObj->transform().translate(step);
}

void envLobbySystem::RecycleChunks() {
  // Retiring drops the oldest record, which shifts the rest down by one, so the
  // index stays put after a retire.
  size_t i = 0;
  while (i < movableChunks.size()) {
    envChunkContainer& c = movableChunks[i];
    const float z = c.myObj->transform().localPosition().z;
    if (z < kSpawnZ && !c.lastChunk) {
      c.lastChunk = true;
      AddChunk();
    }
    if (z < kRetireZ && movableChunks[i].lastChunk) {
      RetireChunk();
      continue;
    }
    ++i;
  }
}
