#pragma once
#include "engine/core/Component.h"

class Light;

// A light that flickers: at every physics step it is on nine times in ten, at random.
class FlashingLight : public Component {
public:
    static constexpr float kOnChance = 0.9f;

    Ref<Light> flashingLight;

    void Start() override;
    void FixedUpdate() override;
};
