#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

// Raises onClick when pressed and released over it while interactable.
class Button : public Selectable {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
};
