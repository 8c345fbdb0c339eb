/*
 * Runs once per car body: it turns the stored vehicle number into a model placed under the body,
 * moves the children of that model's tail node onto the body's own tail node, and then removes the
 * component while the model stays.
 */
#include "game/progression/Player_Enable.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "game/progression/PlayerPresfManager.h"

namespace {
constexpr std::string_view kTails = "Tail_Particals_Refrence";

Transform* DirectChild(Transform* t, std::string_view name) {
    for (Transform* c : t->Children())
        if (c->gameObject()->name == name) return c;
    return nullptr;
}
}  // namespace

void Player_Enable::Awake() {
    const int count = static_cast<int>(transformArray.size());
    if (count > 0) {
        // A stored choice the roster does not have drives vehicle 1.
        const int n = PlayerPresfManager::SelectedVehicle(count);
        GameObject* model = Object::Instantiate(transformArray[static_cast<std::size_t>(n - 1)], transform());
        Transform* own = DirectChild(transform(), kTails);
        Transform* theirs = model ? model->transform()->FindDeep(kTails) : nullptr;
        if (own && theirs) {
            // The walk uses a separate list, because each SetParent takes a child away from
            // theirs.
            const std::vector<Transform*> parts = theirs->Children();
            for (Transform* p : parts) p->SetParent(own, true);
            Object::Destroy(theirs->gameObject());
        }
    }
    Object::Destroy(this);
}
