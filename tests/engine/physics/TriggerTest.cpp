/*
 * Drives kinematic cars and falling balls through trigger volumes and compares the events recorded
 * on each side. Recorder components write to a shared Log, which the tests read as whole stories,
 * as counts, or event by event with the receiver's position. The first tests cover slow passes,
 * fast passes between two step poses, and ignored layers. Later ones change the world in
 * mid-overlap: a volume turns solid, a collider is disabled, a tag changes, or a handler destroys
 * or deactivates an object while events are being delivered. Throughout, a side that heard an
 * enter and stays alive and active must also hear the exit.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/support/TestWorld.h"

using namespace physics_test;

namespace {
constexpr float kStep = 0.02f;

// A kinematic car: the body on "Car", its solid box on "Car" itself or on a child "Body".
struct Car {
    GameObject* root;
    // The object that holds the box collider: the same pointer as root unless a child was asked
    // for.
    GameObject* shape;
    Rigidbody* rb;
    Mover* mover;
};

// Callers can steer the car through the returned pointers, above all mover->velocity. It is
// kinematic, so gravity does not pull it off its line.
Car MakeCar(Log* log, Vector3 position, Vector3 velocity, bool colliderOnChild, Vector3 size = {1, 1, 1}) {
    Car car{};
    car.root = GameObject::Create("Car");
    car.root->transform()->SetPosition(position);
    car.root->AddComponent<Recorder>()->log = log;
    car.rb = car.root->AddComponent<Rigidbody>();
    car.rb->isKinematic = true;
    car.mover = car.root->AddComponent<Mover>();
    car.mover->velocity = velocity;
    car.shape = car.root;
    if (colliderOnChild) {
        car.shape = GameObject::Create("Body");
        car.shape->transform()->SetParent(car.root->transform(), false);
        // The child gets its own Recorder so that collider and body object are logged under
        // separate names. With a single object the one on root serves both, and a second would log
        // events twice.
        car.shape->AddComponent<Recorder>()->log = log;
    }
    car.shape->AddComponent<BoxCollider>()->size = size;
    return car;
}

// Members in this order: the log outlives the world's teardown callbacks.
struct TriggerScene {
    Log log;
    TestWorld w;
};
}  // namespace

// The parameter tells whether the car's collider sits on a child of the body's object.
class KinematicThroughTrigger : public ::testing::TestWithParam<bool> {};

TEST_P(KinematicThroughTrigger, EntersStaysAndExitsOnBothSidesAndOnTheBodyObject) {
    const bool onChild = GetParam();
    TriggerScene s;
    MakeBox("Gate", {0, 0, 10}, {4, 4, 2}, true, &s.log);
    Car car = MakeCar(&s.log, {0, 0, 0}, {0, 0, 5}, onChild);
    // The gate is told of the object that holds the collider, so the name it records is "Body" or
    // "Car" depending on the layout.
    const std::string shape = car.shape->name;

    // At z = 14 the car's rear is at 13.5, well clear of the gate's far face at 11, so the exit
    // has been due for many steps.
    ASSERT_TRUE(s.w.StepUntil([&] { return car.root->transform()->position().z > 14.f; }));

    // A story folds repeats of one kind together: the gate hears more than 25 stays, which appear
    // here as a single entry.
    const std::vector<std::string> story = {"enter", "stay", "exit"};
    EXPECT_EQ(s.log.Story("Gate"), story);
    EXPECT_EQ(s.log.Story("Car"), story);
    EXPECT_EQ(s.log.Count("Gate", "enter", shape), 1);
    EXPECT_EQ(s.log.Count("Gate", "exit", shape), 1);
    // Heard once per component, even when the collider sits on the body's own object.
    EXPECT_EQ(s.log.Count("Car", "enter", "Gate"), 1);
    EXPECT_EQ(s.log.Count("Car", "exit", "Gate"), 1);
    if (onChild) {
        EXPECT_EQ(s.log.Story("Body"), story);
        EXPECT_EQ(s.log.Count("Body", "stay"), s.log.Count("Car", "stay"));
    }
    // Overlap starts when the car's front (z + 0.5) passes the gate's back face (9) and ends
    // when its rear passes the front face (11); it moves 0.1 per step.
    for (const Ev& e : s.log.events) {
        if (e.receiver != "Car") continue;
        if (e.kind == "enter") {
            // The first pose past 8.5 lies between 8.5 and 8.6, so the middle of that step is
            // expected with just over half a step of tolerance. The exit past 11.5 works the same
            // way.
            EXPECT_NEAR(e.receiverZ, 8.55f, 0.06f);
        } else if (e.kind == "exit") {
            EXPECT_NEAR(e.receiverZ, 11.55f, 0.06f);
        }
    }
    // The overlap lasts from z = 8.5 to 11.5, which is 3 units or about 30 steps.
    EXPECT_GT(s.log.Count("Gate", "stay"), 25);
    EXPECT_EQ(s.log.Count("collision"), 0);
}

INSTANTIATE_TEST_SUITE_P(ColliderPlacement, KinematicThroughTrigger, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "OnChild" : "OnBodyObject"; });

// Records whether the car's box ever overlapped the gate at a step pose.
class OverlapWatch : public Component {
public:
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool everOverlapped = false;
    // Both colliders must be assigned before the first step, because they are read here without a
    // null check.
    void FixedUpdate() override {
        const Bounds x = a->bounds(), y = b->bounds();
        // Strict comparisons, so boxes that merely share a face do not count as overlapping.
        const bool overlap = x.min.x < y.max.x && x.max.x > y.min.x && x.min.y < y.max.y && x.max.y > y.min.y &&
                             x.min.z < y.max.z && x.max.z > y.min.z;
        everOverlapped = everOverlapped || overlap;
    }
};

// At 100 units per second a step of 0.02 covers 2 units. The gate spans 2.5 to 3.5: at z = 2 the
// car's front is at 2.25, and at z = 4 its rear is at 3.75. Only the path between the poses
// crosses the volume.
TEST(SweptTriggers, CarAtOneHundredUnitsPerSecondDoesNotMissAThinVolume) {
    TriggerScene s;
    GameObject* gate = MakeBox("Gate", {0, 0, 3}, {4, 4, 1}, true, &s.log);
    MakeBox("Far", {0, 0, 11}, {4, 4, 1}, true, &s.log);
    // The car stands at z = 0, 2, 4, ...: its 0.5-deep box never overlaps either volume at a step.
    Car car = MakeCar(&s.log, {0, 0, 0}, {0, 0, 100}, true, {1, 1, 0.5f});
    auto* watch = car.root->AddComponent<OverlapWatch>();
    watch->a = car.shape->GetComponent<Collider>();
    watch->b = gate->GetComponent<Collider>();

    // The step length is passed explicitly because the poses 2 units apart depend on it.
    ASSERT_TRUE(s.w.StepUntil([&] { return car.root->transform()->position().z > 16.f; }, 600, kStep));
    // Proves the premise: without any overlap at a pose, the events below can only come from the
    // path between poses.
    EXPECT_FALSE(watch->everOverlapped);

    for (const char* volume : {"Gate", "Far"}) {
        SCOPED_TRACE(volume);
        // Enter and exit without a stay, since no step ends inside the volume.
        EXPECT_EQ(s.log.Story(volume), (std::vector<std::string>{"enter", "exit"}));
        EXPECT_EQ(s.log.Count(volume, "enter", "Body"), 1);
        EXPECT_EQ(s.log.Count("Car", "enter", volume), 1);
        EXPECT_EQ(s.log.Count("Car", "exit", volume), 1);
        EXPECT_EQ(s.log.Count("Body", "enter", volume), 1);
        EXPECT_EQ(s.log.Count("Body", "exit", volume), 1);
    }
    EXPECT_EQ(s.log.Count("stay"), 0);
    // Delivered in the step that crossed it: the car stood just past the gate.
    for (const Ev& e : s.log.events)
        if (e.receiver == "Car" && e.other == "Gate") {
            EXPECT_NEAR(e.receiverZ, 4.f, 1e-3f);
        }
}

TEST(SweptTriggers, FastCarStoppingInsideGetsEnterWithoutExit) {
    TriggerScene s;
    MakeBox("Pocket", {0, 0, 5}, {4, 4, 1}, true, &s.log);
    Car car = MakeCar(&s.log, {0, 0, 0}, {0, 0, 100}, false, {1, 1, 0.5f});
    // At z = 4 it is just short of the volume; the last step puts it inside.
    s.w.StepUntil([&] { return car.root->transform()->position().z > 3.99f; }, 600, kStep);
    ASSERT_TRUE(s.log.events.empty());
    // Stopped first, so that the placement below is the only movement and the car then stays
    // inside.
    car.mover->velocity = Vector3(0.f);
    car.root->transform()->SetPosition({0, 0, 5});
    s.w.Step(5, kStep);
    // The path into the volume and the overlap at its end belong to one visit: a single enter,
    // then stays, and no exit while the car stands there.
    EXPECT_EQ(s.log.Story("Pocket"), (std::vector<std::string>{"enter", "stay"}));
    EXPECT_EQ(s.log.Count("Pocket", "enter"), 1);
}

TEST(TriggerLayers, IgnoredLayersGiveNoEventsUntilTheCarChangesLayer) {
    TriggerScene s;
    GameObject* gate = MakeBox("Gate", {0, 0, 10}, {4, 4, 2}, true, &s.log);
    gate->layer = Layers::Ragdoll;
    MakeBox("Thin", {0, 0, 21}, {4, 4, 0.5f}, true, &s.log)->layer = Layers::Ragdoll;
    Car car = MakeCar(&s.log, {0, 0, 0}, {0, 0, 100}, true, {1, 1, 0.5f});
    car.root->layer = Layers::Vehicle;
    car.shape->layer = Layers::Vehicle;
    Physics::IgnoreLayerCollision(Layers::Vehicle, Layers::Ragdoll);
    // Asked with the layers swapped, because the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Ragdoll, Layers::Vehicle));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Vehicle, Layers::Default));

    // Slowly through the gate, then fast past the thin volume.
    car.mover->velocity = {0, 0, 5};
    s.w.StepUntil([&] { return car.root->transform()->position().z > 14.f; }, 2000, kStep);
    car.mover->velocity = {0, 0, 100};
    s.w.StepUntil([&] { return car.root->transform()->position().z > 26.f; }, 600, kStep);
    EXPECT_TRUE(s.log.events.empty());

    // Its layer is read before every step.
    car.shape->layer = Layers::Default;
    car.root->layer = Layers::Default;
    // Driving back from beyond 26 to below 6 passes both volumes again, this time on a layer that
    // is not ignored.
    car.mover->velocity = {0, 0, -5};
    s.w.StepUntil([&] { return car.root->transform()->position().z < 6.f; }, 2000, kStep);
    EXPECT_EQ(s.log.Count("Gate", "enter", "Body"), 1);
    EXPECT_EQ(s.log.Count("Gate", "exit", "Body"), 1);
    EXPECT_EQ(s.log.Count("Thin", "enter", "Body"), 1);

    // Ignoring again while inside ends the overlap.
    s.log.events.clear();
    // Starts just below z = 6 and stops past 10, in the middle of the gate, so an exit cannot come
    // from driving out.
    car.mover->velocity = {0, 0, 5};
    s.w.StepUntil([&] { return car.root->transform()->position().z > 10.f; }, 2000, kStep);
    ASSERT_EQ(s.log.Count("Gate", "enter"), 1);
    // The car is on Default by now, so this is the pair that has to be ignored.
    Physics::IgnoreLayerCollision(Layers::Default, Layers::Ragdoll);
    car.mover->velocity = Vector3(0.f);
    s.w.Step(3, kStep);
    EXPECT_EQ(s.log.Story("Gate"), (std::vector<std::string>{"enter", "stay", "exit"}));
}

TEST(TriggerChanges, BecomingSolidEndsTheOverlapAndHoldsABall) {
    TriggerScene s;
    GameObject* pad = MakeBox("Pad", {0, 0, 0}, {10, 1, 10}, true, &s.log);
    Rigidbody* ball = MakeBall("Ball", {0, 3, 0}, 0.5f, &s.log);
    // The pad is still a trigger, so the ball falls through it; solid, it would stop the ball at y
    // = 1.
    ASSERT_TRUE(s.w.StepUntil([&] { return ball->transform()->position().y < -3.f; }, 600));
    EXPECT_EQ(s.log.Story("Pad"), (std::vector<std::string>{"enter", "stay", "exit"}));
    EXPECT_EQ(s.log.Story("Ball"), (std::vector<std::string>{"enter", "stay", "exit"}));

    // A kinematic probe sits inside; switching to solid ends its overlap at the next step.
    Car probe = MakeCar(&s.log, {3, 0, 3}, Vector3(0.f), false);
    s.w.Step(3, kStep);
    ASSERT_EQ(s.log.Count("Pad", "enter", "Car"), 1);
    pad->GetComponent<Collider>()->isTrigger = false;
    // Cleared after the switch, so the counts below cover only what the solid pad causes.
    s.log.events.clear();
    ball->transform()->SetPosition({0, 3, 0});
    // The ball still has its speed from falling past the pad; without this reset it would not
    // start from rest.
    ball->SetVelocity(Vector3(0.f));
    s.w.StepSeconds(2.f);

    EXPECT_EQ(s.log.Count("Pad", "exit", "Car"), 1);
    EXPECT_EQ(s.log.Count("Car", "exit", "Pad"), 1);
    // Neither the probe, still inside, nor the landing ball may give trigger events to a solid
    // collider.
    EXPECT_EQ(s.log.Count("enter") + s.log.Count("stay"), 0);
    // The pad's top at 0.5 plus the ball's radius of 0.5.
    EXPECT_NEAR(ball->transform()->position().y, 1.f, 0.05f);
    EXPECT_EQ(s.log.Count("Ball", "collision", "Pad"), 1);
    EXPECT_EQ(s.log.Count("Pad", "collision", "Ball"), 1);
    (void)probe;
}

TEST(TriggerChanges, DisablingAColliderExitsAndEnablingEntersAgain) {
    TriggerScene s;
    GameObject* gate = MakeBox("Gate", {0, 0, 0}, {4, 4, 4}, true, &s.log);
    Car car = MakeCar(&s.log, {0, 0, 0}, Vector3(0.f), true);
    s.w.Step(3, kStep);
    ASSERT_EQ(s.log.Count("Gate", "enter"), 1);
    car.shape->GetComponent<Collider>()->SetEnabled(false);
    // Delivered at once, to both sides (the body's object too).
    EXPECT_EQ(s.log.Count("Gate", "exit", "Body"), 1);
    EXPECT_EQ(s.log.Count("Body", "exit", "Gate"), 1);
    EXPECT_EQ(s.log.Count("Car", "exit", "Gate"), 1);
    s.w.Step(3, kStep);
    // Both stays date from the first three steps, which gave one enter and two stays. The three
    // steps with the collider disabled add none.
    EXPECT_EQ(s.log.Count("Gate", "stay"), 2);
    car.shape->GetComponent<Collider>()->SetEnabled(true);
    s.w.Step(1, kStep);
    EXPECT_EQ(s.log.Count("Gate", "enter"), 2);

    // Deactivating the gate: only the car hears the exit.
    gate->SetActive(false);
    EXPECT_EQ(s.log.Count("Car", "exit", "Gate"), 2);
    // Still the one from the disabled collider: an object that is switched off does not hear its
    // own exit.
    EXPECT_EQ(s.log.Count("Gate", "exit"), 1);
}

TEST(TriggerChanges, TagChangedAtRunTimeIsWhatTheOtherSideReads) {
    TriggerScene s;
    MakeBox("Gate", {0, 0, 10}, {4, 4, 2}, true, &s.log);
    Car car = MakeCar(&s.log, {0, 0, 0}, {0, 0, 5}, true);
    // Set on the object with the collider, not on the body's object, because that is the one the
    // gate is handed.
    car.shape->tag = "Player";
    s.w.StepUntil([&] { return s.log.Count("Gate", "stay") >= 3; }, 2000);
    car.shape->tag = "Untagged";
    s.w.StepUntil([&] { return car.root->transform()->position().z > 14.f; }, 2000);

    std::vector<std::string> tags;
    // Keeps an entry only when the kind or the tag differs from the one before, so a long run of
    // stays shrinks to one and a change of tag in mid-overlap shows as a new entry.
    for (const Ev& e : s.log.events)
        if (e.receiver == "Gate" && (tags.empty() || tags.back() != e.kind + ":" + e.otherTag))
            tags.push_back(e.kind + ":" + e.otherTag);
    EXPECT_EQ(tags, (std::vector<std::string>{"enter:Player", "stay:Player", "stay:Untagged", "exit:Untagged"}));
}

// ---- changing the world from inside callbacks ----

class DestroyOnEnter : public Component {
public:
    // True destroys the object this component sits on; false destroys whoever entered.
    bool self = false;
    // The entering collider may sit on a child, so the body's object is preferred: destroying only
    // "Body" would leave the car itself alive. A collider without a body falls back to its own
    // object.
    void OnTriggerEnter(Collider& other) override {
        if (self)
            Object::Destroy(gameObject());
        else
            Object::Destroy(other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject());
    }
};

class DestroyInsideCallbacks : public ::testing::TestWithParam<bool> {};

TEST_P(DestroyInsideCallbacks, IsSafeAndEndsWithAnExitForTheSurvivor) {
    const bool destroySelf = GetParam();
    TriggerScene s;
    // No log is passed here. The Recorder is added by hand below, after DestroyOnEnter, so the
    // destroying component comes first on the object.
    GameObject* gate = MakeBox("Gate", {0, 0, 3}, {4, 4, 2}, true);
    gate->AddComponent<DestroyOnEnter>()->self = destroySelf;
    gate->AddComponent<Recorder>()->log = &s.log;
    MakeBox("Behind", {0, 0, 3}, {4, 4, 2}, true, &s.log);  // entered in the same step
    Car car = MakeCar(&s.log, {0, 0, 0}, {0, 0, 10}, true);
    // The raw pointers cannot tell whether their objects still exist. These references test false
    // once the object is destroyed.
    Ref<GameObject> carRef = car.root;
    Ref<GameObject> gateRef = gate;

    // 60 steps of 0.2 carry a surviving car 12 units, far past both volumes, which end at z = 4.
    s.w.Step(60, kStep);
    EXPECT_EQ(s.log.Count("Gate", "enter"), 1);
    // The doomed object lives to the end of the frame, so this step's events still arrive.
    EXPECT_EQ(s.log.Count("Car", "enter", "Gate"), 1);
    EXPECT_EQ(s.log.Count("Car", "enter", "Behind"), 1);
    if (destroySelf) {
        EXPECT_FALSE(gateRef);
        EXPECT_TRUE(carRef);
        EXPECT_EQ(s.log.Count("Car", "exit", "Gate"), 1);
        // The destroyed side hears no exit of its own; only the car is told that the overlap
        // ended.
        EXPECT_EQ(s.log.Count("Gate", "exit"), 0);
        EXPECT_EQ(s.log.Count("Car", "exit", "Behind"), 1);
    } else {
        EXPECT_FALSE(carRef);
        EXPECT_TRUE(gateRef);
        EXPECT_EQ(s.log.Count("Gate", "exit", "Body"), 1);
        // Behind did not take part in the destruction, yet it too must learn that the car is gone.
        EXPECT_EQ(s.log.Count("Behind", "exit", "Body"), 1);
        EXPECT_EQ(s.log.Count("Car", "exit"), 0);
    }
    // Every survivor that heard an enter heard its exit, and nothing comes after the end.
    const std::vector<std::string> survivors =
        destroySelf ? std::vector<std::string>{"Behind", "Car", "Body"} : std::vector<std::string>{"Gate", "Behind"};
    for (const std::string& who : survivors) {
        const auto story = s.log.Story(who);
        ASSERT_FALSE(story.empty()) << who;
        EXPECT_EQ(story.front(), "enter") << who;
        EXPECT_EQ(story.back(), "exit") << who;
    }
    // The scene has settled by now. Thirty more steps must add nothing, which rules out late or
    // repeated exits for destroyed objects.
    const std::size_t heard = s.log.events.size();
    s.w.Step(30, kStep);
    EXPECT_EQ(s.log.events.size(), heard);
}

INSTANTIATE_TEST_SUITE_P(Who, DestroyInsideCallbacks, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Self" : "Other"; });

class DeactivateOnEnter : public Component {
public:
    GameObject* target = nullptr;
    // Makes the handler work once only. Otherwise it would switch the car off again when the test
    // reactivates it and it re-enters.
    bool done = false;
    void OnTriggerEnter(Collider&) override {
        if (done) return;
        done = true;
        target->SetActive(false);
    }
};

TEST(TriggerCallbacks, ObjectDeactivatedMidDeliveryHearsNothingMoreAndOthersStayBalanced) {
    TriggerScene s;
    // Two volumes entered in the same step; the first one's handler switches the car off.
    GameObject* first = MakeBox("First", {0, 0, 0}, {4, 4, 4}, true);
    GameObject* second = MakeBox("Second", {0, 0, 0}, {4, 4, 4}, true, &s.log);
    Car car = MakeCar(&s.log, {0, 0, 0}, Vector3(0.f), true);
    // Added before the Recorder, as in the destroy test, so the car is switched off by the
    // component that comes first.
    first->AddComponent<DeactivateOnEnter>()->target = car.root;
    first->AddComponent<Recorder>()->log = &s.log;
    s.w.Step(3, kStep);

    EXPECT_EQ(s.log.Story("First"), (std::vector<std::string>{"enter", "exit"}));
    // The second volume's enter was still waiting: it gets neither enter nor a stray exit.
    EXPECT_TRUE(s.log.Story("Second").empty());
    // The car was inactive before its own enters were delivered, so neither it nor its child hears
    // anything, not even the exit.
    EXPECT_TRUE(s.log.Story("Car").empty());
    EXPECT_TRUE(s.log.Story("Body").empty());

    car.root->SetActive(true);
    s.w.Step(1, kStep);
    EXPECT_EQ(s.log.Count("Second", "enter"), 1);
    // One enter from before the car was switched off and one from after it came back.
    EXPECT_EQ(s.log.Count("First", "enter"), 2);
    // Both volumes are entered afresh, one event each; nothing from the interrupted step is added.
    EXPECT_EQ(s.log.Count("Car", "enter"), 2);
    (void)second;
}
