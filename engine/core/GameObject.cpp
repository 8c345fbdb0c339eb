/*
 * Builds objects around a transform and carries activity down the hierarchy. The transform is the
 * first entry of components_, and teardown relies on that. SetActive changes an object's own flag;
 * RefreshActive derives the effective state, tells the world about the behaviours, then recurses
 * into the children. The finders scan the world's list and return only active objects not awaiting
 * destruction.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace {
constexpr std::size_t kUsualComponents = 4;  // a transform and a few behaviours, in one allocation
}  // namespace

GameObject* GameObject::Create(std::string_view name) { return World::Get().NewObject(name); }

GameObject::GameObject(std::string objectName) {
    name = std::move(objectName);
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    transform_->gameObject_ = this;
    transform_->isTransform_ = true;
    // The transform does not go through Attach, so its start-up flags are set by hand.
    transform_->awoken_ = true;
    transform_->started_ = true;
    block_pool::VectorStash<decltype(components_)>::Fill(components_);
    if (components_.capacity() < kUsualComponents) components_.reserve(kUsualComponents);
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Behaviours go first; the transform last, after its children are gone.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
    block_pool::VectorStash<decltype(components_)>::Keep(components_);
    block_pool::NameStash::Keep(name);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set and the component stored before the world hears of it, so hooks run from
    // the calls below can use both.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Get().RegisterComponent(c);
    if (activeInHierarchy_) World::Get().Wake(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    // A root has no parent to hold it back, so it counts as having an active one.
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !constructing_ && !destroyPending_;
    if (now == activeInHierarchy_) return;
    // Set before the calls, so a hook sees the new state and a nested RefreshActive compares
    // against it.
    activeInHierarchy_ = now;
    World& w = World::Get();
    // By index, because a hook may attach components and move the vector's storage.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isTransform_) continue;
        if (now)
            w.Wake(c);
        else
            w.Deactivated(c);
        if (activeInHierarchy_ != now) return;  // a callback flipped us again; it already recursed
    }
    const auto& children = transform_->Children();
    // A child switched off by its own flag sees no change and returns at once, leaving its subtree
    // untouched.
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->gameObject()->RefreshActive(now);
}

Scene GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    // Only the root's handle is read, so a child belongs to the scene of its root.
    return World::Get().SceneOf(t->gameObject()->sceneHandle_);
}

GameObject* GameObject::Find(std::string_view name) {
    for (const auto& go : World::Get().Objects())
        if (go && go->activeInHierarchy_ && !go->destroyPending_ && go->name == name) return go.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& go : World::Get().Objects())
        if (go && go->activeInHierarchy_ && !go->destroyPending_ && go->tag == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& go : World::Get().Objects())
        if (go && go->activeInHierarchy_ && !go->destroyPending_ && go->tag == tag) out.push_back(go.get());
    return out;
}
