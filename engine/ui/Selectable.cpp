/*
 * Turns pointer events into a visual state and writes its colour into a graphic's stateTint. The
 * event handlers only set flags; ApplyTransition stores the group verdict passed in, asks
 * CurrentState and applies the colour, so a change shows at its next call. CurrentState relies on
 * that stored verdict, while IsInteractable walks the groups afresh.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        const RectTransform* rt = RectTransform::Of(t->gameObject());
        const CanvasGroup* g = rt ? rt->linkedGroup() : nullptr;
        // A disabled group neither locks the widget nor stops the walk.
        if (!g || !g->isActiveAndEnabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

Selectable::State Selectable::CurrentState() const {
    if (!interactable || !groupsAllow_) return State::Disabled;
    // Dragging off while held gives Normal, and coming back in gives Pressed again.
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTransition(bool groupsAllowInteraction) {
    groupsAllow_ = groupsAllowInteraction;
    Graphic* target = targetGraphic.get();
    if (!target) {
        const RectTransform* rt = RectTransform::Of(gameObject());
        target = rt ? rt->linkedGraphic() : nullptr;
    }
    if (!target) return;
    if (transition != Transition::ColorTint) {
        // Clears a tint left over from an earlier ColorTint.
        target->stateTint = Color::White();
        return;
    }
    Color c = colors.normalColor;
    switch (CurrentState()) {
        case State::Normal:
            c = colors.normalColor;
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    target->stateTint = Color(c.r * m, c.g * m, c.b * m, c.a * m);
}

void Selectable::OnPointerDown(const PointerEventData&) { pointerDown_ = true; }
void Selectable::OnPointerUp(const PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(const PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { pointerInside_ = false; }

void Selectable::OnDisable() {
    // Flags left set would show the widget as pressed or highlighted when it is enabled again.
    pointerDown_ = false;
    pointerInside_ = false;
}
