#pragma once
#include "engine/core/Component.h"

// Removes its object half a second after its first frame (short-lived effects).
class DestroyAfterSecond : public Component {
public:
    static constexpr float kDelay = 0.5f;
    void Start() override;
};
