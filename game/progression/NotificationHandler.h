#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"

class PlayerData;

// Watches the goal progress of every locked vehicle during a run (once a second of game time) and
// announces a goal the moment it is reached. It lives on the persistent notification object.
class NotificationHandler : public Component {
public:
    static Ref<NotificationHandler> instance;
    // A goal was reached during play: the vehicle's data and its list index.
    static Event<PlayerData*, int> ShowGamePlayNotification;
    // An unlock card sequence is on screen: the periodic check skips every vehicle.
    static bool stopCheckingNotification;

    int isNotificationInProgress = 0;  // 0 idle, 1 an unlock notification, -1 the day message
    int current_X_Value = 0;
    bool trackingInProgress = false;

    // The once-a-second check: nothing without a car, after a crash or without a roster.
    void TrackStatus();
    // Checks the goals that a run's end can complete (challenges, water), whatever the car does.
    void ImediateTrackStatus();
    void CheckPlayerStats(int i);
    void UnlockNewPlayer(int indx);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void OnSceneLoaded(Scene scene, LoadSceneMode mode);
    void OnCompleteNotification();
    void CheckAll(bool onlyRunEndGoals);

    bool registered_ = false;
};
