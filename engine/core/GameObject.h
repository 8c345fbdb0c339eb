/*
 * Keeps an object's components and finds them again by type, on the object itself, down through
 * its children or up through its parents. AddComponent constructs the component, records which
 * frame hooks its type overrides, then hands ownership to Attach; callers only get raw pointers.
 * The lookups use dynamic_cast, so asking for a base class also finds derived components, and they
 * pass over components waiting to be destroyed. The Component shortcuts are defined after the
 * class because their bodies need GameObject to be complete.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

class GameObject : public Object {
public:
    // A new object in the active scene (or in the scene being built).
    static GameObject* Create(std::string_view name = "GameObject");
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    std::string tag = "Untagged";
    int layer = 0;
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Scene scene() const;
    // The template this object was built from (invalid when built by hand).
    const Prefab& sourcePrefab() const { return prefab_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, which leaves c empty; moving a unique_ptr does not move the
        // component, so the address stays the same.
        T* raw = c.get();
        // Worked out here because the concrete type T is known only at this point; Attach receives
        // a plain Component. Setting it first means Attach already finds the mask filled in.
        static_cast<Component*>(raw)->frameHooks_ = FrameHooksOf<T>();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // With several matches the first in list order wins; one that is pending destruction is
        // skipped, so a replacement added behind it is found instead.
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole branch, not just for itself.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        // Depth first: the object's own components come before its children's, and one child's
        // whole subtree before the next child.
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->Children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        // Matches are appended and out is never cleared, which lets the recursion share one
        // vector; a caller reusing a vector keeps its earlier entries.
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        for (Transform* child : transform_->Children())
            child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object, so its own component wins over a parent's. Active state is not
        // looked at on the way up.
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    // Unfiltered: components pending destruction are still in here, unlike in the lookups above.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Active objects only: an object switched off is out of the scene for lookups by name or tag.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class World;
    friend class Transform;
    friend class Object;
    // A hook T does not override is still the base's, named through Component.
    template <class T>
    static constexpr uint8_t FrameHooksOf() {
        using Base = void (Component::*)();
        // If neither T nor a class between it and Component declares the hook, &T::Update has type
        // void (Component::*)() and its bit stays 0. A T that overrides only Update gives just
        // kUpdateHook. Naming the members this way needs each hook to be accessible from here and
        // not overloaded in T.
        return (std::is_same_v<decltype(&T::FixedUpdate), Base> ? 0 : Component::kFixedUpdateHook) |
               (std::is_same_v<decltype(&T::Update), Base> ? 0 : Component::kUpdateHook) |
               (std::is_same_v<decltype(&T::LateUpdate), Base> ? 0 : Component::kLateUpdateHook);
    }
    explicit GameObject(std::string objectName);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    // The object's own switch, kept apart from activeInHierarchy_, which is what the child
    // searches test.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructing_ = false;  // inside Instantiate: components wake when it ends
    bool destroyPending_ = false;
    int sceneHandle_ = -1;
    int worldIndex_ = -1;     // its slot in the world's list of objects
    uint64_t buildMark_ = 0;  // the template build that made it last
    Prefab prefab_;
};

// ---- Component shortcuts (need GameObject) ----
template <class T>
T* Component::GetComponent() const {
    // gameObject_ is used without a null check, here and in the shortcuts below, so the component
    // must already belong to an object.
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

// The first live component of a type anywhere (active objects only unless asked).
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
