#pragma once
#include "engine/core/Component.h"
#include "engine/input/Input.h"

// Turns its object about the world's vertical axis as the first finger slides sideways.
class RotateCamera_Mobile : public Component {
public:
    float speed = 5.f;  // degrees per pixel of horizontal finger movement
    Touch touch;

    void Update() override;
};
