#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Prefab.h"

class GameObject;

// The environment decoration beside each corner: a small ring of copies made once per run and
// moved from corner to corner.
class ENV_Upgrade_Manager : public Component {
public:
    std::vector<Prefab> ENV_Upgrade_Array;  // one look per bought upgrade
    // Written by the environment shop each frame; -1 until then, and the ring reads the stored level.
    static int current_ENV_Upgrade_Index;
    std::vector<Ref<GameObject>> ENV_GameObject_Array;  // the ring
    int currentENVGameObject_Index = 0;                 // next ring slot

    // Makes the ring: arrayLength inactive copies of the current upgrade's look.
    void fillENV_GameObject_Array(int arrayLength);
    // Moves the next ring copy to a corner, mirrored like the corner.
    void addENVGameObject(Vector3 currentPosition, bool right, Vector3 currentDir);

    static void ResetStatics();
};
