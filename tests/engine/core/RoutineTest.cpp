/*
 * Checks how coroutines, delayed calls and fixed steps follow the engine's clock. Each test builds
 * a world, adds a small component that records what happens to it, then steps frames and compares
 * the record with counts worked out by hand. A started routine runs at once up to its first
 * co_await and then waits for the frame loop, so the frame in which it is started counts in the
 * sums. Frame numbers are absolute, counted from the start of that test's world.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestWorld.h"

namespace {
class Waiter : public Component {
public:
    // Stays -1 until a wait ends; no expected frame is negative, so a routine that never resumes
    // fails the comparison.
    int64_t resumedAtFrame = -1;
    float resumedAtTime = -1;
    int steps = 0;
    bool reachedEnd = false;
    Routine WaitScaled(float s) {
        co_await WaitForSeconds{s};
        resumedAtFrame = Time::frameCount;
        resumedAtTime = Time::time;
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime{s};
        resumedAtFrame = Time::frameCount;
    }
    // Counts one step when it starts and one more per frame. The loop has no exit, so the routine
    // lasts until something outside ends it.
    Routine Counter() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine Long() {
        co_await WaitForSeconds{10.f};
        reachedEnd = true;
    }
    // The pointer is followed as soon as the routine starts, so the handle must be alive by then.
    // The await ends both when the inner routine finishes and when it is cut short.
    Routine Outer(Coroutine* inner) {
        co_await *inner;
        reachedEnd = true;
    }
};
}  // namespace

// A wait of s seconds resumes on the first frame at which s seconds of scaled time have passed.
TEST(Routines, WaitForSecondsFollowsTimeScale) {
    struct Case {
        float timeScale;
        float wait;
        int64_t expectedFrame;  // at 60 frames per second of real time
    };
    // The routine starts in frame 1 and needs wait / timeScale real seconds: 0.5 / 0.1 is 5 s, or
    // 300 frames, so it resumes in frame 301. A wait of zero still suspends and resumes in frame
    // 2. The 400 steps below outlast the longest case.
    for (const Case& c : {Case{1.f, 1.f, 61}, Case{0.5f, 1.f, 121}, Case{0.1f, 0.5f, 301}, Case{1.f, 0.f, 2}}) {
        TestWorld w;
        auto* r = GameObject::Create("w")->AddComponent<Waiter>();
        w.Step();  // frame 1
        Time::timeScale = c.timeScale;
        r->StartCoroutine(r->WaitScaled(c.wait));
        w.Step(400);
        EXPECT_EQ(r->resumedAtFrame, c.expectedFrame) << "scale " << c.timeScale << " wait " << c.wait;
        EXPECT_GE(r->resumedAtTime + 1e-4f, c.wait);
    }
}

TEST(Routines, RealtimeWaitIgnoresTimeScale) {
    TestWorld w;
    auto* r = GameObject::Create("w")->AddComponent<Waiter>();
    w.Step();
    // At scale 0 scaled time stands still, so the wait has to end by real time: 0.5 s is 30 frames
    // after frame 1, hence 31.
    Time::timeScale = 0.f;
    r->StartCoroutine(r->WaitReal(0.5f));
    w.Step(40);
    EXPECT_EQ(r->resumedAtFrame, 31);
}

TEST(Routines, StopEndsAndDeactivationEndsRoutines) {
    TestWorld w;
    auto* go = GameObject::Create("w");
    auto* r = go->AddComponent<Waiter>();
    Coroutine c = r->StartCoroutine(r->Counter());
    EXPECT_EQ(r->steps, 1) << "a routine runs at once up to its first wait";
    w.Step(3);
    EXPECT_EQ(r->steps, 4);
    r->StopCoroutine(c);
    EXPECT_FALSE(c.IsRunning());
    w.Step(3);
    EXPECT_EQ(r->steps, 4);

    // The new counter takes step 5 as it starts. Switching the object on again does not revive it,
    // so three more frames add nothing.
    r->StartCoroutine(r->Counter());
    go->SetActive(false);
    go->SetActive(true);
    w.Step(3);
    EXPECT_EQ(r->steps, 5) << "deactivation ends the object's routines";

    // Starting adds step 6, and two frames with the component disabled add two more, making 8.
    r->StartCoroutine(r->Counter());
    r->SetEnabled(false);
    w.Step(2);
    EXPECT_EQ(r->steps, 8) << "disabling the component does not";
    r->StopAllCoroutines();
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}

TEST(Routines, DestroyedOwnerFreesRoutineAndAwaitingAnotherRoutine) {
    TestWorld w;
    auto* a = GameObject::Create("a")->AddComponent<Waiter>();
    auto* b = GameObject::Create("b")->AddComponent<Waiter>();
    // Five frames are far short of the 10 s this routine waits, so here it ends through the
    // destruction of its owner.
    Coroutine inner = a->StartCoroutine(a->Long());
    b->StartCoroutine(b->Outer(&inner));
    w.Step(5);
    EXPECT_FALSE(b->reachedEnd);
    Object::Destroy(a->gameObject());
    w.Step(2);
    EXPECT_FALSE(inner.IsRunning());
    EXPECT_TRUE(b->reachedEnd) << "the waiting routine goes on when the one it waits for ends";
}

namespace {
class Orders : public Component {
public:
    // Not owned, and without an initial value: it must be set before the first frame, because
    // Update writes through it.
    std::vector<std::string>* log;
    Routine Phases() {
        co_await WaitForFixedUpdate{};
        log->push_back("fixed");
        co_await WaitForEndOfFrame{};
        log->push_back("endOfFrame");
        // The predicate reads the flag through this while the routine is suspended, so it sees a
        // change made later by the test.
        co_await WaitUntil{[this] { return flag; }};
        log->push_back("until");
    }
    void Update() override { log->push_back("update"); }
    void LateUpdate() override { log->push_back("late"); }
    bool flag = false;
};
}  // namespace

TEST(Routines, AwaitablesResumeInTheirPhase) {
    TestWorld w;
    std::vector<std::string> log;
    auto* o = GameObject::Create("o")->AddComponent<Orders>();
    o->log = &log;
    w.Step(1, 0.01f);
    log.clear();
    o->StartCoroutine(o->Phases());
    // With 50 fixed steps a second, a 0.02 s frame holds one, so the first wait ends before
    // Update. The end-of-frame wait begun there ends in the same frame, after LateUpdate.
    w.Step(1, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "late", "endOfFrame"}));
    log.clear();
    w.Step(2, 0.01f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "until"), 0);
    o->flag = true;
    w.Step(1, 0.01f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "until"), 1);
}

namespace {
class Caller : public Component {
public:
    int once = 0, repeated = 0;
};
}  // namespace

TEST(Routines, InvokeAndInvokeRepeatingInScaledTime) {
    TestWorld w;
    auto* c = GameObject::Create("c")->AddComponent<Caller>();
    Time::timeScale = 0.5f;
    // The string is the key by which IsInvoking and CancelInvoke find the call. The checks that
    // follow sit 0.05 s of scaled time away from a due moment, so rounding cannot push a call
    // across them.
    c->Invoke([c] { ++c->once; }, 1.f, "once");
    c->InvokeRepeating([c] { ++c->repeated; }, 0.5f, 0.5f, "rep");
    EXPECT_TRUE(c->IsInvoking("once"));
    w.StepSeconds(1.9f);  // 0.95 s scaled
    EXPECT_EQ(c->once, 0);
    EXPECT_EQ(c->repeated, 1);
    w.StepSeconds(0.2f);  // 1.05 s scaled
    EXPECT_EQ(c->once, 1);
    EXPECT_EQ(c->repeated, 2);
    EXPECT_FALSE(c->IsInvoking("once"));
    w.StepSeconds(2.f);  // 2.05 s scaled
    // Due at 0.5, 1.0, 1.5 and 2.0 s of scaled time, so four calls by 2.05 s.
    EXPECT_EQ(c->repeated, 4);
    c->CancelInvoke("rep");
    w.StepSeconds(2.f);
    EXPECT_EQ(c->repeated, 4);
    EXPECT_FALSE(c->IsInvoking());
}

TEST(Time, FixedStepsRunInScaledTimeAndLongFramesAreClamped) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    TestWorld w;
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    w.Step();
    c->fixed = 0;
    w.StepSeconds(1.f);
    // 50 in one second means a step of 0.02 s; at half scale the same real second holds 0.5 s, so
    // 25.
    EXPECT_EQ(c->fixed, 50);
    Time::timeScale = 0.5f;
    c->fixed = 0;
    w.StepSeconds(1.f);
    EXPECT_EQ(c->fixed, 25);
    Time::timeScale = 1.f;
    c->fixed = 0;
    const float before = Time::time;
    w.Step(1, 5.f);  // a stall of five seconds
    EXPECT_NEAR(Time::time - before, 1.f / 3.f, 1e-5f);
    // The clamped third of a second holds 16.7 steps of 0.02 s, so 16, or 17 with time carried
    // over from earlier frames. Five full seconds would need 250.
    EXPECT_LE(c->fixed, 17);
    EXPECT_NEAR(Time::unscaledDeltaTime, 1.f / 3.f, 1e-6f);
}
