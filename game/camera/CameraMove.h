#pragma once
#include "engine/core/Component.h"

class GameObject;

// The car model's wheelie and tilt moves.
class CameraMove : public Component {
public:
    Ref<GameObject> wheelieParticle;
    int wheelies = 0;  // how many were started (the full move comes with the camera work)
    virtual void DoWheelie();
    void ResetActualValue();
};
