/*
 * Writes a praise or fault message into the text owned by the run display, then hides it after two
 * seconds. ShowRewardPopUp picks the wording and colour, and HideAfter does the delayed hiding. If
 * the display or its text is absent, nothing happens.
 */
#include "game/themes/Complement_PopupText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"

namespace {
// Entry 0 is blank because it belongs to the starting theme; praise for a raised theme begins at
// entry 1.
const std::array<std::string, 10> kRewardComments = {
    "",
    "Outstanding !",
    "Marvellous !",
    "Awesome !",
    "Top-Notch !",
    "Matchless !",
    "Off the chart\n Nine !",
    "Unbelievable !",
    "Mind Blowing !",
    "at a loss\n for words !",
};
const std::array<std::string, 2> kFailComments = {"Wrong Lane ", "Drift in Green Lane"};
}  // namespace

// The public arrays are changeable copies; the constants above keep the wording that ResetStatics
// puts back.
std::array<std::string, 10> Complement_PopupText::firstRewardComments = kRewardComments;
std::array<std::string, 2> Complement_PopupText::failRewardComments = kFailComments;

void Complement_PopupText::ResetStatics() {
    firstRewardComments = kRewardComments;
    failRewardComments = kFailComments;
}

// On this path PerfectDrift stands for a drift that went wrong, and one of the two fail comments
// is drawn at random. PowerCube has no fault wording and gives an empty string.
std::string Complement_PopupText::FaultText(PopupMessageType messageType) {
    switch (messageType) {
        case PopupMessageType::PerfectDrift:
            return failRewardComments[static_cast<std::size_t>(Random::Range(0, 2))] + " X" + "1";
        case PopupMessageType::BarrelHit:
        case PopupMessageType::BarricadeHit:
            return "Avoid Obstacles";
        default:
            return "";
    }
}

void Complement_PopupText::ShowRewardPopUp(int commentNumber, bool isRewardPopUp, PopupMessageType messageType) {
    // Keeps the index inside the ten entries: 9 stays 9, 10 becomes 1 and 18 becomes 0. Negative
    // numbers are not handled, so callers must pass 0 or more.
    if (commentNumber > kLastComment) commentNumber %= kLastComment;
    GamePlayScreenButtons* display = GamePlayScreenButtons::instance.get();
    Text* text = display ? display->Complement_PopupText.get() : nullptr;
    if (!text) return;

    if (isRewardPopUp) {
        // The level shown is one above the index: 3 gives "Awesome !" with "Speed Level X 4".
        text->text = firstRewardComments[static_cast<std::size_t>(commentNumber)] + " \nSpeed Level X " +
                     std::to_string(commentNumber + 1);
        // Starts at double size so that the tween can shrink it to normal.
        text->transform()->SetLocalScale(Vector3(2.f));
        Tween::Scale(text->gameObject(), Vector3(1.f), 0.4f).SetEase(Ease::InBack);
        // (251, 255, 0) given on the 0-to-1 scale saturates to full yellow.
        text->color = Color(1.f, 1.f, 0.f, 1.f);
    } else {
        text->text = FaultText(messageType);
        text->color = Color(1.f, 0.f, 0.f, 1.f);
    }

    // Once the level is completed the pop-up is hidden instead of shown, and no hide routine is
    // started.
    if (CarController::levelCompleted_Flag) {
        text->gameObject()->SetActive(false);
        return;
    }
    text->gameObject()->SetActive(true);
    // Earlier hide routines keep running: an older one may hide this pop-up early.
    StartCoroutine(HideAfter(text->gameObject(), 2.f));
}

Routine Complement_PopupText::HideAfter(Ref<GameObject> popUp, float seconds) {
    co_await WaitForSeconds{seconds};
    // The display may have been destroyed during the wait, so the reference is resolved only now.
    if (GameObject* go = popUp.get()) go->SetActive(false);
}
