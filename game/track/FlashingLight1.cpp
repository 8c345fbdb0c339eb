#include "game/track/FlashingLight1.h"

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "game/track/DecorativeRandom.h"

// Taken at creation as well: a theme may disable the flicker before its first frame, and the
// light must then come on.
void FlashingLight1::Awake() {
    if (!flashingLight) flashingLight = GetComponent<Light>();
}

void FlashingLight1::Start() {
    flashingLight = GetComponent<Light>();
    if (Light* l = flashingLight.get()) l->SetEnabled(false);
}

void FlashingLight1::FixedUpdate() {
    if (Light* l = flashingLight.get()) l->SetEnabled(DecorativeRandom::value() <= kOnChance);
}

void FlashingLight1::OnDisable() {
    if (Light* l = flashingLight.get()) l->SetEnabled(true);
}
