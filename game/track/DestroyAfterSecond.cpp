/*
 * Hands the delay to the engine once, so no timer runs here.
 */
#include "game/track/DestroyAfterSecond.h"

#include "engine/core/Engine.h"

void DestroyAfterSecond::Start() { Object::Destroy(gameObject(), kDelay); }
