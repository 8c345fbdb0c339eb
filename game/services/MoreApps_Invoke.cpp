/*
 * Subscribes a handler to the click event of the Button on the same object, from Awake until
 * OnDestroy; each click opens the address in moreApps_url.
 */
#include "game/services/MoreApps_Invoke.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void MoreApps_Invoke::Awake() {
    if (auto* button = GetComponent<Button>()) button->onClick.Add(this, &MoreApps_Invoke::OpenMoreAppsURL);
}

void MoreApps_Invoke::OnDestroy() {
    if (auto* button = GetComponent<Button>()) button->onClick.Remove(this, &MoreApps_Invoke::OpenMoreAppsURL);
}

void MoreApps_Invoke::OpenMoreAppsURL() { Application::OpenURL(moreApps_url); }
