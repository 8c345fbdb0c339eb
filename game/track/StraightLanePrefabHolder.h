#pragma once
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

// On a dropping-lane corner template: the straight tile its row is made of.
class StraightLanePrefabHolder : public Component {
public:
    Prefab droppingLane;
};
