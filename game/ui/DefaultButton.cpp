/*
 * Lets Enter or Space invoke the click of the button on this object, provided a raycast at its
 * centre reaches it.
 */
#include "game/ui/DefaultButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

bool DefaultButton::Pressable() const {
    const Button* button = gameObject()->GetComponent<Button>();
    const RectTransform* rect = RectTransform::Of(gameObject());
    if (!button || !rect || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    // Laid out now: the window may have opened during this frame.
    Canvas::ForceUpdateCanvases();
    const RectF r = rect->screenRect();
    GameObject* hit = EventSystem::RaycastTopmost({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    // A hit on a child, such as a label drawn over the button, counts as the button.
    return hit && (hit == gameObject() || hit->transform()->IsChildOf(transform()));
}

void DefaultButton::Update() {
    const bool enter = Input::GetKeyDown(KeyCode::Return);
    const bool space = Input::GetKeyDown(KeyCode::Space);
    // The key test comes first, so the forced layout and raycast run only on a press.
    if (!(enter || space) || !Pressable()) return;
    if (enter) Input::UseKeyDown(KeyCode::Return);
    if (space) Input::UseKeyDown(KeyCode::Space);
    // Pressable has already established that the Button exists.
    gameObject()->GetComponent<Button>()->onClick.Invoke();
}
