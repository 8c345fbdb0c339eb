#pragma once
#include "engine/core/Component.h"

// Keeps its object for the whole process: the first object to carry it survives every scene
// load, and each later copy (a scene built again) removes itself. One flag serves every marked
// object, so only one kind of object in the game carries it.
class LiveScript : public Component {
public:
    static bool isCreated;

    void Awake() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    bool kept_ = false;
};
