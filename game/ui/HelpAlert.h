#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class GameObject;

// The help scenes' left and right move alerts: a request flag shows its alert blinking until the
// help step (holdFlag) moves on.
class HelpAlert : public Component {
public:
    static constexpr float kBlinkSeconds = 0.05f;
    static constexpr int kShowing = 2;  // holdFlag while an alert blinks

    Ref<GameObject> Help_LeftMoveAlert, Help_RightMoveAlert;
    static bool is_LeftMoveAlert, is_RightMoveAlert;
    static int holdFlag;
    int flag = 0;

    void Start() override;
    void LateUpdate() override;
    Routine BlinkEffect(Ref<GameObject> alert, int prevFlag);

    static void ResetStatics();
};
