#include "game/themes/ThemeManager.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameManager.h"

int ThemeManager::currentTheme = 0;
Ref<ThemeManager> ThemeManager::themeManager;

void ThemeManager::Awake() { themeManager = this; }

// A perfect drift is worth (theme + 1) points; streaks and theme changes build on this.
void ThemeManager::setContinuesPerfectDriftCount(bool perfect, PopupMessageType /*type*/) {
    if (perfect && GameManager::instance) GameManager::instance->AddScore(currentTheme + 1, "Perfect Drift");
}

void ThemeManager::changePartical() {
    for (std::size_t i = 0; i < playerParticalEffects.size(); ++i)
        if (auto* ps = playerParticalEffects[i].get()) ps->gameObject()->SetActive(static_cast<int>(i) == currentTheme);
}

void ThemeManager::ResetStatics() {
    currentTheme = 0;
    themeManager.reset();
}
