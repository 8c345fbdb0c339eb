#include "game/core/LiveScript.h"

#include "engine/core/GameObject.h"

bool LiveScript::isCreated = false;

void LiveScript::ResetStatics() { isCreated = false; }

void LiveScript::Awake() {
    if (isCreated) {
        Object::Destroy(gameObject());
        return;
    }
    kept_ = true;
    Object::DontDestroyOnLoad(gameObject());
    isCreated = true;
}

// The kept object goes only when the process ends or the world is reset; then a new one may be
// the keeper, instead of every later copy removing itself for good.
void LiveScript::OnDestroy() {
    if (kept_) isCreated = false;
}
