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

    static constexpr const char* kHoldText = "Press and hold Finger to Drift";
    static constexpr const char* kKeepText = "Keep Finger Pressed To Turn";
    static constexpr const char* kReleaseText = "Release Finger to Go";

    Ref<Transform> holdHelp_LeftCorner, holdHelp_RightCorner;
    Ref<Transform> releaseHelp_LeftCorner, releaseHelp_RightCorner;
    int flag = 0;
    bool isGameContinueAfterRewarded = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnGamePaused();
    void OnContinueAfterRewarded();
    Routine BlinkEffect(Ref<Transform> _trans, int prevFlag);

    // Few points, no mission won and no score carried: the help slows the game down for them.
    static bool IsNewPlayer();
    static void ResetStatics();

private:
    Routine HelpStart();
    void WhileWaitingForPress();
    void AtReleasePoint();
    Transform* HoldMark() const;
    Transform* ReleaseMark() const;
    void HideHoldMarks();
    void StartBlink(Transform* mark, int value);
};
