#include "game/track/ENV_Upgrade_Manager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "game/progression/EvnUpgradeHandler.h"

int ENV_Upgrade_Manager::current_ENV_Upgrade_Index = -1;

void ENV_Upgrade_Manager::fillENV_GameObject_Array(int arrayLength) {
    ENV_GameObject_Array.clear();
    currentENVGameObject_Index = 0;
    if (ENV_Upgrade_Array.empty()) return;
    const int last = static_cast<int>(ENV_Upgrade_Array.size()) - 1;
    // A run that no shop has run before in this process (the help, a replay, a scene started by
    // name) shows the level the player bought, not every level for free.
    if (current_ENV_Upgrade_Index < 0) current_ENV_Upgrade_Index = EvnUpgradeHandler::StoredLevel(last + 1);
    // A scene with fewer looks than the shop has items shows its richest one.
    const Prefab& look = ENV_Upgrade_Array[std::clamp(current_ENV_Upgrade_Index, 0, last)];
    ENV_GameObject_Array.reserve(static_cast<size_t>(std::max(arrayLength, 0)));
    for (int i = 0; i < arrayLength; ++i) {
        GameObject* copy = Object::Instantiate(look);
        copy->SetActive(false);
        ENV_GameObject_Array.emplace_back(copy);
    }
}

void ENV_Upgrade_Manager::addENVGameObject(Vector3 currentPosition, bool right, Vector3 currentDir) {
    if (ENV_GameObject_Array.empty()) return;
    if (currentENVGameObject_Index >= static_cast<int>(ENV_GameObject_Array.size())) currentENVGameObject_Index = 0;
    if (GameObject* go = ENV_GameObject_Array[currentENVGameObject_Index].get()) {
        Transform* t = go->transform();
        t->SetPositionAndRotation(currentPosition, Quat::LookRotation(currentDir, Vec3::up));
        const Vector3 s = t->localScale();
        t->SetLocalScale({right ? 1.f : -1.f, s.y, s.z});
        go->SetActive(true);
    }
    currentENVGameObject_Index = (currentENVGameObject_Index + 1) % static_cast<int>(ENV_GameObject_Array.size());
}

void ENV_Upgrade_Manager::ResetStatics() { current_ENV_Upgrade_Index = -1; }
