#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Transform;

// The values of TapHelper::holdFlag: where the help is, read by the car and the track too.
namespace HoldState {
inline constexpr int Idle = 0;             // no help step active
inline constexpr int WaitForPress = 1;     // "Press and hold Finger to Drift"
inline constexpr int Holding = 2;          // the finger is down: "Keep Finger Pressed To Turn"
inline constexpr int AtReleasePoint = -1;  // "Release Finger to Go"
inline constexpr int HelpOver = -2;        // done for this scene
inline constexpr int RunEnding = 10;       // the run is ending; the help does nothing more
}  // namespace HoldState

// The in-run help that teaches hold and release at the first corners.
class TapHelper : public Component {
public:
    static int holdFlag;  // a HoldState value
    static int countHelpShown;
    // The marks' side: the track writes it for the first corner; while the help runs it follows
    // the corner the car is heading for (true when that corner turns right).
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
    // Whether this run's corners carry the volumes the help needs to run to its end.
    static bool CornersCanTeach();
    static void ResetStatics();

private:
    Routine HelpStart();
    void WhileWaitingForPress();
    void AtReleasePoint();
    // The side of the corner the car is heading for, kept in is_Help_Corner_Right.
    static bool CornerTurnsRight();
    Transform* HoldMark() const;
    Transform* ReleaseMark() const;
    void HideHoldMarks();
    void StartBlink(Transform* mark, int value);
};
