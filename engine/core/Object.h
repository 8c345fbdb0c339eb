#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/BlockPool.h"
#include "engine/core/MathTypes.h"

class GameObject;
class Component;
class Transform;
class Prefab;

// Base of everything that lives in a scene. Objects are owned by the world; everyone else holds
// weak handles (Ref) that read as null once the target has been destroyed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    // Objects and components come and go every frame: their memory is recycled.
    static void* operator new(std::size_t size) { return block_pool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { block_pool::Give(p, size); }

    std::string name;
    int GetInstanceID() const { return instanceId_; }

    // Takes effect at the end of the frame (or `delay` seconds of scaled time later).
    static void Destroy(GameObject* object, float delay = 0.f);
    static void Destroy(Component* component, float delay = 0.f);
    // Destroy for a large hierarchy nobody looks at any more: it goes at the end of the frame as
    // with Destroy (disabled, OnDestroy, its handles null, out of every lookup), but its memory is
    // handed back over the next frames, a few objects a frame; a scene change or a reset frees it
    // at once. Its components' destructors run then, so they must only leave engine lists.
    static void DestroyAndFreeLater(GameObject* object);
    // Keeps a root object (and its children) alive across single scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    static GameObject* Instantiate(const Prefab& prefab);
    static GameObject* Instantiate(const Prefab& prefab, Transform* parent);
    static GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    // A copy switched off from the start (activeSelf false): what Instantiate then SetActive(false)
    // leaves, except that its components do not wake (Awake, OnEnable, OnDisable) only to be put
    // to sleep at once; they wake when it is switched on.
    static GameObject* InstantiateInactive(const Prefab& prefab);
    // A copy of an object made from a template re-runs that template.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

    // Shared cell that handles read; cleared when the object dies.
    const std::shared_ptr<Object*>& AliveCell() const { return cell_; }

private:
    friend class World;
    std::shared_ptr<Object*> cell_;
    int instanceId_;
    bool destroyQueued_ = false;  // a deferred destroy of it is waiting (the world asks once)
};

// A weak handle: reads as null once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : cell_(p ? static_cast<const Object*>(p)->AliveCell() : nullptr), ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return cell_ && *cell_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    // Any pointer that converts, taken as it is, so comparisons with raw pointers are never ambiguous.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, const T*>>>
    bool operator==(U* p) const {
        return get() == p;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        cell_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<Object*> cell_;
    T* ptr_ = nullptr;
};
