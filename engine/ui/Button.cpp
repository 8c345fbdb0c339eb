/*
 * Keeps every button listed from construction to destruction, active or not, and passes a click to
 * onClick only while the button is enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/InstanceList.h"

namespace {
InstanceList<Button>& Registry() {
    static InstanceList<Button> all;
    return all;
}
}  // namespace

Button::Button() { Registry().Add(this); }
Button::~Button() { Registry().Remove(this); }
const std::vector<Button*>& Button::All() { return Registry().All(); }

void Button::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}
