#pragma once
// Plays a named clip of a track piece's animation. Kept in its own source: the animation and
// render headers of the engine each name a different WrapMode and cannot meet in one file.
#include <string_view>

#include "engine/core/Object.h"

class Animation;
class GameObject;

namespace TrackAnimation {
// Enables the component and plays `clip` from its start at `speed`; false when it has no such clip.
bool Play(Animation* animation, std::string_view clip, float speed);
// The object's animation component into `out` (null when it has none).
void Find(GameObject* go, Ref<Animation>& out);
}  // namespace TrackAnimation
