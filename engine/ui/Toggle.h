#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

class Graphic;
class ToggleGroup;

// An on/off switch: a click flips it; its graphic (a check mark) shows while it is on.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes; in a group, turning on turns the others off,
    // and the last one on stays on unless the group allows switching off.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    // Shows or hides the graphic for the current value (layout calls this every frame).
    void RefreshGraphic() const;

    ~Toggle() override;
    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};
