#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

// On the car body template of a run: when the body is made it builds the chosen vehicle's run
// model inside itself (before the car looks for the wheel mounts), hands that model's tail
// particles to the body's own "Tail_Particals_Refrence" and removes itself.
class Player_Enable : public Component {
public:
    std::vector<Prefab> transformArray;  // the run models in roster order: entry n - 1 for vehicle n

    void Awake() override;
};
