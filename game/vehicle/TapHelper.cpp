#include "game/vehicle/TapHelper.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/core/GameStatistics.h"
#include "game/core/TimeScale.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"

int TapHelper::holdFlag = HoldState::Idle;
int TapHelper::countHelpShown = 0;
bool TapHelper::is_Help_Corner_Right = true;
Event<> TapHelper::OnHold;

namespace {
void Show(Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}
bool IsShown(Transform* t) { return t && t->gameObject()->activeSelf(); }
}  // namespace

bool TapHelper::IsNewPlayer() {
    return GameStatistics::endlessHighestScore <= 4 && GameStatistics::Complete_X_Challenge <= 1 &&
           UpgradeScore_Manager::upgrade_CurrentScore <= 4;
}

void TapHelper::Awake() {
    // The car raises this while it is being created, so subscribe before any Start.
    CarController::OnContinueAfterRewarded.Add(this, &TapHelper::OnContinueAfterRewarded);
    countHelpShown = 0;
}

void TapHelper::Start() {
    holdFlag = HoldState::Idle;
    HideHoldMarks();
    Show(releaseHelp_LeftCorner, false);
    Show(releaseHelp_RightCorner, false);
    GamePlayScreenButtons::OnGamePaused.Add(this, &TapHelper::OnGamePaused);
    if (!CornersCanTeach()) {
        // Nothing can complete the help on this track, and whoever starts here has finished a
        // stage already: the help counts as done, or its hint, its slow motion and its alert
        // would stay for the whole run.
        MainScreen::isHelpShowOnce = true;
        holdFlag = HoldState::HelpOver;
        return;
    }
    StartCoroutine(HelpStart());
}

bool TapHelper::CornersCanTeach() {
    // The endless track lays the first-run corner style, the one with "Hold" and "Release"
    // volumes, on the first stage only.
    return !(CarController::IsEndlessRun() && UpgradeScore_Manager::stage_Index >= 2);
}

void TapHelper::OnDestroy() {
    GamePlayScreenButtons::OnGamePaused.Remove(this, &TapHelper::OnGamePaused);
    CarController::OnContinueAfterRewarded.Remove(this, &TapHelper::OnContinueAfterRewarded);
}

Routine TapHelper::HelpStart() {
    co_await WaitForSeconds{0.15f};
    holdFlag = HoldState::WaitForPress;
    co_await WaitForSeconds{0.25f};
    if (!isGameContinueAfterRewarded && IsNewPlayer()) TimeScale::Ask(TimeRequest::HelpSlowMotion);
}

void TapHelper::OnGamePaused() {
    HideHoldMarks();
    Show(releaseHelp_LeftCorner, false);
    Show(releaseHelp_RightCorner, false);
}

void TapHelper::OnContinueAfterRewarded() { isGameContinueAfterRewarded = true; }

// Each help cycle teaches its own corner, so the fingertip stands on that corner's side. With y up
// and +x to the right of +z, a turn to the right has a positive vertical cross product.
bool TapHelper::CornerTurnsRight() {
    if (const CarController* car = CarController::instance.get()) {
        const float turn = glm::cross(car->currDirection, car->nextDirection).y;
        if (turn > 0.5f)
            is_Help_Corner_Right = true;
        else if (turn < -0.5f)
            is_Help_Corner_Right = false;
    }
    return is_Help_Corner_Right;
}

Transform* TapHelper::HoldMark() const { return CornerTurnsRight() ? holdHelp_RightCorner : holdHelp_LeftCorner; }
Transform* TapHelper::ReleaseMark() const {
    return CornerTurnsRight() ? releaseHelp_RightCorner : releaseHelp_LeftCorner;
}

void TapHelper::HideHoldMarks() {
    Show(holdHelp_LeftCorner, false);
    Show(holdHelp_RightCorner, false);
}

void TapHelper::StartBlink(Transform* mark, int value) {
    if (mark) StartCoroutine(BlinkEffect(mark, value));
}

void TapHelper::Update() {
    if (holdFlag == HoldState::WaitForPress)
        WhileWaitingForPress();
    else if (holdFlag == HoldState::AtReleasePoint)
        AtReleasePoint();
}

void TapHelper::WhileWaitingForPress() {
    if (Input::GetMouseButtonDown(0)) {
        holdFlag = HoldState::Holding;
        OnHold.Invoke();
        StartBlink(HoldMark(), HoldState::Holding);
    } else if (!IsShown(HoldMark()) && flag == 0 && HoldMark()) {
        flag = 1;
        Show(HoldMark(), true);
        StartBlink(HoldMark(), HoldState::WaitForPress);
    }
}

void TapHelper::AtReleasePoint() {
    HideHoldMarks();
    if (Input::GetMouseButtonUp(0)) {
        OnHold.Invoke();
        Show(ReleaseMark(), false);
        if (countHelpShown > 1) {
            MainScreen::isHelpShowOnce = true;
            holdFlag = HoldState::HelpOver;
        } else {
            holdFlag = HoldState::WaitForPress;
            ++countHelpShown;
        }
    } else if (!IsShown(ReleaseMark()) && flag == 0 && ReleaseMark()) {
        flag = 1;
        Show(ReleaseMark(), true);
        StartBlink(ReleaseMark(), HoldState::AtReleasePoint);
    }
}

Routine TapHelper::BlinkEffect(Ref<Transform> _trans, int prevFlag) {
    if (isGameContinueAfterRewarded || (UpgradeScore_Manager::stage_Index >= 2 && MainScreen::isHelpShowOnce)) {
        HideHoldMarks();
        co_return;
    }
    if (!_trans) co_return;
    Text* text = _trans->gameObject()->GetComponentInChildren<Text>(true);
    Show(_trans, true);
    for (int i = 0;; ++i) {
        if (!_trans) co_return;
        if (text) {
            if (holdFlag == HoldState::WaitForPress)
                text->text = kHoldText;
            else if (holdFlag == HoldState::Holding)
                text->text = kKeepText;
            else if (holdFlag == HoldState::AtReleasePoint)
                text->text = kReleaseText;
        }
        Show(_trans, i % 4 != 0);
        if (holdFlag != prevFlag) {
            flag = 0;
            Show(_trans, false);
            co_return;
        }
        // A fifth of the time scale in scaled time: 0.2 s of real time at any time scale.
        co_await WaitForSeconds{Time::timeScale / 5.f};
    }
}

void TapHelper::ResetStatics() {
    holdFlag = HoldState::Idle;
    countHelpShown = 0;
    is_Help_Corner_Right = true;
    OnHold.Clear();
}
