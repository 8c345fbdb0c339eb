#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class PlayerData;
class Transform;

// The ordered vehicle roster: vehicle n is entry n - 1. Each entry is the PlayerData of an
// inactive template object held under the list, and a copy of that object (CopyOf) is what the
// main screen, the notifications and the selection screen show.
//
// The first list created becomes the instance. The roster every screen and the run tracker read
// must outlive scene loads, so the persistent notification controller claims the instance for its
// own list (Claim); a list of a scene only stands in while none is kept.
class PlayerList : public Component {
public:
    static Ref<PlayerList> instance;

    std::vector<Ref<PlayerData>> players;

    int Count() const { return static_cast<int>(players.size()); }
    // Entry `index` (0-based); null outside the list or when its template is gone.
    PlayerData* At(int index) const;
    // A fresh copy of entry `index`'s template under `parent` (placed at the parent's origin), or
    // null.
    GameObject* CopyOf(int index, Transform* parent) const;
    void Claim() { instance = this; }

    void Awake() override;
    void OnDestroy() override;

    static void ResetStatics();
};

// Moves an object and everything under it to `layer`.
void SetLayerRecursively(GameObject* go, int layer);
