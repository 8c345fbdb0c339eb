/*
 * Turns a static request flag into a blinking alert: LateUpdate takes the request, sets holdFlag
 * to kShowing and starts BlinkEffect, which toggles the alert until holdFlag changes.
 */
#include "game/ui/HelpAlert.h"

#include "engine/core/GameObject.h"

bool HelpAlert::is_LeftMoveAlert = false;
bool HelpAlert::is_RightMoveAlert = false;
int HelpAlert::holdFlag = 0;

void HelpAlert::Start() {
    holdFlag = 0;
    if (Help_LeftMoveAlert) Help_LeftMoveAlert->SetActive(false);
    if (Help_RightMoveAlert) Help_RightMoveAlert->SetActive(false);
}

void HelpAlert::LateUpdate() {
    const auto serve = [this](bool& request, const Ref<GameObject>& alert) {
        if (!request) return;
        holdFlag = kShowing;
        if (alert) {
            alert->SetActive(true);
            StartCoroutine(BlinkEffect(alert, holdFlag));
        }
        request = false;
    };
    serve(is_RightMoveAlert, Help_RightMoveAlert);
    serve(is_LeftMoveAlert, Help_LeftMoveAlert);
}

Routine HelpAlert::BlinkEffect(Ref<GameObject> alert, int prevFlag) {
    if (alert) alert->SetActive(true);
    while (alert) {
        co_await WaitForSeconds{kBlinkSeconds};
        if (!alert) co_return;
        // Both alerts watch the same holdFlag, so one change ends both; each notices after its
        // current 0.05-second wait and is left hidden, whichever blink phase it was in.
        if (holdFlag != prevFlag) {
            flag = 0;
            alert->SetActive(false);
            co_return;
        }
        alert->SetActive(!alert->activeSelf());
    }
}

void HelpAlert::ResetStatics() {
    is_LeftMoveAlert = false;
    is_RightMoveAlert = false;
    holdFlag = 0;
}
