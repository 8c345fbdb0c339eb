#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// Tail-particle objects that are switched on and off together (one group per speed theme).
class ParticleArray {
public:
    std::vector<Ref<Transform>> particles;

    void SetActive(bool active) const;
};
