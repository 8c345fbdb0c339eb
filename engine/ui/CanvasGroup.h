#pragma once
// Fades and locks a whole subtree: alpha multiplies every graphic below, interactable=false
// disables the selectables below, blocksRaycasts=false lets the pointer pass through them.
#include "engine/ui/UIBehaviour.h"

class CanvasGroup : public UIBehaviour {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};
