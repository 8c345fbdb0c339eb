/*
 * Connects a component to its object and to the world. Tag, transform and activity are read
 * through gameObject_, while routines and delayed calls are passed to World with this component as
 * their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// Needs an attached component: unlike transform(), it follows gameObject_ without a null check.
const std::string& Component::tag() const { return gameObject_->tag; }

bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value || isTransform_) return;
    enabled_ = value;
    // On an inactive object only the flag changes; RefreshActive passes the components to the
    // world when the object turns active.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyPending_) return;
    if (value) {
        World::Get().Wake(this);
    } else if (enabledCalled_) {
        // Cleared before the hook runs, so code called from OnDisable already finds it delivered.
        enabledCalled_ = false;
        OnDisable();
    }
}

Coroutine Component::StartCoroutine(Routine routine) { return World::Get().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(const Coroutine& routine) { World::Get().StopRoutine(routine); }
void Component::StopAllCoroutines() { World::Get().StopRoutines(this); }

void Component::Invoke(std::function<void()> fn, float delay, std::string_view key) {
    World::Get().AddInvoke(this, std::move(fn), delay, -1.f, key);
}
void Component::InvokeRepeating(std::function<void()> fn, float delay, float period, std::string_view key) {
    World::Get().AddInvoke(this, std::move(fn), delay, period, key);
}
void Component::CancelInvoke() { World::Get().CancelInvokes(this, {}, true); }
void Component::CancelInvoke(std::string_view key) { World::Get().CancelInvokes(this, key, false); }
bool Component::IsInvoking(std::string_view key) const { return World::Get().IsInvoking(this, key, key.empty()); }
