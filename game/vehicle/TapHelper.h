#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Transform;

// The in-run help that teaches hold and release at the first corners.
class TapHelper : public Component {
public:
    // 0 idle, 1 wait for press, 2 holding, -1 release point, -2 help over, 10 run ending.
    static int holdFlag;
    static int countHelpShown;
    static bool is_Help_Corner_Right;
    static Event<> OnHold;

    Ref<Transform> holdHelp_LeftCorner, holdHelp_RightCorner;
    Ref<Transform> releaseHelp_LeftCorner, releaseHelp_RightCorner;
    int flag = 0;
    bool isGameContinueAfterRewarded = false;

    static void ResetStatics();
};
