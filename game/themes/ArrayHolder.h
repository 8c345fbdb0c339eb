#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/themes/ParticleArray.h"

// Scene-side lists handed over as a whole: the car model's tail-particle groups, or a set of objects.
class ArrayHolder : public Component {
public:
    std::vector<Ref<Transform>> transformArray;
    std::vector<ParticleArray> particleArray;
};
