#pragma once
// Base of the widgets the pointer operates. Tints its target graphic by state.
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::Bytes(245, 245, 245);
    Color pressedColor = Color::Bytes(200, 200, 200);
    Color disabledColor = Color::Bytes(200, 200, 200, 128);
    float colorMultiplier = 1.f;
};

class Selectable : public UIBehaviour, public PointerHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by state; the object's own graphic when unset.
    Ref<Graphic> targetGraphic;

    // Interactable itself and not locked by a CanvasGroup above it.
    bool IsInteractable() const;
    State CurrentState() const;
    // Applies the tint for the current state (layout calls this every frame).
    void ApplyTransition(bool groupsAllowInteraction);

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnDisable() override;

protected:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool groupsAllow_ = true;
};
