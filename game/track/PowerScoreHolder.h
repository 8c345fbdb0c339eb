#pragma once
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

class Collider;

// A power cube on the road: the car's centre sensor collects it; it scores in the endless run.
// Its volume belongs on PlayerCube::kTargetLayer, the one layer the sensor meets.
class PowerScoreHolder : public Component {
public:
    static constexpr float kHideDelay = 0.1f;  // scaled seconds from the touch to the cube going

    int Addscore = 0;
    Prefab AddScoreBlast_Effect;

    void OnTriggerEnter(Collider& other) override;

private:
    Routine HideAfter(float delay);
};
