#include "game/progression/NotificationHandler.h"

#include "engine/core/Debug.h"

Ref<NotificationHandler> NotificationHandler::instance;
bool NotificationHandler::stopCheckingNotification = false;

void NotificationHandler::Awake() {
    if (!instance) instance = this;
}

void NotificationHandler::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void NotificationHandler::ImediateTrackStatus() { Debug::Log("NotificationHandler: no vehicle goals to check"); }
