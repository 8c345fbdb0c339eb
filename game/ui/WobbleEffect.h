#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// A button that pulses to catch the eye: its scale swings to wobbleAmount times its own and back,
// `dur` seconds each way on a sine curve, for as long as the effect is on it. Removing the effect
// stops the swing (the remover puts the scale back).
class WobbleEffect : public Component {
public:
    float dur = 0.5f;
    float wobbleAmount = 1.1f;

    void Start() override;
    void OnDestroy() override;

    Vector3 StartScale() const { return startScale_; }

private:
    Vector3 startScale_{1.f};
};
