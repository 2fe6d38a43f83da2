/*
 * Adds lobby tap offsets, rotations and speeds to the shared raceTouchSettings and names each of
 * them to a visitor through fields(). The lobby numbers start at zero.
 */
#pragma once
// Pose settings of one rider view. The race fields mirror the gameplay
// settings ones; only those are read.
#include "engine/json/Json.h"
#include "engine/math/Math.h"
#include "game/progress/raceTouchSettings.h"

struct characterSettingsSO : raceTouchSettings {
  eng::Vec3 lobbyBikeBodyTapRotation{0.f};
  eng::Vec3 lobbyBikeParentTapOffset{0.f};
  eng::Vec3 lobbyCharacterIKTapOffset{0.f};
  float lobbyTapIncreaseSpeed = 0.f;
  float lobbyTapReduceSpeed = 0.f;
  float lobbyTapHandRotation = 0.f;
  float lobbyTapHandReduceProportion = 0.f;
  float lobbyTapHandSpeed = 0.f;
  template <class V>
  void fields(V& v) {
    v("lobbyBikeBodyTapRotation", lobbyBikeBodyTapRotation);
    v("lobbyBikeParentTapOffset", lobbyBikeParentTapOffset);
    v("lobbyCharacterIKTapOffset", lobbyCharacterIKTapOffset);
    v("lobbyTapIncreaseSpeed", lobbyTapIncreaseSpeed);
    v("lobbyTapReduceSpeed", lobbyTapReduceSpeed);
    v("lobbyTapHandRotation", lobbyTapHandRotation);
    v("lobbyTapHandReduceProportion", lobbyTapHandReduceProportion);
    v("lobbyTapHandSpeed", lobbyTapHandSpeed);
    // The base fields go to the same visitor, so they sit beside the lobby ones under their own
    // keys; without this call a visitor would pass them over.
    raceTouchFields(v);
  }
};
