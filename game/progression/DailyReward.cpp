/*
 * Switches the parts of one day card on and off, and skips any part the card lacks.
 */
#include "game/progression/DailyReward.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The caption is a child of the mark's object, so hiding the mark with ShowDone hides the caption
// too.
Text* DailyReward::DoneText() const {
    Transform* t = done ? done->transform() : nullptr;
    if (!t || t->childCount() == 0) return nullptr;
    return t->GetChild(0)->gameObject()->GetComponent<Text>();
}

void DailyReward::SetDoneText(const char* text) const {
    if (Text* t = DoneText()) t->text = text;
}

void DailyReward::ShowDone(bool shown) const {
    if (done) done->gameObject()->SetActive(shown);
}

// Turns off the picture alone; the object stays active, so its caption can still show.
void DailyReward::SetDoneImage(bool on) const {
    if (done) done->SetEnabled(on);
}

void DailyReward::ShowClaim(bool shown) const {
    if (claim) claim->gameObject()->SetActive(shown);
}

void DailyReward::Dull(float alpha) const {
    if (group) group->alpha = alpha;
}
