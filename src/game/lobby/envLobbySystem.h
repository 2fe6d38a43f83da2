#pragma once
#include <array>
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Math.h"
#include "game/core/Roles.h"
#include "game/core/updateOrder.h"

namespace eng {
class GameObject;
}
class gameplaySettingsSO;

struct envChunkContainer {
  eng::GameObject* myObj = nullptr;
  // Set once this chunk has laid its successor down.
  bool lastChunk = false;
};

// The lobby road. The hero stays at the origin; a short chain of road chunks
// slides past it towards -z at the road speed and is recycled from a pool of
// five, so nothing is created or destroyed while riding.
class envLobbySystem : public eng::Component, public iBaseGameElement {
 public:
  gameplaySettingsSO* gs = nullptr;

  // One chunk, kChunkLength long along the road axis.
  eng::Template chunkPrefab;
  std::array<eng::GameObject*, 5> chunkPool{};
  std::deque<envChunkContainer> movableChunks;
  bool isMoving = false;
  float curSpeed = 0.f;
  float targetSpeed = 0.f;
  float followSpeed = 0.f;

  static constexpr float kChunkLength = 200.f;
  // With these, at most three chunks are in use at once.
  static constexpr float kSpawnZ = -60.f;
  static constexpr float kRetireZ = -420.f;

  void injectFields(Injector& in) override;
  void Init();
  void ActivateLobby();
  int updateOrder() const override { return gameOrder::actors; }
  void update() override;
  // One frame of the ride; update() calls it with the frame time.
  void RideStep(float _dt);
  void SetTargetSpeed(float _speed) { targetSpeed = _speed; }
  void SetFollowSpeed(float _speed) { followSpeed = _speed; }

 private:
  eng::GameObject* TakeChunk() const;
  void PlaceChunk(eng::GameObject& _chunk, const eng::Vec3& _local);
  void AddChunk();
  void RetireChunk();
  void MoveChunks(float _dt);
  void RecycleChunks();
};
