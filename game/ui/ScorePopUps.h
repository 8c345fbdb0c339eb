#pragma once
// The score pop-ups of a run: copies of the run manager's template, reused once they have landed.
// A new copy is made only while all the others fly, so each keeps a lane of its own: the
// template's lane for the first, mirrored across the middle for the second, and so on.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

class Transform;

namespace ScorePopUps {

// The first resting pop-up of `pool`, shown again; otherwise a new copy of `popUp` in the next
// lane. Null when there is neither.
Transform* Take(std::vector<Ref<Transform>>& pool, const Prefab& popUp);

// Writes "caption\n+points" and flies the text from the middle up its lane to the resting place
// the template gives it; `landed` runs when it arrives.
void Fly(Transform* popUp, const std::string& caption, int points, float seconds, std::function<void()> landed);

}  // namespace ScorePopUps
