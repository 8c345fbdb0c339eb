#pragma once
#include "engine/core/Component.h"

class Light;

// The speed themes' flashing light: at every physics step it is on half the time, at random.
// Disabled (a theme without flicker), it leaves the light steadily on.
class FlashingLight1 : public Component {
public:
    static constexpr float kOnChance = 0.5f;

    Ref<Light> flashingLight;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
};
