#pragma once
#include "engine/core/Component.h"

class GameObject;
class Text;

// A mission run that a wall, a container or the last life has wrecked does not end by itself: the
// player leaves it through the pause window. This makes that moment read: a moment after the
// wreck the car comes apart, a caption says what to do, the pause button pulses, and the pause
// window offers RESTART first instead of a RESUME that could not drive on.
class MissionWreckCue : public Component {
public:
    static constexpr float kDelay = 0.8f;  // scaled seconds from the wreck to the cue

    Ref<GameObject> pauseButton;
    Ref<GameObject> caption;       // shown with the cue
    Ref<GameObject> glow;          // behind the pause button, shown with the cue
    Ref<GameObject> arrow;         // points at the pause button, bobs with the cue
    Ref<GameObject> resumeButton;  // hidden with the cue
    Ref<GameObject> restartButton;

    void Start() override;
    void Update() override;

    bool Cued() const { return cued_; }

private:
    Routine Cue();
    bool seen_ = false;
    bool cued_ = false;
};
