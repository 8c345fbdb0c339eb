/*
 * Keeps the shared roster reference and gives bounds-checked access to its entries, plus fresh
 * copies of their templates.
 */
#include "game/progression/PlayerList.h"

#include "engine/core/GameObject.h"
#include "game/progression/PlayerData.h"

Ref<PlayerList> PlayerList::instance;

void PlayerList::Awake() {
    if (!instance) instance = this;
}

void PlayerList::OnDestroy() {
    // A list that never became the instance must not clear the reference to the one in use.
    if (instance.get() == this) instance.reset();
}

PlayerData* PlayerList::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return players[static_cast<std::size_t>(index)].get();
}

GameObject* PlayerList::CopyOf(int index, Transform* parent) const {
    PlayerData* data = At(index);
    if (!data) return nullptr;
    // The copy is made from the entry's source prefab, not from the roster object itself.
    const Prefab& source = data->gameObject()->sourcePrefab();
    if (!source) return nullptr;
    return Object::Instantiate(source, parent);
}

void PlayerList::ResetStatics() { instance.reset(); }

void SetLayerRecursively(GameObject* go, int layer) {
    if (!go) return;
    go->layer = layer;
    for (Transform* child : go->transform()->Children()) SetLayerRecursively(child->gameObject(), layer);
}
