// The world keeps each object's and component's slots in its lists so a destroy costs the same
// however many live. These cases destroy in every pattern that could leave a slot stale (after
// the lists closed up, inside a hierarchy, with routines and delayed calls) and check that what
// lives keeps every hook and what died hears nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/InstanceList.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/TestWorld.h"

namespace {
struct Counts {
    int updates = 0, ticks = 0, calls = 0, starts = 0, destroys = 0;
};
std::map<std::string, Counts> gSeen;
std::vector<std::string> gOrder;

class Busy : public Component {
public:
    std::string id;
    void Start() override {
        ++gSeen[id].starts;
        gOrder.push_back(id + ".Start");
        StartCoroutine(Tick());
        InvokeRepeating([this] { ++gSeen[id].calls; }, 0.f, 0.05f);
    }
    void Update() override { ++gSeen[id].updates; }
    void OnDestroy() override {
        ++gSeen[id].destroys;
        gOrder.push_back(id + ".OnDestroy");
    }
    Routine Tick() {
        for (;;) {
            ++gSeen[id].ticks;
            co_await NextFrame{};
        }
    }
};

Busy* MakeBusy(const std::string& id, Transform* parent = nullptr) {
    auto* go = GameObject::Create(id);
    if (parent) go->transform()->SetParent(parent);
    auto* b = go->AddComponent<Busy>();
    b->id = id;
    return b;
}
}  // namespace

TEST(DestroyBookkeeping, SurvivorsKeepEveryHookAcrossManyDestroysAndCloseUps) {
    TestWorld w;
    gSeen.clear();
    std::vector<Ref<GameObject>> all;
    for (int i = 0; i < 40; ++i) all.push_back(MakeBusy("b" + std::to_string(i))->gameObject());
    w.Step(2);
    // A destroy in each frame, from the middle, the front and the back, so the lists close up
    // between destroys and every slot moves.
    const int order[] = {20, 0, 39, 7, 8, 33, 1, 21, 19, 38};
    for (int victim : order) {
        Object::Destroy(all[victim].get());
        w.Step();
    }
    const std::map<std::string, Counts> before = gSeen;
    w.Step(6);
    for (int i = 0; i < 40; ++i) {
        const std::string id = "b" + std::to_string(i);
        SCOPED_TRACE(id);
        const bool dead = std::find(std::begin(order), std::end(order), i) != std::end(order);
        const Counts& now = gSeen[id];
        const Counts& then = before.at(id);
        EXPECT_EQ(now.destroys, dead ? 1 : 0);
        EXPECT_EQ(all[i].get() == nullptr, dead);
        EXPECT_EQ(now.updates - then.updates, dead ? 0 : 6);
        EXPECT_EQ(now.ticks - then.ticks, dead ? 0 : 6);
        if (dead)
            EXPECT_EQ(now.calls, then.calls);
        else
            EXPECT_GT(now.calls, then.calls);
        EXPECT_EQ(now.starts, 1);
    }
    EXPECT_EQ(World::Get().ObjectCount(), 30u);
    EXPECT_EQ(World::Get().RoutineCount(), 30u);
}

TEST(DestroyBookkeeping, AMiddleSubtreeLeavesItsParentsOtherChildrenInOrder) {
    TestWorld w;
    gSeen.clear();
    gOrder.clear();
    auto* root = GameObject::Create("root");
    std::vector<Busy*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(MakeBusy("k" + std::to_string(i), root->transform()));
    // k2 has a hierarchy of its own, wider than deep.
    for (int i = 0; i < 3; ++i) {
        Busy* g = MakeBusy("k2." + std::to_string(i), kids[2]->transform());
        MakeBusy("k2." + std::to_string(i) + ".x", g->transform());
    }
    w.Step();
    gOrder.clear();
    Object::Destroy(kids[2]->gameObject());
    w.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"k2.OnDestroy", "k2.0.OnDestroy", "k2.0.x.OnDestroy", "k2.1.OnDestroy",
                                                "k2.1.x.OnDestroy", "k2.2.OnDestroy", "k2.2.x.OnDestroy"}))
        << "OnDestroy comes top-down, in the order of the hierarchy";
    ASSERT_EQ(root->transform()->childCount(), 4);
    const char* const left[] = {"k0", "k1", "k3", "k4"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(root->transform()->GetChild(i)->gameObject()->name, left[i]);
    EXPECT_EQ(World::Get().ObjectCount(), 5u);
    // The rest of the hierarchy still goes with its root, and nothing is left over.
    Object::Destroy(root);
    w.Step();
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}

TEST(DestroyBookkeeping, TheFirstQueuedDestroyStands) {
    TestWorld w;
    Ref<GameObject> late = GameObject::Create("late");
    Object::Destroy(late.get(), 0.5f);
    Object::Destroy(late.get());  // asked again: the first request stands
    w.Step();
    EXPECT_TRUE(late);
    w.StepSeconds(0.6f);
    EXPECT_FALSE(late);
}

namespace {
class Sleeper : public Component {
public:
    std::string id;
    void Start() override { gOrder.push_back(id + ".Start"); }
};
Sleeper* MakeSleeper(const std::string& id, bool active, bool enabled) {
    auto* go = GameObject::Create(id);
    go->SetActive(active);
    auto* s = go->AddComponent<Sleeper>();
    s->id = id;
    s->SetEnabled(enabled);
    return s;
}
}  // namespace

// The start pass skips its walk when nothing woke since the last one: whatever wakes later, by
// activation or by being enabled, still starts at the next pass, in creation order.
TEST(DestroyBookkeeping, ComponentsWokenAfterQuietFramesStartInCreationOrder) {
    TestWorld w;
    gOrder.clear();
    Sleeper* a = MakeSleeper("a", false, true);
    Sleeper* b = MakeSleeper("b", true, false);
    w.Step(5);
    EXPECT_TRUE(gOrder.empty());
    b->SetEnabled(true);
    a->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"a.Start", "b.Start"}));
    gOrder.clear();
    Sleeper* d = MakeSleeper("d", false, true);
    w.Step(3);
    MakeSleeper("e", true, true);
    d->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"d.Start", "e.Start"})) << "creation order, not waking order";
}

namespace {
class Listed : public Component {
public:
    static InstanceList<Listed>& List() {
        static InstanceList<Listed> list;
        return list;
    }
    Listed() { List().Add(this); }
    ~Listed() override { List().Remove(this); }
};
}  // namespace

TEST(DestroyBookkeeping, AnInstanceListKeepsCreationOrderThroughRemovalsAndAdditions) {
    TestWorld w;
    std::vector<Listed*> made;
    for (int i = 0; i < 6; ++i) made.push_back(GameObject::Create("l")->AddComponent<Listed>());
    Object::Destroy(made[1]->gameObject());
    Object::Destroy(made[4]->gameObject());
    w.Step();
    Listed* later = GameObject::Create("l")->AddComponent<Listed>();
    EXPECT_EQ(Listed::List().All(), (std::vector<Listed*>{made[0], made[2], made[3], made[5], later}));
    Object::Destroy(made[0]->gameObject());
    Object::Destroy(later->gameObject());
    w.Step();
    EXPECT_EQ(Listed::List().All(), (std::vector<Listed*>{made[2], made[3], made[5]}));
    World::Get().Reset();
    EXPECT_TRUE(Listed::List().All().empty());
}

namespace {
class Ticker : public Component {
public:
    int ticks = 0;
    void Start() override { StartCoroutine(Run()); }
    Routine Run() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

// A piece the size of a track row: a root, children with a component each and a routine.
struct PieceShape {
    std::string root, part;  // names short enough to sit in the string itself, or not
    int parts;               // more than a child list's first room, or many more
};

void BuildPiece(const PieceShape& shape) {
    auto* root = GameObject::Create(shape.root);
    root->AddComponent<Ticker>();
    for (int i = 0; i < shape.parts; ++i) {
        auto* part = GameObject::Create(shape.part);
        part->transform()->SetParent(root->transform());
        part->AddComponent<Ticker>();
    }
}
}  // namespace

// Objects, components, their handle cells and routines, long names and long child lists reuse the
// memory of the ones destroyed before them: once a piece was built and destroyed, building and
// destroying another such piece asks the heap for nothing, and every name reads as given.
TEST(DestroyBookkeeping, ABuildAfterADestroyOfTheSameShapeTakesNothingFromTheHeap) {
    if (!alloc_counter::Available()) GTEST_SKIP() << "allocation counts are meaningless under the sanitizers";
    ASSERT_TRUE(alloc_counter::Works());
    const PieceShape shapes[] = {
        {"piece", "part", 8},
        {"StraightRoadTile(Clone)", "PerfectLaneStrip.Chevron", 40},
    };
    for (const PieceShape& shape : shapes) {
        SCOPED_TRACE(shape.root);
        TestWorld w;
        bool namesRight = true;
        const auto cycle = [&] {
            BuildPiece(shape);
            w.Step();
            for (const auto& go : World::Get().Objects()) {
                if (!go) continue;
                const bool root = !go->transform()->parent();
                namesRight = namesRight && go->name == (root ? shape.root : shape.part);
                if (root) {
                    namesRight = namesRight && go->transform()->childCount() == shape.parts;
                    Object::Destroy(go.get());
                }
            }
            w.Step();
        };
        cycle();  // warms the pools and the world's lists
        cycle();
        alloc_counter::Scope scope;
        cycle();
        EXPECT_EQ(scope.Count(), 0u);
        EXPECT_TRUE(namesRight);
        EXPECT_EQ(World::Get().ObjectCount(), 0u);
    }
}

namespace {
// Counts its live instances, so a test sees when a destroyed object's memory goes back.
class Counted : public Busy {
public:
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() override { --live; }
};

// A root with `children` children, each with a counted, busy component.
GameObject* CountedTree(const std::string& id, int children) {
    auto* root = GameObject::Create(id);
    root->AddComponent<Counted>()->id = id;
    for (int i = 0; i < children; ++i) {
        auto* c = GameObject::Create(id + "." + std::to_string(i));
        c->transform()->SetParent(root->transform(), false);
        c->AddComponent<Counted>()->id = c->name;
    }
    return root;
}
}  // namespace

// A hierarchy destroyed to be freed later is gone for everyone at the end of the frame, as with
// Destroy, while its memory goes back over the frames after it, never in the destroy's own.
TEST(DestroyBookkeeping, FreedLaterIsGoneAtOnceAndFreedOverTheNextFrames) {
    TestWorld w;
    gSeen.clear();
    GameObject* kept = CountedTree("kept", 2);
    GameObject* row = CountedTree("row", 39);
    const Ref<GameObject> rowRef = row;
    const Ref<Counted> partRef = row->transform()->GetChild(20)->gameObject()->GetComponent<Counted>();
    w.Step(2);
    ASSERT_EQ(Counted::live, 43);
    const Counts before = gSeen["row.20"];

    Object::DestroyAndFreeLater(row);
    w.Step();
    EXPECT_FALSE(rowRef);
    EXPECT_FALSE(partRef);
    EXPECT_EQ(GameObject::Find("row.20"), nullptr);
    EXPECT_EQ(World::Get().ObjectCount(), 3u);
    EXPECT_EQ(gSeen["row"].destroys, 1);
    EXPECT_EQ(gSeen["row.20"].destroys, 1);
    EXPECT_EQ(World::Get().RoutineCount(), 3u);
    EXPECT_EQ(Counted::live, 43) << "nothing is freed in the frame of the destroy";
    EXPECT_EQ(World::Get().RetiringCount(), 40u);

    w.Step();
    EXPECT_LT(Counted::live, 43);
    EXPECT_GT(Counted::live, 3) << "the freeing is spread over frames";
    w.Step(4);
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(World::Get().RetiringCount(), 0u);
    const Counts& after = gSeen["row.20"];
    EXPECT_EQ(after.updates, before.updates + 1) << "it ran in the frame of the destroy only";
    EXPECT_EQ(after.destroys, 1);
    EXPECT_EQ(kept->transform()->childCount(), 2);
    EXPECT_EQ(gSeen["kept.1"].updates, 8);
}

// A scene change or a world reset while a hierarchy waits to be freed frees it with the rest:
// nothing of it outlives the scene, and the next scene's objects are the only ones alive.
TEST(DestroyBookkeeping, WhatWaitsToBeFreedGoesWithASceneChangeOrAReset) {
    for (const bool reload : {true, false}) {
        SCOPED_TRACE(reload ? "reload" : "reset");
        TestWorld w;
        SceneManager::ClearBuild();
        SceneManager::AddToBuild("Track", [] {
            for (int i = 0; i < 3; ++i) CountedTree("row" + std::to_string(i), 30);
        });
        w.LoadScene("Track");
        ASSERT_EQ(Counted::live, 93);
        Object::DestroyAndFreeLater(GameObject::Find("row0"));
        Object::DestroyAndFreeLater(GameObject::Find("row1"));
        w.Step();
        ASSERT_EQ(World::Get().RetiringCount(), 62u);
        if (reload) {
            SceneManager::LoadScene("Track");  // a restart, asked for mid-way through the freeing
            w.Step(2);
            EXPECT_EQ(Counted::live, 93);
            EXPECT_EQ(World::Get().ObjectCount(), 93u);
        } else {
            World::Get().Reset();
            EXPECT_EQ(Counted::live, 0);
            EXPECT_EQ(World::Get().ObjectCount(), 0u);
        }
        EXPECT_EQ(World::Get().RetiringCount(), 0u);
        SceneManager::ClearBuild();
    }
}
