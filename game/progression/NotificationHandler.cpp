/*
 * Turns goal progress into unlock announcements. The first scene load starts a repeating check
 * that walks the roster, compares each progress value with its goal, raises
 * ShowGamePlayNotification and stores the new state. isNotificationInProgress works as a gate, so
 * one announcement runs at a time, and it opens again after LaunchNotification reports completion.
 * Only the component that became the instance subscribes to events.
 */
#include "game/progression/NotificationHandler.h"

#include "game/progression/LaunchNotification.h"
#include "game/progression/PlayerData.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/vehicle/CarController.h"

Ref<NotificationHandler> NotificationHandler::instance;
Event<PlayerData*, int> NotificationHandler::ShowGamePlayNotification;
bool NotificationHandler::stopCheckingNotification = false;

void NotificationHandler::Awake() {
    if (instance) return;  // a later tracker stays inert
    instance = this;
    registered_ = true;
    SceneManager::sceneLoaded.Add(this, &NotificationHandler::OnSceneLoaded);
}

void NotificationHandler::Start() {
    if (registered_) LaunchNotification::OnCompleteNotification.Add(this, &NotificationHandler::OnCompleteNotification);
}

void NotificationHandler::OnDestroy() {
    if (!registered_) return;
    SceneManager::sceneLoaded.Remove(this, &NotificationHandler::OnSceneLoaded);
    LaunchNotification::OnCompleteNotification.Remove(this, &NotificationHandler::OnCompleteNotification);
    if (instance.get() == this) instance.reset();
}

void NotificationHandler::OnSceneLoaded(Scene, LoadSceneMode) {
    // The timer is started once and carries on over later scene loads; a second one would double
    // the checks.
    if (!trackingInProgress) {
        InvokeRepeating([this] { TrackStatus(); }, 1.f, 1.f, "TrackStatus");
        trackingInProgress = true;
    }
    stopCheckingNotification = false;
    // A gate left at 1 by the previous scene is opened here, while -1 stays until its own
    // completion event.
    if (isNotificationInProgress != -1) isNotificationInProgress = 0;
}

void NotificationHandler::TrackStatus() {
    const CarController* car = CarController::instance.get();
    if (!car || car->crashed || !PlayerList::instance) return;
    if (stopCheckingNotification) return;
    CheckAll(false);
}

void NotificationHandler::ImediateTrackStatus() { CheckAll(true); }

void NotificationHandler::CheckAll(bool onlyRunEndGoals) {
    const PlayerList* list = PlayerList::instance.get();
    if (!list) return;
    for (int i = 1; i < list->Count(); ++i) {  // vehicle 1 is never examined
        const PlayerData* data = list->At(i);
        if (!data) continue;
        if (onlyRunEndGoals && data->_unlockType != PlayerData::Complete_X_Challenge &&
            data->_unlockType != PlayerData::Fall_X_times_in_Water)
            continue;
        // Entry i is vehicle i + 1. The value travels to CheckPlayerStats through this member, so
        // the two calls must stay together.
        current_X_Value = data->Progress(i + 1);
        CheckPlayerStats(i);
    }
}

void NotificationHandler::CheckPlayerStats(int i) {
    // Before any Init the cache is empty: there is no state to compare yet.
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= PlayerPresfManager::playersStatsValue.size()) return;
    // State 0 still passes, so a vehicle unlocked on the selection screen can be announced; states
    // 1 to 3 cannot.
    if (PlayerPresfManager::playersStatsValue[static_cast<std::size_t>(i) + 1] > 0 || isNotificationInProgress != 0)
        return;
    const PlayerList* list = PlayerList::instance.get();
    const PlayerData* data = list ? list->At(i) : nullptr;
    if (!data || current_X_Value < data->valueToUnlock) return;
    // Closing the gate here makes the rest of the pass skip the other vehicles; a second reached
    // goal waits for a later check.
    isNotificationInProgress = 1;
    UnlockNewPlayer(i);
}

void NotificationHandler::UnlockNewPlayer(int indx) {
    const PlayerList* list = PlayerList::instance.get();
    PlayerData* data = list ? list->At(indx) : nullptr;
    if (!data) return;
    // Listeners run before the state is stored, so they still see the old one.
    ShowGamePlayNotification.Invoke(data, indx);
    PlayerPresfManager::Prefs_SetPlayerStats(indx + 1, PlayerStatsEnum::unlockedFromGamePlay);
}

void NotificationHandler::OnCompleteNotification() {
    Invoke([this] { isNotificationInProgress = 0; }, 1.f);
}

void NotificationHandler::ResetStatics() {
    instance.reset();
    ShowGamePlayNotification.Clear();
    stopCheckingNotification = false;
}
