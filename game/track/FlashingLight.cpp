/*
 * Finds the light once, holds it dark until the first physics step, then draws its state afresh at
 * each step.
 */
#include "game/track/FlashingLight.h"

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "game/track/DecorativeRandom.h"

void FlashingLight::Start() {
    flashingLight = GetComponent<Light>();
    if (Light* l = flashingLight.get()) l->SetEnabled(false);
}

void FlashingLight::FixedUpdate() {
    if (Light* l = flashingLight.get()) l->SetEnabled(DecorativeRandom::value() <= kOnChance);
}
