#pragma once
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// A strip of skid marks left behind a wheel while `emit` is set.
class Skidmark : public Component {
public:
    struct Section {
        Vector3 point{0.f};
        Vector3 upDir{0.f};
        float time = 0.f;
    };
    bool emit = false;
    float width = 0.3f;
    float duration = 3.f;
    float minDist = 0.2f;
    Color startColor{0.05f, 0.05f, 0.05f, 0.8f};
    Color endColor{0.05f, 0.05f, 0.05f, 0.f};
    std::deque<Section> sections;
};
