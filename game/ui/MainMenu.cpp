/*
 * Plays the main screen's opening, which depends on whether a GameOverUi was carried over. Without
 * one, Start just sets the still screen. With one, a tween drives FadeOut while the doors fold,
 * and its completion calls DeactiveImage, which hides the cover and shows any new best.
 */
#include "game/ui/MainMenu.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RawImage.h"
#include "game/core/GameManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/services/VessaBridge.h"
#include "game/ui/GameOverUi.h"

Event<> MainMenu::OnBgAnimationCompleted;

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void MainMenu::Awake() { VessaBridge::HideBannerAd(); }

void MainMenu::Start() {
    const GameOverUi* over = GameOverUi::instance.get();
    Show(newBestBadge, false);
    if (!over) {
        Show(door, false);
        Show(door1, false);
        if (bg) bg->gameObject()->SetActive(false);
        Show(title, true);
        return;
    }
    // The title stays hidden only while the carried panel is active, so the two do not overlap.
    Show(title, !(over->alert && over->alert->activeSelf()));
    Show(door, true);
    Show(door1, true);
    if (bg) bg->gameObject()->SetActive(true);
    Ref<MainMenu> self = this;
    Tween::Value(gameObject(), 1.f, 0.f, kOpeningSeconds,
                 [self](float v) {
                     if (self) self->FadeOut(v);
                 })
        .SetEase(Ease::Linear)
        .SetOnComplete(this, [self] {
            if (self) self->DeactiveImage();
        });
    // Only x goes to 0, so each door narrows sideways at full height, in step with the fade.
    for (const Ref<GameObject>& d : {door, door1})
        if (d) Tween::Scale(d.get(), {0.f, 1.f, 1.f}, kOpeningSeconds).SetEase(Ease::Linear);
}

void MainMenu::FadeOut(float val) {
    if (!bg) return;
    Color c = bg->color;
    c.a = val;
    bg->color = c;
}

void MainMenu::DeactiveImage() {
    if (bg) bg->gameObject()->SetActive(false);
    // Raised before the best-score test, so listeners hear it with or without a new best.
    OnBgAnimationCompleted.Invoke();
    if (!GameManager_Endless::showBestScore) return;
    if (GameManager* run = GameManager::instance.get())
        run->SetActiveBestScore();
    else
        Show(newBestBadge, true);
}

void MainMenu::ResetStatics() { OnBgAnimationCompleted.Clear(); }
