/*
 * Subscribes a handler to the Button on the same object, from Awake until OnDestroy; each click
 * opens the address in rateus_url.
 */
#include "game/services/RateUs_Invoke.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void RateUs_Invoke::Awake() {
    if (auto* button = GetComponent<Button>()) button->onClick.Add(this, &RateUs_Invoke::OpenRateUsURL);
}

void RateUs_Invoke::OnDestroy() {
    if (auto* button = GetComponent<Button>()) button->onClick.Remove(this, &RateUs_Invoke::OpenRateUsURL);
}

void RateUs_Invoke::OpenRateUsURL() { Application::OpenURL(rateus_url); }
