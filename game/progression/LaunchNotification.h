#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Owns what announces a won vehicle on screen: the sliding notification panel and the unlock
// cards. The cards arrive with the vehicle roster; until then there is nothing to show.
class LaunchNotification : public Component {
public:
    static Ref<LaunchNotification> instance;
    static Event<> OnCompleteNotification;
    static Event<> OnLaunchUnlockAlert;
    static Event<> LaunchRewardAlert;

    int isUnlockAlertInProgess = 0;

    // Shows the next waiting unlock card, if any.
    void LaunchUnlockAlert();

    void Awake() override;
    void OnDestroy() override;
};
