#include "content/scenes/ScreenEffects.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/WobbleEffect.h"

void AddScreenEffects(GameObject* root, std::initializer_list<const char*> pulsing) {
    // Scale only, so a plate keeps its place whatever the screen's size does to the layout; the
    // panels that bring their own feedback keep it.
    for (Button* b : root->GetComponentsInChildren<Button>(true))
        if (!b->GetComponent<ButtonEffect>())
            b->gameObject()->AddComponent<ButtonEffect>()->effectType = ButtonEffect::EffectType::zoomOut;
    for (const char* name : pulsing) {
        Transform* t = root->transform()->FindDeep(name);
        if (!t) continue;
        auto* pulse = t->gameObject()->AddComponent<WobbleEffect>();
        pulse->dur = 0.6f;
        pulse->wobbleAmount = 1.05f;
    }
}
