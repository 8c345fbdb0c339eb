#pragma once
#include "engine/core/Component.h"

// On the ground and water volumes: a knocked cone that falls in splashes and is gone.
class GroundTriggerChecker : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};
