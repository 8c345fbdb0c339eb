#pragma once
// The world runs the frame: it owns every object, calls the component hooks in order, and
// drives routines, delayed calls, deferred destroys and scene loads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"

// A module that takes part in the frame (input, physics, tweens, audio, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame(float /*unscaledDeltaTime*/) {}  // after the clock, before any hook: input
    virtual void PhysicsStep(float /*fixedDeltaTime*/) {}    // after FixedUpdate, inside each fixed step
    virtual void AfterUpdate() {}                            // after routines: tweens
    virtual void AfterLateUpdate() {}                        // render and audio
    virtual void OnWorldReset() {}                           // everything was destroyed
    int order = 0;                                           // lower runs first
};

class World {
public:
    static World& Get();
    static int64_t CurrentRoutinePass();

    // One frame of `realDeltaSeconds` of wall time (clamped to Time::maximumDeltaTime).
    void Frame(float realDeltaSeconds);

    // The application quits: OnApplicationQuit, then OnDisable / OnDestroy for every object.
    void Shutdown();
    // Destroys everything at once (with OnDestroy) and forgets scenes and time: a fresh world.
    void Reset();

    static void RegisterSystem(EngineSystem* system);
    static void UnregisterSystem(EngineSystem* system);

    // Observed by tests and benchmarks.
    std::size_t ObjectCount() const { return objects_.size() - emptyObjectSlots_; }
    // Destroyed objects whose memory is still to be handed back (none is in Objects()).
    std::size_t RetiringCount() const { return retiring_.size() - retiredFreed_; }
    std::size_t RoutineCount() const;
    // May hold empty slots (destroyed objects) until the list is closed up.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    int currentBuildScene() const { return buildingScene_; }
    // Every live behaviour (not transforms), safe while the callback creates objects.
    void ForEachComponent(const std::function<void(Component&)>& fn);

    // ---- used by the engine's own types ----
    GameObject* NewObject(std::string_view name);
    void RegisterComponent(Component* c);
    void Wake(Component* c);  // Awake + OnEnable as the object's state allows
    void Deactivated(Component* c);
    // freeLater (objects only): gone for everyone at the destroy, as ever, but the memory and the
    // destructors wait for later frames (see Object::DestroyAndFreeLater).
    void QueueDestroy(Object* target, bool isObject, float delay, bool freeLater = false);
    void MarkDontDestroyOnLoad(GameObject* go);
    Coroutine StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const Coroutine& c);
    void StopRoutines(Component* owner);
    void AddInvoke(Component* owner, std::function<void()> fn, float delay, float period, std::string_view key);
    void CancelInvokes(Component* owner, std::string_view key, bool all);
    bool IsInvoking(const Component* owner, std::string_view key, bool any) const;
    void RequestLoad(int buildIndex, LoadSceneMode mode);
    void RequestUnload(int handle);
    bool LoadPending() const { return !pendingLoads_.empty(); }
    Scene ActiveScene() const;
    bool SetActive(const Scene& s);
    Scene SceneByName(std::string_view name) const;
    int LoadedSceneCount() const;
    Scene SceneOf(int handle) const;
    void BuildFromPrefab(GameObject* root, const Prefab& prefab);

    struct BuildEntry {
        std::string name;
        SceneManager::Builder builder;
    };
    std::vector<BuildEntry> buildList;
    static constexpr int kDontDestroyOnLoadScene = 0;

private:
    World();
    static constexpr int kUntitledScene = 1;
    struct LoadedScene {
        int handle;
        std::string name;
        int buildIndex;
    };
    struct Invocation {
        Component* owner;
        std::function<void()> fn;
        std::string key;
        double due;
        float period;  // < 0 once only
        bool cancelled;
    };
    struct PendingDestroy {
        std::weak_ptr<Object*> cell;
        Object* target;
        bool isObject;
        bool freeLater;
        double due;
    };
    struct PendingLoad {
        int buildIndex;  // -1: unload `handle`
        LoadSceneMode mode;
        int handle;
    };

    void StartPass();
    void FixedStep();
    void ResumeRoutines(RoutineState::Wait phase);
    bool Ready(const RoutineState& r, RoutineState::Wait phase) const;
    void Resume(const std::shared_ptr<RoutineState>& r);
    void KillRoutine(RoutineState& r);
    void RunInvokes();
    void ProcessDestroys(bool all);
    void DestroyNow(GameObject* go, bool freeLater = false);
    void FreeRetired(std::size_t budget);  // the oldest first, at most `budget`, none of this frame's
    void FreeAllRetired();
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void Forget(Component* c);  // out of every list of the world; its slots go at the next Compact
    void InsertSystem(EngineSystem* system);
    template <class Fn>
    void ForEachSystem(Fn&& fn);
    void Compact();
    void ProcessSceneLoads();
    void RunSceneLoads(const std::vector<PendingLoad>& loads);
    void DestroyScene(int handle, bool everythingButKept);
    void ReservePools();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every behaviour, in creation order
    std::vector<Component*> pendingStart_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Invocation> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<LoadedScene> scenes_;
    std::vector<GameObject*> scratch_;
    std::vector<GameObject*> dying_;  // the hierarchies being destroyed (nested destroys append)
    // Destroyed objects (out of every list, handles null) waiting to be freed, in freeing order;
    // the first retiredFreed_ are freed already, those from retiredBefore_ on were destroyed this
    // frame and wait for the next one.
    std::vector<std::unique_ptr<GameObject>> retiring_;
    std::size_t retiredFreed_ = 0;
    std::size_t retiredBefore_ = 0;
    // The first slot of each list that may be empty: Compact leaves the slots before it alone.
    std::size_t objectHolesFrom_ = SIZE_MAX;
    std::size_t componentHolesFrom_ = SIZE_MAX;
    std::size_t startHolesFrom_ = SIZE_MAX;
    std::size_t emptyObjectSlots_ = 0;
    // Only hierarchies freed later left holes: the lists close up at the end of the next frame,
    // not in the frame that had the destroy to do.
    bool compactNextFrame_ = false;
    std::vector<EngineSystem*> systems_;  // by order
    std::vector<EngineSystem*> pendingSystems_;
    int walkingSystems_ = 0;
    bool systemsChangedInWalk_ = false;  // the list waits for the walk to end to be tidied
    int64_t routinePass_ = 0;
    int constructionDepth_ = 0;
    std::vector<GameObject*> constructed_;  // built by the prefab being built, not yet woken
    std::vector<std::vector<GameObject*>> spareBuilt_;
    uint64_t buildSerial_ = 0;
    bool reserveAfterStarts_ = false;
    int activeScene_ = -1;
    int buildingScene_ = -1;
    int nextSceneHandle_ = 1;
    double fixedAccumulator_ = 0;
    bool needsCompact_ = false;
    // Bumped whenever a component may have become ready to start; a start pass with nothing new
    // since the last one has nothing to do and skips its walk.
    uint64_t wakeEpoch_ = 1;
    uint64_t startsCheckedAt_ = 0;
    Component* firstWoken_ = nullptr;  // the earliest waiting for Start woken since the last pass
    bool startsFromTop_ = false;       // it was destroyed: the next pass walks the whole list
    int routineDepth_ = 0;
};

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (const auto& go : World::Get().Objects()) {
        if (!go || go->IsDestroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (const auto& go : World::Get().Objects()) {
        if (!go || go->IsDestroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
}
