#pragma once
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

// Stands in for a template inside another: when created it makes a copy of `prefab` in its own
// place, under its own parent, and removes itself.
class PrefabSpawner : public Component {
public:
    Prefab prefab;
    void Awake() override;
};
