/*
 * Publishes the latest holder to wake; a destroyed holder clears the static reference only while
 * it is its own.
 */
#include "game/missions/MissionValueHolder.h"

Ref<MissionValueHolder> MissionValueHolder::instance;

void MissionValueHolder::ResetStatics() { instance.reset(); }

void MissionValueHolder::Awake() { instance = this; }

void MissionValueHolder::OnDestroy() {
    if (instance.get() == this) instance.reset();
}
