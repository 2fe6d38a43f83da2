/*
 * Caches the rigid body of its own object at start.
 */
#include "game/race/physics/bikeExternalInput.h"

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

void bikeExternalInput::start() { myRigi = gameObject().getComponent<eng::RigidBody>(); }
