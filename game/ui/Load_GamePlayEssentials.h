#pragma once
#include "engine/core/Component.h"

// In every run scene: loads the scene of the objects every run shares beside it.
class Load_GamePlayEssentials : public Component {
public:
    void Awake() override;
};
