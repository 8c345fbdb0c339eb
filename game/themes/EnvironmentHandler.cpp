/*
 * Applies one theme's colours, texture, lights and particle effect to the scene and the global
 * render settings. changeTheme sets the new look at once, while the effect of the theme being left
 * is switched off by a coroutine. Lookups go through At, so a missing entry leaves the current
 * value in place.
 */
#include "game/themes/EnvironmentHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "game/themes/ThemeManager.h"
#include "game/track/FlashingLight1.h"

namespace {
// Returns null for an index outside the list, which callers take as "leave this part alone". The
// flicker flags are read without it, since std::vector<bool> has no elements to point at.
template <class T>
const T* At(const std::vector<T>& values, int index) {
    return index >= 0 && index < static_cast<int>(values.size()) ? &values[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

// The -1 says that no theme is being left, so no effect is switched off.
void EnvironmentHandler::Start() { changeTheme(ThemeManager::currentTheme, -1); }

void EnvironmentHandler::changeTheme(int cTheme, int pTheme) {
    // Limits the theme to the flicker list: with 10 entries, 12 becomes 9. An empty list sets no
    // upper limit, and negative themes become 0.
    if (!flashLightEnabled.empty()) cTheme = std::min(cTheme, static_cast<int>(flashLightEnabled.size()) - 1);
    cTheme = std::max(cTheme, 0);

    if (FlashingLight1* flicker = flashLight.get()) {
        const bool flickers =
            cTheme < static_cast<int>(flashLightEnabled.size()) && flashLightEnabled[static_cast<std::size_t>(cTheme)];
        flicker->SetEnabled(flickers);
    }
    // The material is shared, so everything drawn with it changes together.
    if (blockMaterial)
        if (const auto* texture = At(blockTextureArray, cTheme)) blockMaterial->mainTexture = *texture;
    if (const Color* c = At(equatorColour, cTheme)) RenderSettings::ambientEquatorColor = *c;
    if (const Color* c = At(groundColour, cTheme)) RenderSettings::ambientGroundColor = *c;
    if (waterPlaneMaterial)
        if (const Color* c = At(waterPlaneColour, cTheme)) waterPlaneMaterial->color = *c;
    if (const auto* effect = At(EnvironmentParticalEffects, cTheme))
        if (Transform* t = effect->get()) t->gameObject()->SetActive(true);

    if (const Color* c = At(skyColour, cTheme)) RenderSettings::ambientSkyColor = *c;
    if (const Color* c = At(fogColour, cTheme)) {
        RenderSettings::fogColor = *c;
        if (Camera* cam = skyCamera.get()) cam->backgroundColor = *c;
    }
    if (Light* sun = sunLight.get()) {
        if (const Color* c = At(sunColour, cTheme)) sun->color = *c;
        if (const float* i = At(sunIntensity, cTheme)) sun->intensity = *i;
    }
    if (Light* light = flashLightSource.get())
        if (const Color* c = At(flashLightColour, cTheme)) light->color = *c;

    // The calm effect of theme 0 stays on under every other theme.
    if (pTheme > 0) StartCoroutine(SwitchOffEffect(pTheme, cTheme != 0 ? 1.f : 0.f));
}

// Lets the old effect overlap the new one: 1 second when moving to a higher theme, 0 when falling
// back to theme 0.
Routine EnvironmentHandler::SwitchOffEffect(int theme, float delay) {
    co_await WaitForSeconds{delay};
    if (const auto* effect = At(EnvironmentParticalEffects, theme))
        if (Transform* t = effect->get()) t->gameObject()->SetActive(false);
}
