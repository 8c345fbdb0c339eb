/*
 * Checks when component hooks run, and in what order, as objects are created, switched on and off,
 * copied from prefabs and destroyed, and that world systems can join or leave during a frame. Most
 * cases attach components that write to one global log, step the world by a chosen time, and
 * compare the lines logged since the last look. The step length matters: a frame shorter than the
 * 0.02 s fixed step leaves FixedUpdate out of the log. As the log is shared between tests, those
 * that read it clear it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {
std::vector<std::string> gLog;

// Each hook reads id as it runs. On an active object Awake and OnEnable run inside AddComponent,
// so an id assigned to its result shows only in later hooks; inside a prefab builder it is set in
// time for Awake as well.
class Recorder : public Component {
public:
    std::string id = "r";
    void Awake() override { gLog.push_back(id + ".Awake"); }
    void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
    void Start() override { gLog.push_back(id + ".Start"); }
    void FixedUpdate() override { gLog.push_back(id + ".FixedUpdate"); }
    void Update() override { gLog.push_back(id + ".Update"); }
    void LateUpdate() override { gLog.push_back(id + ".LateUpdate"); }
    void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
};

// Empties the log as it hands it over, so each comparison covers only what happened since the
// previous one.
std::vector<std::string> Take() {
    auto out = gLog;
    gLog.clear();
    return out;
}

using V = std::vector<std::string>;
}  // namespace

TEST(Lifecycle, OrderOfHooksAcrossFirstFramesAndDestroy) {
    TestWorld w;
    gLog.clear();
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));

    // 0.02 s frame: exactly one fixed step, and Start comes before it.
    w.Step(1, 0.02f);
    EXPECT_EQ(Take(), (V{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    Object::Destroy(go);
    EXPECT_TRUE(gLog.empty()) << "destroy is deferred to the end of the frame";
    w.Step(1, 0.01f);  // half a fixed step: no FixedUpdate
    // The destroy was asked for before this step, yet the object still gets its whole frame, and
    // OnDisable comes before OnDestroy.
    EXPECT_EQ(Take(), (V{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    w.Step();
    EXPECT_TRUE(gLog.empty());
}

TEST(Lifecycle, InactiveObjectWakesOnActivationAndStartsOnce) {
    TestWorld w;
    gLog.clear();
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    // Must come before AddComponent below: on an active hierarchy the component would wake as soon
    // as it is added.
    parent->SetActive(false);
    child->AddComponent<Recorder>();
    EXPECT_TRUE(gLog.empty()) << "no Awake while the hierarchy is inactive";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // The three short steps of this test add up to 0.015 s, under one fixed step, so no
    // FixedUpdate turns up in the lists.
    w.Step(1, 0.005f);
    EXPECT_TRUE(gLog.empty());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));
    w.Step(1, 0.005f);
    EXPECT_EQ(Take(), (V{"r.Start", "r.Update", "r.LateUpdate"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (V{"r.OnDisable"}));
    // No Take before the step, so the OnEnable logged here heads the next list.
    parent->SetActive(true);
    w.Step(1, 0.005f);
    EXPECT_EQ(Take(), (V{"r.OnEnable", "r.Update", "r.LateUpdate"})) << "Start runs once only";
}

TEST(Lifecycle, DisabledComponentSkipsUpdatesButKeepsObjectActive) {
    TestWorld w;
    gLog.clear();
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    // Throws away what adding and disabling the component logged, so the check below sees the step
    // alone.
    Take();
    w.Step(1, 0.005f);
    EXPECT_TRUE(gLog.empty()) << "a disabled component does not start";
    r->SetEnabled(true);
    w.Step(1, 0.005f);
    EXPECT_EQ(Take(), (V{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

namespace {
// Looks for "Wheel" below its own transform, so what it finds is a child, and keeps what it saw in
// Awake for the test to read afterwards.
class SeesSibling : public Component {
public:
    bool sawSibling = false;
    Vector3 positionInAwake{0.f};
    void Awake() override {
        sawSibling = gameObject()->transform()->Find("Wheel") != nullptr;
        positionInAwake = transform()->position();
    }
};
}  // namespace

TEST(Prefabs, AwakeSeesWholeHierarchyAndPlacement) {
    TestWorld w;
    Prefab car("Car", [](GameObject& root) {
        // Added before the wheel exists, so Awake can see the wheel and the final position only if
        // it waits until the builder is done and the copy is placed.
        root.AddComponent<SeesSibling>();
        auto* wheel = GameObject::Create("Wheel");
        wheel->transform()->SetParent(root.transform(), false);
        wheel->transform()->SetLocalPosition({1, 0, 2});
    });
    GameObject* a = Object::Instantiate(car, Vector3(5, 0, 0), Quat::Euler(0, 90, 0));
    auto* s = a->GetComponent<SeesSibling>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->sawSibling);
    EXPECT_NEAR(s->positionInAwake.x, 5.f, 1e-5f);
    // Yaw 90: the wheel's local +z becomes world +x.
    Vector3 wheel = a->transform()->Find("Wheel")->position();
    EXPECT_NEAR(wheel.x, 7.f, 1e-4f);
    // Local +x turns to world -z, so the wheel's local (1, 0, 2) lands at (5 + 2, 0, -1).
    EXPECT_NEAR(wheel.z, -1.f, 1e-4f);

    // A copy of an object re-runs its template.
    GameObject* b = Object::Instantiate(a);
    EXPECT_EQ(b->name, "Car");
    EXPECT_NE(b->transform()->Find("Wheel"), nullptr);
    EXPECT_TRUE(b->sourcePrefab() == car);
}

TEST(Handles, ReadNullAfterDestroyAtEndOfFrame) {
    TestWorld w;
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<GameObject> hObject = go;
    Ref<Recorder> hComponent = r;
    // A handle to the base class, made from the derived one, must turn null together with it.
    Ref<Component> hBase = hComponent;
    Object::Destroy(r);
    EXPECT_TRUE(hComponent) << "still alive until the end of the frame";
    w.Step();
    EXPECT_FALSE(hComponent);
    EXPECT_FALSE(hBase);
    EXPECT_TRUE(hObject);
    // The raw pointer may still be used here, as only the component was destroyed and not its
    // object.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    Object::Destroy(go, 0.5f);
    w.StepSeconds(0.4f);
    EXPECT_TRUE(hObject) << "delayed destroy waits";
    // 0.4 + 0.2 = 0.6 s have now passed, beyond the 0.5 s delay.
    w.StepSeconds(0.2f);
    EXPECT_FALSE(hObject);
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
}

namespace {
class DestroysOthersInUpdate : public Component {
public:
    std::vector<GameObject*> victims;
    void Update() override {
        // The pointers stay valid through this loop because destroys wait for the end of the
        // frame. The component destroys itself in the same Update, so it never walks the list a
        // second time.
        for (auto* v : victims) Object::Destroy(v);
        // Enough new objects to make the world's lists grow while the frame is walking them.
        for (int i = 0; i < 50; ++i) GameObject::Create("spawned")->AddComponent<Recorder>();
        Object::Destroy(gameObject());
    }
};
}  // namespace

TEST(Destroy, DestroyingAndCreatingDuringUpdateIsSafe) {
    TestWorld w;
    gLog.clear();
    auto* killer = GameObject::Create("killer")->AddComponent<DestroysOthersInUpdate>();
    for (int i = 0; i < 5; ++i) {
        auto* v = GameObject::Create("victim");
        auto* c = GameObject::Create("victim-child");
        c->transform()->SetParent(v->transform());
        c->AddComponent<Recorder>()->id = "child";
        killer->victims.push_back(v);
    }
    Take();
    w.Step();
    // The killer, five victims and their five children are gone, which leaves the 50 spawned ones.
    EXPECT_EQ(World::Get().ObjectCount(), 50u);
    // Children of a destroyed object go with it.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "child.OnDestroy"), 5);
    // Runs a frame for the spawned objects after the others have left the lists.
    w.Step();
}

TEST(Destroy, KeptAliveObjectsSurviveSingleLoads) {
    TestWorld w;
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("A", [] { GameObject::Create("fromA"); });
    SceneManager::AddToBuild("B", [] { GameObject::Create("fromB"); });
    w.LoadScene("A");
    auto* keeper = GameObject::Create("keeper");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(keeper->transform());
    // Asked for the parent alone; the child has to survive the load with it.
    Object::DontDestroyOnLoad(keeper);
    w.LoadScene("B");
    EXPECT_EQ(GameObject::Find("fromA"), nullptr);
    EXPECT_NE(GameObject::Find("fromB"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("child"), nullptr);
    EXPECT_EQ(keeper->scene().name, "DontDestroyOnLoad");
    SceneManager::ClearBuild();
}

namespace {
struct LateJoiner : EngineSystem {
    int updates = 0;
    void AfterUpdate() override { ++updates; }
};
// Registers another system from inside its own hook, as a tween started by a trigger does.
struct Recruiter : EngineSystem {
    LateJoiner* recruit = nullptr;
    bool done = false;
    void AfterUpdate() override {
        if (done) return;
        done = true;
        World::RegisterSystem(recruit);
        // Leaves the list while the world is still inside this system's hook, so the walk must not
        // depend on the current entry staying there.
        World::UnregisterSystem(this);
    }
};
}  // namespace

TEST(Systems, MayJoinAndLeaveWhileTheFrameWalksThem) {
    TestWorld w;
    LateJoiner joiner;
    Recruiter recruiter;
    recruiter.recruit = &joiner;
    recruiter.order = -1000;
    World::RegisterSystem(&recruiter);
    w.Step();
    EXPECT_TRUE(recruiter.done);
    EXPECT_EQ(joiner.updates, 0) << "a system that joins during a walk runs from the next one";
    w.Step(2);
    EXPECT_EQ(joiner.updates, 2);
    // The system is registered by address and is a local that dies before the world does, so it
    // has to leave first.
    World::UnregisterSystem(&joiner);
    w.Step();
    EXPECT_EQ(joiner.updates, 2);
}

// A copy made switched off wakes nothing until it is switched on, and then each hook once, top
// down: what Instantiate and SetActive(false) leave, without the wake-and-sleep in between.
TEST(Prefabs, ACopyMadeSwitchedOffWakesOnceWhenSwitchedOn) {
    TestWorld w;
    gLog.clear();
    Prefab piece("Piece", [](GameObject& root) {
        root.AddComponent<Recorder>()->id = "root";
        auto* part = GameObject::Create("Part");
        part->transform()->SetParent(root.transform(), false);
        part->AddComponent<Recorder>()->id = "part";
    });
    GameObject* go = Object::InstantiateInactive(piece);
    GameObject* part = go->transform()->Find("Part")->gameObject();
    EXPECT_TRUE(gLog.empty());
    // Only the root is switched off. The part keeps its own flag and is inactive through its
    // parent, so switching on the root is enough to wake both.
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_TRUE(part->activeSelf());
    EXPECT_FALSE(part->activeInHierarchy());
    EXPECT_TRUE(go->sourcePrefab() == piece);
    w.Step(1, 0.005f);
    EXPECT_TRUE(gLog.empty()) << "nothing starts or updates while it is off";

    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"root.Awake", "root.OnEnable", "part.Awake", "part.OnEnable"}));
    w.Step(1, 0.005f);
    // Each hook runs for all objects before the next hook begins, whereas waking finishes one
    // object before it goes down to its child.
    EXPECT_EQ(Take(),
              (V{"root.Start", "part.Start", "root.Update", "part.Update", "root.LateUpdate", "part.LateUpdate"}));
}

namespace {
// A hook overridden by a class between the component and Component still runs for it.
class LateOnly : public Component {
public:
    void LateUpdate() override { gLog.push_back("late"); }
};
// Overrides FixedUpdate itself and gets LateUpdate from its base, so both must be found, at
// different levels of the class chain.
class InheritsLate : public LateOnly {
public:
    void FixedUpdate() override { gLog.push_back("fixed"); }
};
}  // namespace

TEST(Lifecycle, EachOverriddenFrameHookRunsWhereverItIsOverridden) {
    TestWorld w;
    gLog.clear();
    GameObject::Create("a")->AddComponent<InheritsLate>();
    w.Step(1, 0.02f);  // one fixed step
    EXPECT_EQ(Take(), (V{"fixed", "late"}));
    GameObject::Create("b")->AddComponent<LateOnly>();
    w.Step(1, 0.005f);
    // One "late" from each object; 0.005 s is too short for the first one's FixedUpdate.
    EXPECT_EQ(Take(), (V{"late", "late"}));
}
