/*
 * Links a component into its object's RectTransform once on waking and unlinks it in OnDestroy, or
 * in the destructor if OnDestroy has not run.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

UIBehaviour::~UIBehaviour() {
    if (RectTransform* rt = rect_.get(); rt && linked_) rt->Link(this, false);
}

RectTransform* UIBehaviour::rectTransform() {
    if (RectTransform* rt = rect_.get()) return rt;
    if (!gameObject()) return nullptr;
    rect_ = RectTransform::For(gameObject());
    return rect_.get();
}

void UIBehaviour::Awake() {
    if (linked_) return;
    if (RectTransform* rt = rectTransform()) {
        rt->Link(this, true);
        linked_ = true;
    }
}

void UIBehaviour::OnDestroy() {
    if (RectTransform* rt = rect_.get(); rt && linked_) rt->Link(this, false);
    // Cleared so that the destructor does not unlink a second time.
    linked_ = false;
}
