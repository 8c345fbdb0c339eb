/*
 * Shows the goal dialog when a locked card is pressed. The card's event brings its data, progress
 * and model; the handler fills in the texts and the bar, places its own copy of the model and
 * opens the dialog with a tween. Closing runs the tween backwards, then hides the dialog and
 * destroys the copy.
 */
#include "game/progression/PlayerUnlockHandler.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/progression/PlayerData.h"
#include "game/progression/PlayerSelection.h"
#include "game/progression/UnlockDiscription.h"

void PlayerUnlockHandler::Awake() {
    PlayerSelection::OnUnlockButtonPressed.Add(this, &PlayerUnlockHandler::OnUnlockButtonPressed);
}

void PlayerUnlockHandler::OnDestroy() {
    PlayerSelection::OnUnlockButtonPressed.Remove(this, &PlayerUnlockHandler::OnUnlockButtonPressed);
}

// The first child of the alert is the part that is animated; null means the dialog opens and
// closes without a tween.
GameObject* PlayerUnlockHandler::Card() const {
    if (!unlockAlert || unlockAlert->transform()->childCount() == 0) return nullptr;
    return unlockAlert->transform()->GetChild(0)->gameObject();
}

void PlayerUnlockHandler::OnUnlockButtonPressed(PlayerData* playerData, int currentValue, GameObject* _player) {
    if (!playerData) return;
    if (unlockAlert) unlockAlert->SetActive(true);
    if (GameObject* card = Card()) {
        // A closing tween may still be running; left alone, it would work against the opening one
        // and hide the alert at its end.
        Tween::Cancel(card);
        card->transform()->SetLocalScale({0.f, 1.f, 1.f});
        Tween::Scale(card, Vector3(1.f), 0.25f).SetEase(Ease::OutBack);
    }
    if (text_heading) text_heading->text = playerData->playerName;
    if (text_stats) text_stats->text = std::to_string(currentValue) + "/" + std::to_string(playerData->valueToUnlock);
    // A goal of zero or less becomes 1 to keep the division below valid. The progress text above
    // still shows the original number.
    const int goal = playerData->valueToUnlock > 0 ? playerData->valueToUnlock : 1;
    if (percentageBar) {
        const Vector3 s = percentageBar->localScale();
        // The bar is scaled in x only: 30 of 120 gives 0.25, and a progress of -1 counts as 0.
        percentageBar->SetLocalScale(
            {static_cast<float>(std::max(currentValue, 0)) / static_cast<float>(goal), s.y, s.z});
    }
    // The previous copy goes first, so opening the dialog for another card doesn't leave two
    // models in it.
    if (playerToUnlock) Object::Destroy(playerToUnlock.get());
    if (_player && disPlayPlayerRef) {
        // The copy becomes a sibling of the placeholder, so the placeholder's local position and
        // scale fit it unchanged.
        GameObject* copy = Object::Instantiate(_player, disPlayPlayerRef->parent());
        if (copy) {
            copy->transform()->SetLocalPosition(disPlayPlayerRef->localPosition());
            copy->transform()->SetLocalScale(disPlayPlayerRef->localScale());
            copy->transform()->SetLocalRotation(Quat::identity);
        }
        playerToUnlock = copy;
    }
    if (text_discription) text_discription->text = UnlockDiscription::GetUnlockDis(true, playerData->_unlockType, goal);
}

void PlayerUnlockHandler::DeActiveAlert() {
    SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
    GameObject* card = Card();
    if (!card) {
        DeactiveUnlockAlert();
        return;
    }
    Tween::Cancel(card);
    // The alert has to stay active until the tween ends, so hiding it is left to the completion
    // callback.
    Tween::Scale(card, {0.f, 1.f, 1.f}, 0.25f).SetEase(Ease::InBack).SetOnComplete(this, [this] {
        DeactiveUnlockAlert();
    });
}

void PlayerUnlockHandler::DeactiveUnlockAlert() {
    if (unlockAlert) unlockAlert->SetActive(false);
    // The handler owns this copy; the card's own model is not touched.
    if (playerToUnlock) Object::Destroy(playerToUnlock.get());
}
