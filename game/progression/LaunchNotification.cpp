#include "game/progression/LaunchNotification.h"

#include "engine/core/Debug.h"

Ref<LaunchNotification> LaunchNotification::instance;
Event<> LaunchNotification::OnCompleteNotification;
Event<> LaunchNotification::OnLaunchUnlockAlert;
Event<> LaunchNotification::LaunchRewardAlert;

void LaunchNotification::Awake() {
    if (!instance) instance = this;
}

void LaunchNotification::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void LaunchNotification::LaunchUnlockAlert() { Debug::Log("LaunchNotification: no unlock waiting"); }
