#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

World& World::Get() {
    static World world;
    return world;
}

int64_t World::CurrentRoutinePass() { return Get().routinePass_; }

namespace {

// Removes the empty slots of a list from `from` on, keeping the order, and tells each moved item
// its new slot; the items before `from` have no hole among them and keep theirs.
template <class Ptr, class SetSlot>
void CloseUpFrom(std::vector<Ptr>& list, std::size_t from, SetSlot setSlot) {
    if (from >= list.size()) return;
    std::size_t kept = from;
    for (std::size_t i = from; i < list.size(); ++i) {
        if (!list[i]) continue;
        if (kept != i) list[kept] = std::move(list[i]);
        setSlot(*list[kept], kept);
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

// Destroyed objects handed back per frame when their freeing was put off: a track row's worth
// spread over a few frames.
constexpr std::size_t kRetiredFreedPerFrame = 16;

}  // namespace

World::World() {
    scenes_.push_back({kDontDestroyOnLoadScene, "DontDestroyOnLoad", -1});
    scenes_.push_back({kUntitledScene, "", -1});
    activeScene_ = kUntitledScene;
    nextSceneHandle_ = kUntitledScene + 1;
    objects_.reserve(1024);
    components_.reserve(1024);
    pendingStart_.reserve(256);
    routines_.reserve(64);
    invokes_.reserve(32);
    destroys_.reserve(64);
}

// ---------------------------------------------------------------------------------------------
// Engine systems

void World::InsertSystem(EngineSystem* system) {
    auto& s = systems_;
    if (std::find(s.begin(), s.end(), system) != s.end()) return;
    s.push_back(system);
    std::stable_sort(s.begin(), s.end(), [](EngineSystem* a, EngineSystem* b) { return a->order < b->order; });
}

template <class Fn>
void World::ForEachSystem(Fn&& fn) {
    ++walkingSystems_;
    auto& s = systems_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i]) fn(*s[i]);
    if (--walkingSystems_ == 0 && systemsChangedInWalk_) {
        systemsChangedInWalk_ = false;
        std::erase(s, nullptr);
        for (EngineSystem* p : pendingSystems_) InsertSystem(p);
        pendingSystems_.clear();
    }
}

// A system may register itself from inside another system's hook (a tween started by a trigger):
// changes made while the list is being walked wait until the walk is over.
void World::RegisterSystem(EngineSystem* system) {
    World& w = Get();
    if (w.walkingSystems_ > 0) {
        w.systemsChangedInWalk_ = true;
        auto& pending = w.pendingSystems_;
        if (std::find(pending.begin(), pending.end(), system) == pending.end()) pending.push_back(system);
        return;
    }
    w.InsertSystem(system);
}

void World::UnregisterSystem(EngineSystem* system) {
    World& w = Get();
    std::erase(w.pendingSystems_, system);
    auto& s = w.systems_;
    if (w.walkingSystems_ > 0) {
        w.systemsChangedInWalk_ = true;
        std::replace(s.begin(), s.end(), system, static_cast<EngineSystem*>(nullptr));
    } else {
        std::erase(s, system);
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and components

GameObject* World::NewObject(std::string_view name) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::string())));
    GameObject* go = objects_.back().get();
    block_pool::NameStash::Assign(go->name, name);
    go->worldIndex_ = static_cast<int>(objects_.size()) - 1;
    go->sceneHandle_ = buildingScene_ >= 0 ? buildingScene_ : activeScene_;
    if (constructionDepth_ > 0) {
        go->constructing_ = true;
        go->activeInHierarchy_ = false;
        constructed_.push_back(go);
    }
    return go;
}

void World::BuildFromPrefab(GameObject* root, const Prefab& prefab) {
    root->prefab_ = prefab;
    if (!root->constructing_) {
        root->constructing_ = true;
        root->activeInHierarchy_ = false;
        constructed_.push_back(root);
    }
    ++constructionDepth_;
    prefab.Build(*root);
    if (--constructionDepth_ > 0) return;
    // The whole hierarchy exists now: wake it, top-down.
    // A wake may build again: the list is handed over, and a spare one (capacity kept) takes its
    // place, so building allocates no list once a few were made.
    std::vector<GameObject*> built;
    if (!spareBuilt_.empty()) {
        built = std::move(spareBuilt_.back());
        spareBuilt_.pop_back();
    }
    built.swap(constructed_);
    const uint64_t mark = ++buildSerial_;  // tells this build's objects from any other's
    for (GameObject* go : built) {
        go->constructing_ = false;
        go->buildMark_ = mark;
    }
    for (GameObject* go : built) {
        Transform* p = go->transform()->parent();
        const bool parentBuiltToo =
            p && p->gameObject()->activeInHierarchy_ == false && p->gameObject()->buildMark_ == mark;
        if (parentBuiltToo) continue;
        go->activeInHierarchy_ = false;
        go->RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
    }
    built.clear();
    spareBuilt_.push_back(std::move(built));
}

void World::RegisterComponent(Component* c) {
    c->worldIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
    c->startIndex_ = static_cast<int>(pendingStart_.size());
    pendingStart_.push_back(c);
    ++wakeEpoch_;
}

void World::Wake(Component* c) {
    if (c->destroyPending_) return;
    ++wakeEpoch_;
    // Only a wake makes a waiting component ready: the next start pass walks from the earliest.
    if (c->startIndex_ >= 0 &&
        (!firstWoken_ || firstWoken_->startIndex_ < 0 || c->startIndex_ < firstWoken_->startIndex_))
        firstWoken_ = c;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyPending_ && c->gameObject_->activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void World::Deactivated(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    StopRoutines(c);
}

void World::ForEachComponent(const std::function<void(Component&)>& fn) {
    for (std::size_t i = 0, n = components_.size(); i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyPending_) fn(*c);
}

void World::MarkDontDestroyOnLoad(GameObject* go) {
    Transform* root = go->transform()->root();
    if (root != go->transform())
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; keeping its root '" +
                          root->gameObject()->name + "'");
    root->gameObject()->sceneHandle_ = kDontDestroyOnLoadScene;
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Frame(float realDeltaSeconds) {
    const float dt = std::clamp(realDeltaSeconds, 0.f, Time::maximumDeltaTime);
    ++Time::frameCount;
    Time::unscaledDeltaTime = dt;
    Time::unscaledTimeAsDouble += dt;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::realtimeSinceStartup += realDeltaSeconds;
    Time::deltaTime = dt * std::max(0.f, Time::timeScale);
    Time::timeAsDouble += Time::deltaTime;
    Time::time = static_cast<float>(Time::timeAsDouble);

    ForEachSystem([dt](EngineSystem& s) { s.BeginFrame(dt); });
    StartPass();

    fixedAccumulator_ += Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    while (step > 0 && fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        FixedStep();
    }

    StartPass();
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->frameHooks_ & Component::kUpdateHook) && c->started_ && c->enabled_ && !c->destroyPending_ &&
            c->gameObject_->activeInHierarchy_)
            c->Update();
    }
    ResumeRoutines(RoutineState::Wait::Run);
    RunInvokes();
    ForEachSystem([](EngineSystem& s) { s.AfterUpdate(); });
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->frameHooks_ & Component::kLateUpdateHook) && c->started_ && c->enabled_ && !c->destroyPending_ &&
            c->gameObject_->activeInHierarchy_)
            c->LateUpdate();
    }
    ForEachSystem([](EngineSystem& s) { s.AfterLateUpdate(); });
    ResumeRoutines(RoutineState::Wait::EndOfFrame);
    ProcessDestroys(false);
    const bool reserve = reserveAfterStarts_;
    reserveAfterStarts_ = false;
    ProcessSceneLoads();
    Compact();
    if (compactNextFrame_) {
        compactNextFrame_ = false;
        needsCompact_ = true;
    }
    // What an earlier frame destroyed to be freed later; this frame's wait for the next.
    if (retiredBefore_ > retiredFreed_) FreeRetired(kRetiredFreedPerFrame);
    retiredBefore_ = retiring_.size();
    // A new scene's starts (the frame after its build) make most of what it runs with; the pools
    // are topped up again once they are done.
    if (reserve) ReservePools();
}

void World::ReservePools() {
    block_pool::Reserve();
    // The world's own lists get the same room, so a row built before the old one is freed does
    // not grow them mid-run.
    const auto roomFor = [](auto& list) { list.reserve(list.size() + list.size() / 2 + 64); };
    roomFor(objects_);
    roomFor(components_);
    roomFor(pendingStart_);
    roomFor(retiring_);
    // Room for a quarter of the objects alive to be built again before any is destroyed.
    const std::size_t objects = objects_.size() / 4 + 16;
    block_pool::VectorStash<std::vector<std::unique_ptr<Component>>>::Reserve(objects, 4);
    block_pool::VectorStash<std::vector<Transform*>>::Reserve(objects / 2, 4);
    // A piece of track has a few parents of many children (a road of lane pieces, a corner).
    for (const std::size_t room : {8, 16, 32, 64}) block_pool::VectorStash<std::vector<Transform*>>::Reserve(16, room);
}

void World::StartPass() {
    // Only a wake (awoken, enabled or activated) or a new component can make a waiting component
    // ready; without one since the last walk, that walk's answer still holds.
    if (startsCheckedAt_ == wakeEpoch_) return;
    const uint64_t epoch = wakeEpoch_;
    // What lies before the earliest component woken since the last pass was found not ready
    // then and has not woken since. A pass that wakes one behind it leaves it to the next pass;
    // one woken ahead of it is met on the way.
    std::size_t from = pendingStart_.size();
    if (startsFromTop_)
        from = 0;
    else if (firstWoken_ && firstWoken_->startIndex_ >= 0)
        from = static_cast<std::size_t>(firstWoken_->startIndex_);
    firstWoken_ = nullptr;
    startsFromTop_ = false;
    bool any = false;
    for (std::size_t i = from; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_ || c->destroyPending_ || !c->awoken_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy_)
            continue;
        c->started_ = true;
        c->startIndex_ = -1;
        any = true;
        c->Start();
    }
    if (any) {
        // Only the part walked can hold started ones.
        std::size_t kept = from;
        for (std::size_t i = from; i < pendingStart_.size(); ++i) {
            Component* c = pendingStart_[i];
            if (!c || c->started_) continue;
            c->startIndex_ = static_cast<int>(kept);
            pendingStart_[kept++] = c;
        }
        pendingStart_.resize(kept);
    }
    startsCheckedAt_ = epoch;  // a wake during the walk (behind it) makes the next pass walk again
}

void World::FixedStep() {
    const float frameDelta = Time::deltaTime;
    Time::inFixedTimeStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->frameHooks_ & Component::kFixedUpdateHook) && c->started_ && c->enabled_ && !c->destroyPending_ &&
            c->gameObject_->activeInHierarchy_)
            c->FixedUpdate();
    }
    ForEachSystem([](EngineSystem& s) { s.PhysicsStep(Time::fixedDeltaTime); });
    ResumeRoutines(RoutineState::Wait::FixedUpdate);
    Time::fixedTime += Time::fixedDeltaTime;
    Time::inFixedTimeStep = false;
    Time::deltaTime = frameDelta;
}

// ---------------------------------------------------------------------------------------------
// Routines and delayed calls

Coroutine World::StartRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_ || owner->destroyPending_) {
        Debug::LogWarning("A routine could not start because its object is inactive");
        h.destroy();
        return {};
    }
    auto state = std::allocate_shared<RoutineState>(block_pool::Allocator<RoutineState>{});
    state->handle = h;
    state->owner = owner;
    h.promise().state = state.get();
    routines_.push_back(state);
    ++owner->routineCount_;
    // Runs at once up to its first wait, so its first steps are done when StartCoroutine returns.
    Resume(state);
    return Coroutine(state);
}

void World::KillRoutine(RoutineState& r) {
    r.finished = true;
    r.predicate = nullptr;
    if (!r.running && r.handle) {
        r.handle.destroy();
        r.handle = nullptr;
    }
}

void World::StopRoutine(const Coroutine& c) {
    if (auto s = c.State().lock()) KillRoutine(*s);
}

void World::StopRoutines(Component* owner) {
    if (owner && owner->routineCount_ == 0) return;
    for (auto& r : routines_)
        if (r->owner == owner && !r->finished) KillRoutine(*r);
}

std::size_t World::RoutineCount() const {
    std::size_t n = 0;
    for (const auto& r : routines_) n += r->finished ? 0 : 1;
    return n;
}

bool World::Ready(const RoutineState& r, RoutineState::Wait phase) const {
    using W = RoutineState::Wait;
    if (r.setInPass == routinePass_) return false;
    if (phase == W::FixedUpdate) return r.wait == W::FixedUpdate;
    if (phase == W::EndOfFrame) return r.wait == W::EndOfFrame;
    if (r.waitFrame >= Time::frameCount) return false;
    switch (r.wait) {
        case W::Run:
        case W::NextFrame:
            return true;
        case W::Seconds:
            return Time::timeAsDouble + 1e-6 >= r.wakeAt;
        case W::Realtime:
            return Time::unscaledTimeAsDouble + 1e-6 >= r.wakeAt;
        case W::Until:
            return !r.predicate || r.predicate();
        case W::While:
            return !r.predicate || !r.predicate();
        case W::Other: {
            auto o = r.other.lock();
            return !o || o->finished;
        }
        default:
            return false;
    }
}

void World::Resume(const std::shared_ptr<RoutineState>& r) {
    ++routineDepth_;
    r->running = true;
    r->wait = RoutineState::Wait::Run;
    r->handle.resume();
    r->running = false;
    --routineDepth_;
    if (r->handle && (r->finished || r->handle.done())) {
        r->finished = true;
        r->handle.destroy();
        r->handle = nullptr;
        r->predicate = nullptr;
    }
}

void World::ResumeRoutines(RoutineState::Wait phase) {
    ++routinePass_;
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        RoutineState* r = routines_[i].get();
        if (r->finished || r->running || !r->handle) continue;
        if (!Ready(*r, phase)) continue;
        std::shared_ptr<RoutineState> keep = routines_[i];
        Resume(keep);
    }
}

void World::AddInvoke(Component* owner, std::function<void()> fn, float delay, float period, std::string_view key) {
    if (owner) ++owner->invokeCount_;
    invokes_.push_back(
        {owner, std::move(fn), std::string(key), Time::timeAsDouble + std::max(0.f, delay), period, false});
}

void World::CancelInvokes(Component* owner, std::string_view key, bool all) {
    if (owner && owner->invokeCount_ == 0) return;
    for (auto& inv : invokes_)
        if (inv.owner == owner && (all || inv.key == key)) inv.cancelled = true;
}

bool World::IsInvoking(const Component* owner, std::string_view key, bool any) const {
    if (owner && owner->invokeCount_ == 0) return false;
    for (const auto& inv : invokes_)
        if (!inv.cancelled && inv.owner == owner && (any || inv.key == key)) return true;
    return false;
}

void World::RunInvokes() {
    for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
        if (invokes_[i].cancelled || Time::timeAsDouble + 1e-6 < invokes_[i].due) continue;
        // Moved out for the call, as the list may grow during it (moving allocates nothing).
        std::function<void()> fn = std::move(invokes_[i].fn);
        if (invokes_[i].period < 0.f) {
            invokes_[i].cancelled = true;
            fn();
        } else {
            invokes_[i].due += std::max(invokes_[i].period, 1e-3f);
            fn();
            invokes_[i].fn = std::move(fn);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::QueueDestroy(Object* target, bool isObject, float delay, bool freeLater) {
    if (target->destroyQueued_) return;  // the first request stands
    target->destroyQueued_ = true;
    destroys_.push_back(
        {target->AliveCell(), target, isObject, freeLater && isObject, Time::timeAsDouble + std::max(0.f, delay)});
}

void World::ProcessDestroys(bool all) {
    bool any = false;
    for (std::size_t i = 0; i < destroys_.size(); ++i) {
        auto cell = destroys_[i].cell.lock();
        if (!cell || !*cell) {
            any = true;
            destroys_[i].target = nullptr;
            continue;
        }
        if (!all && Time::timeAsDouble + 1e-6 < destroys_[i].due) continue;
        Object* target = destroys_[i].target;
        const bool isObject = destroys_[i].isObject;
        const bool freeLater = destroys_[i].freeLater;
        destroys_[i].target = nullptr;
        target->destroyQueued_ = false;
        any = true;
        if (isObject)
            DestroyNow(static_cast<GameObject*>(target), freeLater);
        else
            DestroyComponentNow(static_cast<Component*>(target));
    }
    if (any) std::erase_if(destroys_, [](const PendingDestroy& d) { return d.target == nullptr; });
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->Children()) CollectSubtree(c->gameObject(), out);
}

void World::DestroyNow(GameObject* go, bool freeLater) {
    if (!go || go->destroyPending_) return;
    // The hierarchy goes on the end of dying_; a destroy from inside a hook appends after it.
    const std::size_t first = dying_.size();
    CollectSubtree(go, dying_);
    const std::size_t last = dying_.size();
    // Disable top-down, then OnDestroy, then free bottom-up.
    for (std::size_t k = first; k < last; ++k) {
        GameObject* g = dying_[k];
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            // Deactivated has nothing to do for one never enabled that owns no routine.
            for (auto& c : g->components_)
                if (!c->isTransform_ && (c->enabledCalled_ || c->routineCount_ > 0)) Deactivated(c.get());
        }
        g->destroyPending_ = true;
        for (auto& c : g->components_) c->destroyPending_ = true;
    }
    for (std::size_t k = first; k < last; ++k) {
        GameObject* g = dying_[k];
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->routineCount_ > 0) StopRoutines(c);
            if (c->invokeCount_ > 0) CancelInvokes(c, {}, true);
            if (c->awoken_ && !c->isTransform_) c->OnDestroy();
        }
    }
    for (std::size_t k = last; k-- > first;) {
        GameObject* g = dying_[k];
        for (auto& c : g->components_) Forget(c.get());
        objectHolesFrom_ = std::min(objectHolesFrom_, static_cast<std::size_t>(g->worldIndex_));
        ++emptyObjectSlots_;
        Transform* t = g->transform();
        if (k == first) {
            t->SetParent(nullptr, false);
        } else if (Transform* p = t->parent_) {
            // Freed last child first, so it is found at the back of its parent's list at once.
            auto& sib = p->children_;
            if (auto it = std::find(sib.rbegin(), sib.rend(), t); it != sib.rend()) sib.erase(std::next(it).base());
            t->parent_ = nullptr;
        }
        if (freeLater) {
            // Dead to everyone now: its handles read null, as if it were freed.
            for (auto& c : g->components_) *static_cast<Object*>(c.get())->cell_ = nullptr;
            *g->cell_ = nullptr;
            retiring_.push_back(std::move(objects_[g->worldIndex_]));
        } else {
            objects_[g->worldIndex_].reset();
        }
    }
    dying_.resize(first);
    if (freeLater)
        compactNextFrame_ = true;
    else
        needsCompact_ = true;
}

// Its slots are cleared, not searched for: the lists close up at the end of the frame.
void World::Forget(Component* c) {
    if (c->worldIndex_ >= 0) {
        components_[c->worldIndex_] = nullptr;
        componentHolesFrom_ = std::min(componentHolesFrom_, static_cast<std::size_t>(c->worldIndex_));
    }
    if (c == firstWoken_) {
        firstWoken_ = nullptr;
        startsFromTop_ = true;  // rare: the next pass walks everything
    }
    if (c->startIndex_ >= 0) {
        pendingStart_[c->startIndex_] = nullptr;
        startHolesFrom_ = std::min(startHolesFrom_, static_cast<std::size_t>(c->startIndex_));
    }
    c->worldIndex_ = c->startIndex_ = -1;
    if (c->invokeCount_ > 0)
        for (auto& inv : invokes_)
            if (inv.owner == c) inv.owner = nullptr;
    if (c->routineCount_ > 0)
        for (auto& r : routines_)
            if (r->owner == c) r->owner = nullptr;
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go || c->destroyPending_ || c->isTransform_) return;
    Deactivated(c);
    c->destroyPending_ = true;
    CancelInvokes(c, {}, true);
    if (c->awoken_) c->OnDestroy();
    Forget(c);
    auto& list = go->components_;
    list.erase(
        std::remove_if(list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
        list.end());
    needsCompact_ = true;
}

void World::Compact() {
    if (routineDepth_ == 0 && !routines_.empty()) {
        std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) {
            if (!r->finished || r->running) return false;
            if (r->owner) --r->owner->routineCount_;
            return true;
        });
    }
    std::erase_if(invokes_, [](const Invocation& i) {
        if (!i.cancelled) return false;
        if (i.owner) --i.owner->invokeCount_;
        return true;
    });
    if (!needsCompact_) return;
    needsCompact_ = false;
    CloseUpFrom(objects_, objectHolesFrom_, [](GameObject& o, std::size_t i) { o.worldIndex_ = static_cast<int>(i); });
    emptyObjectSlots_ = 0;
    CloseUpFrom(components_, componentHolesFrom_,
                [](Component& c, std::size_t i) { c.worldIndex_ = static_cast<int>(i); });
    CloseUpFrom(pendingStart_, startHolesFrom_,
                [](Component& c, std::size_t i) { c.startIndex_ = static_cast<int>(i); });
    objectHolesFrom_ = componentHolesFrom_ = startHolesFrom_ = SIZE_MAX;
}

void World::FreeRetired(std::size_t budget) {
    const std::size_t end = retiredBefore_ - retiredFreed_ > budget ? retiredFreed_ + budget : retiredBefore_;
    while (retiredFreed_ < end) retiring_[retiredFreed_++].reset();
    if (retiredFreed_ == retiring_.size()) {
        retiring_.clear();
        retiredFreed_ = retiredBefore_ = 0;
    }
}

void World::FreeAllRetired() {
    retiredBefore_ = retiring_.size();
    FreeRetired(SIZE_MAX);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::RequestLoad(int buildIndex, LoadSceneMode mode) { pendingLoads_.push_back({buildIndex, mode, -1}); }
void World::RequestUnload(int handle) { pendingLoads_.push_back({-1, LoadSceneMode::Additive, handle}); }

Scene World::SceneOf(int handle) const {
    for (const auto& s : scenes_)
        if (s.handle == handle) return {s.handle, s.name, s.buildIndex};
    return {};
}

Scene World::ActiveScene() const { return SceneOf(activeScene_); }

bool World::SetActive(const Scene& s) {
    if (!SceneOf(s.handle).IsValid() || s.handle == kDontDestroyOnLoadScene) return false;
    activeScene_ = s.handle;
    return true;
}

Scene World::SceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s.name == name && s.handle != kDontDestroyOnLoadScene) return {s.handle, s.name, s.buildIndex};
    return {};
}

int World::LoadedSceneCount() const { return static_cast<int>(scenes_.size()) - 1; }

void World::DestroyScene(int handle, bool everythingButKept) {
    FreeAllRetired();  // a scene change leaves nothing of the old one behind
    scratch_.clear();
    for (const auto& o : objects_) {
        if (!o || o->transform()->parent()) continue;
        const bool kept = o->sceneHandle_ == kDontDestroyOnLoadScene;
        if (everythingButKept ? !kept : o->sceneHandle_ == handle) scratch_.push_back(o.get());
    }
    std::vector<GameObject*> roots;
    roots.swap(scratch_);
    for (GameObject* go : roots) DestroyNow(go);
    Compact();
}

void World::ProcessSceneLoads() {
    // An additive scene asked for while a scene is built (the run scene's shared companions) is
    // built at once after it, so both wake before either's first frame. A single load asked for
    // then waits for the end of the next frame, as any load does. The rounds are bounded so
    // scenes that keep asking for one another cannot hang the frame.
    if (pendingLoads_.empty()) return;
    constexpr int kMaxRounds = 8;
    std::vector<PendingLoad> later;
    for (int round = 0; round < kMaxRounds && !pendingLoads_.empty(); ++round) {
        std::vector<PendingLoad> loads;
        loads.swap(pendingLoads_);
        if (round > 0) {
            auto single = std::stable_partition(loads.begin(), loads.end(), [](const PendingLoad& l) {
                return l.mode == LoadSceneMode::Additive && l.buildIndex >= 0;
            });
            later.insert(later.end(), single, loads.end());
            loads.erase(single, loads.end());
        }
        RunSceneLoads(loads);
    }
    later.insert(later.end(), pendingLoads_.begin(), pendingLoads_.end());
    pendingLoads_.swap(later);
    ReservePools();  // the new scene's first frames build from the pools
    reserveAfterStarts_ = true;
}

void World::RunSceneLoads(const std::vector<PendingLoad>& loads) {
    for (const PendingLoad& load : loads) {
        if (load.buildIndex < 0) {
            const Scene gone = SceneOf(load.handle);
            if (!gone.IsValid()) continue;
            DestroyScene(load.handle, false);
            std::erase_if(scenes_, [&](const LoadedScene& s) { return s.handle == load.handle; });
            if (activeScene_ == load.handle) activeScene_ = scenes_.size() > 1 ? scenes_.back().handle : -1;
            SceneManager::sceneUnloaded.Invoke(gone);
            continue;
        }
        if (load.buildIndex >= static_cast<int>(buildList.size())) continue;
        if (load.mode == LoadSceneMode::Single) {
            std::vector<Scene> gone;
            for (const auto& s : scenes_)
                if (s.handle != kDontDestroyOnLoadScene) gone.push_back({s.handle, s.name, s.buildIndex});
            DestroyScene(-1, true);
            std::erase_if(scenes_, [](const LoadedScene& s) { return s.handle != kDontDestroyOnLoadScene; });
            // Delayed destroys of the old scene's objects have nothing left to do.
            std::erase_if(destroys_, [](const PendingDestroy& d) { return d.cell.expired() || !*d.cell.lock(); });
            for (const Scene& s : gone) SceneManager::sceneUnloaded.Invoke(s);
        }
        const int handle = nextSceneHandle_++;
        const BuildEntry entry = buildList[load.buildIndex];  // a builder may change the list
        scenes_.push_back({handle, entry.name, load.buildIndex});
        if (load.mode == LoadSceneMode::Single || activeScene_ < 0) activeScene_ = handle;
        const int previousBuilding = buildingScene_;
        buildingScene_ = handle;
        if (entry.builder) entry.builder();
        buildingScene_ = previousBuilding;
        SceneManager::sceneLoaded.Invoke(Scene{handle, entry.name, load.buildIndex}, load.mode);
    }
}

// ---------------------------------------------------------------------------------------------
// Ending

void World::Shutdown() {
    Application::isQuitting = true;
    ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
    Reset();
}

void World::Reset() {
    pendingLoads_.clear();
    FreeAllRetired();
    needsCompact_ = true;  // holes left by hierarchies freed later
    Compact();
    // Destroy every root; OnDestroy runs for each awoken component.
    for (int guard = 0; guard < 8 && !objects_.empty(); ++guard) {
        scratch_.clear();
        for (const auto& o : objects_)
            if (o && !o->transform()->parent()) scratch_.push_back(o.get());
        std::vector<GameObject*> roots;
        roots.swap(scratch_);
        for (GameObject* go : roots) DestroyNow(go);
        Compact();
    }
    for (auto& r : routines_) KillRoutine(*r);
    routines_.clear();
    invokes_.clear();
    for (const PendingDestroy& d : destroys_)
        if (auto cell = d.cell.lock(); cell && *cell) (*cell)->destroyQueued_ = false;
    destroys_.clear();
    pendingLoads_.clear();
    // Whatever outlived the rounds above is out of the lists from now on.
    for (Component* c : components_)
        if (c) c->worldIndex_ = -1;
    for (Component* c : pendingStart_)
        if (c) c->startIndex_ = -1;
    pendingStart_.clear();
    firstWoken_ = nullptr;
    startsFromTop_ = false;
    components_.clear();
    scenes_.clear();
    scenes_.push_back({kDontDestroyOnLoadScene, "DontDestroyOnLoad", -1});
    scenes_.push_back({kUntitledScene, "", -1});
    activeScene_ = kUntitledScene;
    buildingScene_ = -1;
    nextSceneHandle_ = kUntitledScene + 1;
    fixedAccumulator_ = 0;
    constructionDepth_ = 0;
    constructed_.clear();
    Time::Reset();
    ForEachSystem([](EngineSystem& s) { s.OnWorldReset(); });
}
