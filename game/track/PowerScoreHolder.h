#pragma once
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

// A power cube on the road: collected by the car, it scores in the endless run.
class PowerScoreHolder : public Component {
public:
    int Addscore = 0;
    Prefab AddScoreBlast_Effect;
};
