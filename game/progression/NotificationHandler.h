#pragma once
#include "engine/core/Component.h"

// Watches the goal progress of every locked vehicle during a run and announces a goal the moment
// it is reached. The goal checks arrive with the vehicle roster; until then a check finds nothing.
class NotificationHandler : public Component {
public:
    static Ref<NotificationHandler> instance;
    static bool stopCheckingNotification;

    // Checks the goals that a run's end can complete (challenges), whatever the car is doing.
    void ImediateTrackStatus();

    void Awake() override;
    void OnDestroy() override;
};
