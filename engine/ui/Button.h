#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

// Raises onClick when pressed and released over it while interactable.
class Button : public Selectable {
public:
    Button();
    ~Button() override;

    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;

    // Every live button of every scene, oldest first (active or not): for whoever looks for
    // buttons every frame without walking every object.
    static const std::vector<Button*>& All();
};
