#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Collider;

// A behaviour attached to a game object. Override the hooks you need; the world calls them in
// the order described in docs/frame-order.md.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    // Disabling stops Update and friends but not routines: a routine ends with its object's
    // activity (deactivated or destroyed), so a component can pause its updates and keep timing.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collider&) {}
    // The object's interface element was not shown in the previous frame and is shown in this one
    // (see docs/frame-order.md for when it comes).
    virtual void OnBecameVisible() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Shortcuts to the object's components.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines: run on this component, stop when its object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Delayed calls in scaled time; `key` names them for CancelInvoke / IsInvoking.
    void Invoke(std::function<void()> fn, float delay, std::string_view key = {});
    void InvokeRepeating(std::function<void()> fn, float delay, float period, std::string_view key = {});
    void CancelInvoke();
    void CancelInvoke(std::string_view key);
    bool IsInvoking(std::string_view key = {}) const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyPending_ = false;
    bool isTransform_ = false;
    // The per-frame hooks its class overrides; the frame skips the others (they do nothing).
    static constexpr uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
    uint8_t frameHooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
    // The world's bookkeeping, so destroying a component costs the same however many live:
    int worldIndex_ = -1;   // its slot in the world's list of behaviours
    int startIndex_ = -1;   // its slot in the list waiting for Start, or -1
    int routineCount_ = 0;  // routine records it may own (never fewer than it owns)
    int invokeCount_ = 0;   // delayed-call records it may own (never fewer than it owns)
    template <class>
    friend class InstanceList;
    int registrySlot_ = -1;  // its place in the InstanceList of its kind, if it has one
};
