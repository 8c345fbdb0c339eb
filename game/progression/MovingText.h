#pragma once
#include "engine/core/Component.h"

class RectTransform;

// Two copies of a line that scroll leftward one after the other across their parent's width,
// each put back behind the other once it has left on the left. The speed is in canvas units per
// second of game time, so the scroll looks the same at any frame rate.
class MovingText : public Component {
public:
    Ref<RectTransform> textLine1;
    Ref<RectTransform> textLine2;
    float speed = 120.f;

    void Start() override;
    void Update() override;

    // The width the lines scroll across (their parent's), in canvas units.
    float Width() const;
};
