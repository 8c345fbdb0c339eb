/*
 * Holds non-owning pointers to toggles, which add and remove themselves as they change group or
 * are destroyed.
 */
#pragma once
#include <vector>

#include "engine/ui/UIBehaviour.h"

class Toggle;

// At most one of its toggles is on.
class ToggleGroup : public UIBehaviour {
public:
    // While false, the last toggle on refuses to be switched off.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    void SetAllTogglesOff();
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void OnDestroy() override;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void TurnOthersOff(Toggle* keep);

    std::vector<Toggle*> toggles_;
};
