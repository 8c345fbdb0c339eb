#pragma once
#include "engine/core/Component.h"

class Transform;

// Mirrors another object's local placement each frame.
class FollowTarget : public Component {
public:
    Ref<Transform> target;

    void Update() override;
};
