/*
 * Adds motion components to a display that is already built, so it has to run after the display's
 * objects exist. Buttons are found by their component, and the remaining targets by object name. A
 * name that isn't found is skipped without a message, so renaming one of those objects silently
 * drops its effect.
 */
#include "content/scenes/RunDisplayEffects.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/TintUI.h"
#include "game/ui/TweenEffect.h"
#include "game/ui/UIBlink.h"
#include "game/ui/UIFade.h"
#include "game/ui/WobbleEffect.h"

namespace {
// Searches below the display and gives null when no object matches, so callers attach their effect
// inside an if.
GameObject* Named(GameObject* display, const char* name) {
    Transform* t = display->transform()->FindDeep(name);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

void AddRunDisplayEffects(GameObject* display) {
    // Scale only: the plates keep their places, whatever the screen's size does to them.
    for (Button* b : display->GetComponentsInChildren<Button>(true))
        b->gameObject()->AddComponent<ButtonEffect>()->effectType = ButtonEffect::EffectType::zoomOut;

    if (GameObject* caption = Named(display, "LevelCompleteText")) {
        auto* fade = caption->AddComponent<UIFade>();
        fade->duration = 1.6f;
        fade->shouldRotate = false;
    }

    if (GameObject* next = Named(display, "NEXTSTAGEButton")) {
        // The two scene-wide settings here set the pulse: dur its pace, and 1.06 a swell small
        // enough not to disturb the layout.
        auto* pulse = next->AddComponent<WobbleEffect>();
        pulse->dur = 0.5f;
        pulse->wobbleAmount = 1.06f;
    }
    if (GameObject* arrow = Named(display, "StageArrow")) {
        auto* bob = arrow->AddComponent<TweenEffect>();
        bob->targetPos = {28.f, 0.f, 0.f};
        bob->_time = 0.6f;
        bob->effect = Ease::InOutSine;
    }
    if (GameObject* hint = Named(display, "UpgradeHint")) hint->AddComponent<UIBlink>()->interval = 0.6f;
    if (GameObject* band = Named(display, "GameUpgradeScreenBand")) {
        auto* tint = band->AddComponent<TintUI>();
        tint->colors = {Color::Bytes(120, 86, 10), Color::Bytes(150, 60, 20), Color::Bytes(96, 40, 110),
                        Color::Bytes(30, 70, 130), Color::Bytes(40, 110, 60)};
    }
}
