#pragma once
#include "engine/core/Component.h"

class Button;

// Marks the button of a window that Enter and the space bar press: PLAY, RESUME, NEXT STAGE ...
// Sits on the button's object. The key works the button only while it is drawn uncovered (its
// window open and nothing over its centre), and the press is used up, so one key press works one
// button and a space press on a window never also reaches the car.
class DefaultButton : public Component {
public:
    void Update() override;

    // Whether a player could press it now: active, interactable and topmost at its centre.
    bool Pressable() const;
};
