#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class RectTransform;

// Base of the interface components. When it wakes it links itself into its object's
// RectTransform (adding one if the object has none), so layout and drawing find the widgets
// of a node without searching its component list every frame. Subclasses that override
// Awake or OnDestroy call the base version.
class UIBehaviour : public Component {
public:
    ~UIBehaviour() override;

    // The object's RectTransform (added on first use).
    RectTransform* rectTransform();

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<RectTransform> rect_;
    bool linked_ = false;
};
