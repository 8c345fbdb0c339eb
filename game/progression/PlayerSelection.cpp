/*
 * Runs one vehicle card from its set-up to its presses. Start compares the goal progress and the
 * stored state, then shows the card as locked, new or normal. Presses on the toggle, the unlock
 * button or the background end either in Choose or in OnUnlockButtonPressed. The cards share
 * targetNumber, and OnPlayerSelection makes each of them compare its own number with it.
 */
#include "game/progression/PlayerSelection.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/SoundManager.h"
#include "game/progression/PlayerData.h"
#include "game/progression/PlayerPresfManager.h"

Event<> PlayerSelection::OnPlayerSelection;
Event<PlayerData*, int, GameObject*> PlayerSelection::OnUnlockButtonPressed;

namespace {
template <class T>
void Show(const Ref<T>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

int PlayerSelection::State() const { return PlayerPresfManager::StatsOf(number); }

void PlayerSelection::Awake() {
    OnPlayerSelection.Add(this, &PlayerSelection::OnPlayerSelect);
    // Passing this as the owner lets OnDestroy remove the lambda, which would otherwise be left
    // holding a pointer to a destroyed card.
    if (Button* b = unlockButton.get()) b->onClick.Add([this] { ShowLockedPlayerAlert(); }, this);
    if (playerBgImage)
        if (auto* b = playerBgImage->GetComponent<Button>()) b->onClick.Add([this] { ShowLockedPlayerAlert(); }, this);
    if (Toggle* t = selectButton.get()) t->onValueChanged.Add([this](bool on) { SelectPlayer(on); }, this);
}

void PlayerSelection::OnDestroy() {
    OnPlayerSelection.Remove(this, &PlayerSelection::OnPlayerSelect);
    if (Button* b = unlockButton.get()) b->onClick.Remove(this);
    if (playerBgImage)
        if (auto* b = playerBgImage->GetComponent<Button>()) b->onClick.Remove(this);
    if (Toggle* t = selectButton.get()) t->onValueChanged.Remove(this);
}

void PlayerSelection::Start() {
    playersData = playerSampleRef ? playerSampleRef->GetComponent<PlayerData>() : nullptr;
    Outline* outline = playerBgImage ? playerBgImage->GetComponent<Outline>() : nullptr;
    // Done before the early returns below, so every kind of card starts with the right toggle and
    // label.
    OnPlayerSelect();
    if (caption && playersData) caption->text = playersData->playerName;
    Show(progressText, false);
    if (number == 1) {
        Show(selectButton, true);
        Show(unlockButton, false);
        SetLook(2, outline);
        return;
    }
    current_X_Value = playersData ? playersData->Progress(number) : 0;
    const int goal = playersData ? playersData->valueToUnlock : 0;
    // Either condition is enough: 12 of 10 unlocks a card still stored as locked, and a card with
    // state 0 or higher stays unlocked whatever its counter says.
    if (current_X_Value >= goal || State() != PlayerStatsEnum::locked) {
        PlayerUnlocked(outline);
        return;
    }
    Show(selectButton, false);
    Show(unlockButton, true);
    SetLook(0, outline);
    if (progressText) {
        progressText->text = std::to_string(current_X_Value) + "/" + std::to_string(goal);
        Show(progressText, true);
    }
}

void PlayerSelection::SetLook(int index, Outline* outline) {
    look = index;
    if (playerBgImage && static_cast<std::size_t>(index) < levelBgTextures.size())
        playerBgImage->sprite = levelBgTextures[static_cast<std::size_t>(index)];
    if (outline) outline->SetEnabled(false);
}

void PlayerSelection::PlayerUnlocked(Outline* outline) {
    Show(selectButton, true);
    Show(unlockButton, false);
    const bool days = playersData && playersData->_unlockType == PlayerData::Unlock_with_X_consecutive_days;
    // A day goal goes straight to state 1, after which Progress reports the goal as met and the
    // run tracker skips the vehicle.
    if (days && State() <= PlayerStatsEnum::unlockedFromPlayerSelection)
        PlayerPresfManager::Prefs_SetPlayerStats(number, PlayerStatsEnum::unlockedFromGamePlay);
    // Other goals reached while the state is still locked get state 0. A state of 1 or more is
    // kept.
    if (State() == PlayerStatsEnum::locked)
        PlayerPresfManager::Prefs_SetPlayerStats(number, PlayerStatsEnum::unlockedFromPlayerSelection);
    // Must follow the writes above, because it picks the look from the state they stored.
    CheckNewPlayer(outline);
}

void PlayerSelection::CheckNewPlayer(Outline* outline) {
    const int state = State();
    if (state < PlayerStatsEnum::unlockedFromPlayerSelection) {
        SetLook(0, outline);
    } else if (state <= PlayerStatsEnum::displayedUnlockedAlert) {
        SetLook(1, outline);
        // SetLook switches the outline off, so the blinking has to start after it.
        if (outline) StartCoroutine(NewPlayerEffect(outline));
    } else {
        SetLook(2, outline);
    }
}

Routine PlayerSelection::NewPlayerEffect(Outline* outline) {
    Ref<Outline> o = outline;
    if (o) o->SetEnabled(true);
    for (;;) {
        co_await WaitForSeconds{0.5f};
        // The outline may be destroyed during the wait, so the reference is tested again before
        // each use. One full blink takes a second.
        if (!o) co_return;
        o->SetEnabled(!o->enabled());
    }
}

void PlayerSelection::OnPlayerSelect() {
    const bool chosen = number == targetNumber;
    // Setting the toggle silently keeps this refresh from calling SelectPlayer and starting
    // another choice.
    if (selectButton) selectButton->SetIsOnWithoutNotify(chosen);
    if (selectLabel) selectLabel->text = chosen ? "DRIVING" : "SELECT";
}

void PlayerSelection::Choose() {
    // The number must be set before the event, since each card reads it there. Going from vehicle
    // 1 to 3 turns card 1 to "SELECT" and card 3 to "DRIVING".
    targetNumber = number;
    PlayerPresfManager::SetPrefs_Selected_Player_Num(number);
    OnPlayerSelection.Invoke();
}

void PlayerSelection::ShowLockedPlayerAlert() {
    SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
    // The background button also leads here on unlocked cards, so the state decides between the
    // goal dialog and a selection.
    if (State() == PlayerStatsEnum::locked) {
        OnUnlockButtonPressed.Invoke(playersData.get(), current_X_Value, playerSampleRef.get());
        return;
    }
    if (number == targetNumber) {
        if (selectButton) selectButton->SetIsOnWithoutNotify(true);
        return;
    }
    if (selectButton && !selectButton->isOn()) {
        // The toggle is switched silently and Choose is called directly, so the choice is made
        // once.
        selectButton->SetIsOnWithoutNotify(true);
        Choose();
    }
}

void PlayerSelection::SelectPlayer(bool res) {
    if (number == targetNumber) {
        // The chosen vehicle cannot be switched off.
        if (selectButton) selectButton->SetIsOnWithoutNotify(true);
        return;
    }
    // Switching off a card that isn't the chosen one changes nothing.
    if (res) Choose();
}

void PlayerSelection::ResetStatics() {
    OnPlayerSelection.Clear();
    OnUnlockButtonPressed.Clear();
}
