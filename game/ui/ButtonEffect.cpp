#include "game/ui/ButtonEffect.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Shadow.h"

void ButtonEffect::Start() {
    actualScale = transform()->localScale();
    actualPos = transform()->localPosition();
    if (effectType == EffectType::moveDown) moveValue = -moveValue;
    _shadow = GetComponent<Shadow>();
    isShadowEffectPresent = _shadow != nullptr;
    started_ = true;
}

// A button hidden or removed while held comes back to its rest pose, not frozen half pressed.
void ButtonEffect::OnDisable() {
    if (!started_) return;
    Tween::CancelOwned(this);
    transform()->SetLocalScale(actualScale);
    transform()->SetLocalPosition(actualPos);
    SetShadow(true);
    isButtonClicked = 0;
    inside_ = false;
}

void ButtonEffect::OnDestroy() { Tween::CancelOwned(this); }

void ButtonEffect::OnPointerDown(const PointerEventData&) {
    isButtonClicked = 1;
    inside_ = true;
    Press();
}

void ButtonEffect::OnPointerUp(const PointerEventData&) {
    isButtonClicked = 0;
    Release();
}

void ButtonEffect::OnPointerClick(const PointerEventData&) { Release(); }

void ButtonEffect::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
    if (isButtonClicked == 1) Press();
}

void ButtonEffect::OnPointerExit(const PointerEventData&) {
    inside_ = false;
    Release();
}

// A drag that starts after the pointer has slid off must not press the button again: it would
// stay pressed under a finger that is no longer on it.
void ButtonEffect::OnBeginDrag(const PointerEventData&) {
    if (inside_) Press();
}

void ButtonEffect::Press() {
    if (!started_) return;
    Tween::CancelOwned(this);
    GameObject* go = gameObject();
    // Real time: buttons answer in windows shown while the game is slowed or stopped.
    switch (effectType) {
        case EffectType::moveDown:
        case EffectType::moveUp:
            Tween::MoveLocal(go, {actualPos.x, actualPos.y + moveValue, actualPos.z}, kPressTime)
                .SetEase(Ease::Linear)
                .SetIgnoreTimeScale()
                .SetOwner(this);
            break;
        case EffectType::zoomIn:
        case EffectType::zoomOut:
            Tween::Scale(go, actualScale * (effectType == EffectType::zoomIn ? kZoomIn : kZoomOut), kPressTime)
                .SetEase(Ease::Linear)
                .SetIgnoreTimeScale()
                .SetOwner(this);
            break;
        case EffectType::none:
            break;
    }
    SetShadow(false);
}

void ButtonEffect::Release() {
    if (!started_) return;
    Tween::CancelOwned(this);
    GameObject* go = gameObject();
    switch (effectType) {
        case EffectType::moveDown:
        case EffectType::moveUp:
            Tween::MoveLocal(go, actualPos, kPressTime).SetEase(Ease::Linear).SetIgnoreTimeScale().SetOwner(this);
            break;
        case EffectType::zoomIn:
        case EffectType::zoomOut:
            Tween::Scale(go, actualScale, kPressTime).SetEase(Ease::Linear).SetIgnoreTimeScale().SetOwner(this);
            break;
        case EffectType::none:
            break;
    }
    SetShadow(true);
}

void ButtonEffect::SetShadow(bool on) {
    if (Shadow* s = _shadow.get()) s->SetEnabled(on);
}
