/*
 * Checks keyframe playback from a single track up to a component blending several clips on one
 * object. The first test evaluates a track directly. The others share a fixture whose clips are
 * started through Play, CrossFade or a state's enabled flag, after which a TestWorld is stepped in
 * 1/64 s frames and the transforms are read back. Expected values are worked out by hand from key
 * values, weights and layers. A state reference taken from the component lets a test change time,
 * speed, weight, layer or wrap mode between steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/Animation.h"
#include "tests/support/TestWorld.h"

namespace {
// At this step 0.25 s is exactly 16 frames and 0.5 s is 32, so sums of steps carry no rounding
// error and the event tests can compare times within 1e-6.
constexpr float kDt = 1.f / 64.f;  // binary-exact, so times land where the tests say

// Compares per component with EXPECT_NEAR, so a failure names the axis that is off and the test
// carries on. Only values nobody interpolated are compared exactly elsewhere.
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Reads the local rotation back as Euler angles in degrees. The tests turn objects about y alone,
// and by no more than 90 degrees, so this one angle describes the whole rotation.
float Yaw(const Transform* t) { return Quat::EulerAngles(t->localRotation()).y; }

// Two equal keys make the sampled value v at whatever time the loop has reached. Blending tests
// can then step freely, and the result depends on weights and layers alone.
std::shared_ptr<AnimationClip> Constant(const char* name, AnimProperty p, const Vector3& v) {
    auto clip = std::make_shared<AnimationClip>(name, 1.f, WrapMode::Loop);
    clip->AddKey("", p, 0.f, v);
    clip->AddKey("", p, 1.f, v);
    return clip;
}

// Builds Car > Body > Wheel with the Animation on the car. Paths in clips are therefore relative
// to the car: "" is the car itself and "Body/Wheel" its grandchild.
class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        car = GameObject::Create("Car");
        body = GameObject::Create("Body");
        body->transform()->SetParent(car->transform(), false);
        wheel = GameObject::Create("Wheel");
        wheel->transform()->SetParent(body->transform(), false);
        anim = car->AddComponent<Animation>();

        // x rises to 2 by 0.5 s, then y to 4 by 1 s; the wheel turns 90 degrees; the body squashes.
        slide = std::make_shared<AnimationClip>("Slide", 1.f, WrapMode::Once);
        // Each AddKey returns something to chain on, so one expression fills three tracks.
        // Position, rotation and scale sit on different objects, which lets a single run of Slide
        // show that paths and properties are both resolved.
        slide->AddKey("", AnimProperty::LocalPosition, 0.f, {0, 0, 0})
            .AddKey("", AnimProperty::LocalPosition, 0.5f, {2, 0, 0})
            .AddKey("", AnimProperty::LocalPosition, 1.f, {2, 4, 0})
            .AddKey("Body/Wheel", AnimProperty::LocalRotation, 0.f, {0, 0, 0})
            .AddKey("Body/Wheel", AnimProperty::LocalRotation, 1.f, {0, 90, 0})
            .AddKey("Body", AnimProperty::LocalScale, 0.f, {1, 1, 1})
            .AddKey("Body", AnimProperty::LocalScale, 1.f, {2, 0.5f, 2});
        anim->AddClip(slide);
    }
    void StepSeconds(float s) { w.StepSeconds(s, kDt); }

    // Declared first, so the world exists before the constructor body creates objects and is
    // destroyed after the other members. The raw pointers below own nothing.
    TestWorld w;
    GameObject* car;
    GameObject* body;
    GameObject* wheel;
    Animation* anim;
    std::shared_ptr<AnimationClip> slide;
};
}  // namespace

// Evaluates one track without any world. Between keys the value is mixed by the share of time
// passed: 1.5 lies halfway from (10, 0, 0) to (10, 10, 0) and gives (10, 5, 0). Outside the keys
// the nearest end holds.
TEST(AnimationClipTest, TracksInterpolateLinearlySmoothlyOrInSteps) {
    AnimationClip clip("c");
    clip.AddKey("", AnimProperty::LocalPosition, 1.f, {10, 0, 0});
    clip.AddKey("", AnimProperty::LocalPosition, 0.f, {0, 0, 0});  // out of order on purpose
    clip.AddKey("", AnimProperty::LocalPosition, 2.f, {10, 10, 0});
    // The clip was given no length; it follows the latest key, here at 2 s.
    EXPECT_EQ(clip.length, 2.f);
    // The reference is still read after the last AddKey below, so adding a key to an existing
    // track must leave that track where it is.
    AnimationTrack& t = clip.Track("", AnimProperty::LocalPosition);
    ASSERT_EQ(t.keys.size(), 3u);
    ExpectVec(t.Evaluate(-1.f), {0, 0, 0});
    ExpectVec(t.Evaluate(0.25f), {2.5f, 0, 0});
    ExpectVec(t.Evaluate(1.5f), {10, 5, 0});
    ExpectVec(t.Evaluate(9.f), {10, 10, 0});
    t.interpolation = Interpolation::Step;
    // A step holds the earlier key right up to the next one, whose own time already yields the new
    // value.
    ExpectVec(t.Evaluate(0.99f), {0, 0, 0});
    ExpectVec(t.Evaluate(1.f), {10, 0, 0});
    t.interpolation = Interpolation::Smooth;
    // Easing is symmetric, so the midpoint agrees with linear. Only the quarter points, where
    // linear gives 2.5 and 7.5, can tell the two apart.
    ExpectVec(t.Evaluate(0.5f), {5, 0, 0});
    EXPECT_LT(t.Evaluate(0.25f).x, 2.5f);                           // slow out of the key
    EXPECT_GT(t.Evaluate(0.75f).x, 7.5f);                           // slow into the next
    clip.AddKey("", AnimProperty::LocalPosition, 1.f, {20, 0, 0});  // same time: replaced
    EXPECT_EQ(t.keys.size(), 3u);
    ExpectVec(t.Evaluate(1.f), {20, 0, 0});
}

// Follows one clip through its middle and past its end. After 0.25 s the car is halfway to its
// second key (x = 1), the wheel has turned 90 * 0.25 = 22.5 degrees, and the body's scale is 1 +
// 0.25 by 1 - 0.125.
TEST_F(AnimationTest, PlaySamplesThePoseAtTheTimePlayed) {
    ASSERT_TRUE(anim->Play("Slide"));
    EXPECT_TRUE(anim->isPlaying());
    StepSeconds(0.25f);
    ExpectVec(car->transform()->localPosition(), {1, 0, 0});
    EXPECT_NEAR(Yaw(wheel->transform()), 22.5f, 1e-3f);
    ExpectVec(body->transform()->localScale(), {1.25f, 0.875f, 1.25f});
    // Now at 0.75 s, halfway between the second and third keys: x stays 2 and y is 4 * 0.5 = 2.
    StepSeconds(0.5f);
    ExpectVec(car->transform()->localPosition(), {2, 2, 0});
    EXPECT_NEAR((*anim)["Slide"].normalizedTime(), 0.75f, 1e-5f);
    // A clip played once shows its last frame, stops, and leaves the pose there.
    StepSeconds(0.5f);
    ExpectVec(car->transform()->localPosition(), {2, 4, 0});
    EXPECT_NEAR(Yaw(wheel->transform()), 90.f, 1e-3f);
    EXPECT_FALSE(anim->IsPlaying("Slide"));
    EXPECT_FALSE(anim->isPlaying());
    // A value no key holds, so one more write from the finished clip would show.
    car->transform()->SetLocalPosition({7, 7, 7});
    StepSeconds(0.5f);
    EXPECT_EQ(car->transform()->localPosition(), Vector3(7, 7, 7));  // a stopped clip writes nothing
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensPastTheEnd) {
    struct Case {
        WrapMode mode;
        float at;
        Vector3 expected;
        bool playing;
    };
    const Case cases[] = {
        {WrapMode::Loop, 1.25f, {1, 0, 0}, true},        // as at 0.25 s
        {WrapMode::PingPong, 1.25f, {2, 2, 0}, true},    // on the way back: as at 0.75 s
        {WrapMode::ClampForever, 3.f, {2, 4, 0}, true},  // holds the end and keeps playing
        {WrapMode::Once, 3.f, {2, 4, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        anim->Stop();
        // Clears the previous pose. The last two cases expect the same position, so a leftover
        // from one could otherwise pass for the result of the other.
        car->transform()->SetLocalPosition(Vector3(0.f));
        AnimationState& s = (*anim)["Slide"];
        // The mode is set on the state, overriding the Once that the clip was made with.
        s.wrapMode = c.mode;
        anim->Play("Slide");
        s.speed = 2.f;  // so every case also checks speed: `at` seconds of clip take at / 2
        // At double speed 1.25 s of clip takes 0.625 s, or 40 frames. PingPong then stands at 2 -
        // 1.25 = 0.75 s, on its way back.
        StepSeconds(c.at / 2.f);
        ExpectVec(car->transform()->localPosition(), c.expected);
        EXPECT_EQ(anim->IsPlaying("Slide"), c.playing);
    }
}

// A time set by hand must survive the next update unchanged. If the frame were added, 0.25 would
// be shown as 0.265625 and x would read 1.0625 instead of 1.
TEST_F(AnimationTest, ATimeSetByCodeIsShownWithoutThatFramesAdvance) {
    AnimationState& s = (*anim)["Slide"];
    s.wrapMode = WrapMode::ClampForever;
    anim->Play("Slide");
    // The repeated 0.25 shows that setting the same time again still holds back the advance. The
    // negative time must clamp to the start, which is why the state uses ClampForever.
    for (float t : {0.25f, 0.25f, 0.75f, -0.5f}) {
        s.SetNormalizedTime(t);
        w.Step(1, kDt);
        ExpectVec(car->transform()->localPosition(), t <= 0.f     ? Vector3(0.f)
                                                     : t == 0.25f ? Vector3(1, 0, 0)
                                                                  : Vector3(2, 2, 0));
    }
    // Sample writes the current time at once.
    s.SetTime(0.5f);
    anim->Sample();
    ExpectVec(car->transform()->localPosition(), {2, 0, 0});
}

// Layers are served from the top down: each takes its weight out of what is left, and lower ones
// share the rest. With Over at 0.3 above Base, the position is 0.3 * (0, 10, 0) + 0.7 * (10, 0, 0)
// = (7, 3, 0).
TEST_F(AnimationTest, HigherLayersTakeTheirWeightFirst) {
    anim->AddClip(Constant("Base", AnimProperty::LocalPosition, {10, 0, 0}));
    auto over = Constant("Over", AnimProperty::LocalPosition, {0, 10, 0});
    over->AddKey("", AnimProperty::LocalScale, 0.f, {3, 3, 3});
    anim->AddClip(over);
    auto squash = Constant("Squash", AnimProperty::LocalScale, {1, 2, 1});
    anim->AddClip(squash);
    anim->Play("Base");
    anim->Play("Squash");  // same layer as Base: Play stops it...
    EXPECT_FALSE(anim->IsPlaying("Base"));
    anim->Stop();

    AnimationState& base = (*anim)["Base"];
    AnimationState& upper = (*anim)["Over"];
    upper.layer = 1;
    // Enabled directly rather than through Play, which would stop other states of the same layer
    // and spoil the mix wanted here.
    base.enabled = true;
    upper.enabled = true;
    upper.weight = 0.3f;
    w.Step(1, kDt);
    ExpectVec(car->transform()->localPosition(), {7, 3, 0});
    // The scale only the upper layer animates: 0.3 of it, the rest the object's own value.
    ExpectVec(car->transform()->localScale(), {1.6f, 1.6f, 1.6f});
    // Full weight on the upper layer leaves nothing for Base, even though Base stays enabled.
    upper.weight = 1.f;
    w.Step(1, kDt);
    ExpectVec(car->transform()->localPosition(), {0, 10, 0});
    // Two states sharing a layer split it by weight.
    upper.layer = 0;
    // Weights within a layer are relative once they add up to more than 1: 3 against Base's 1
    // gives shares of 3/4 and 1/4.
    upper.weight = 3.f;
    w.Step(1, kDt);
    ExpectVec(car->transform()->localPosition(), {2.5f, 7.5f, 0});
}

// The missing half of the weight is filled from the object's own (4, 0, 0), giving (2, 5, 0). That
// value has to be remembered from before the blend: mixing with the last output would give (1,
// 7.5, 0) on the second frame.
TEST_F(AnimationTest, ALoneStateBelowFullWeightBlendsWithTheObjectsOwnValue) {
    anim->AddClip(Constant("Up", AnimProperty::LocalPosition, {0, 10, 0}));
    car->transform()->SetLocalPosition({4, 0, 0});
    anim->Play("Up");
    (*anim)["Up"].weight = 0.5f;
    for (int i = 0; i < 5; ++i) {  // steady, not creeping toward the clip frame by frame
        w.Step(1, kDt);
        ExpectVec(car->transform()->localPosition(), {2, 5, 0});
    }
}

// An additive state contributes its pose minus its first key. Lean's position starts at (5, 5, 5)
// so that adding the absolute pose would be obvious: halfway through, only (0.5, 0, 0) goes on top
// of Hold's x = 1.
TEST_F(AnimationTest, AdditiveStatesAddTheirChangeSinceTheFirstKey) {
    auto lean = std::make_shared<AnimationClip>("Lean", 1.f, WrapMode::ClampForever);
    lean->AddKey("", AnimProperty::LocalRotation, 0.f, {0, 0, 0})
        .AddKey("", AnimProperty::LocalRotation, 1.f, {0, 15, 0});
    lean->AddKey("", AnimProperty::LocalPosition, 0.f, {5, 5, 5})
        .AddKey("", AnimProperty::LocalPosition, 1.f, {6, 5, 5});
    anim->AddClip(lean);
    AnimationState& s = (*anim)["Lean"];
    s.layer = 10;
    s.blendMode = AnimationBlendMode::Additive;
    s.enabled = true;

    // Over a blended clip: on top of its pose.
    anim->AddClip(Constant("Hold", AnimProperty::LocalPosition, {1, 0, 0}));
    anim->Play("Hold");
    s.SetNormalizedTime(0.5f);
    w.Step(1, kDt);
    ExpectVec(car->transform()->localPosition(), {1.5f, 0, 0});
    EXPECT_NEAR(Yaw(car->transform()), 7.5f, 1e-3f);

    // Over the object's own value, without piling up from frame to frame.
    anim->Stop("Hold");
    car->transform()->SetLocalEulerAngles({0, 30, 0});
    car->transform()->SetLocalPosition({0, 0, 0});
    // Own yaw 30 plus the change of 15 is 45 on each pass. Adding to the previous frame's output
    // would read 60 on the second.
    for (int i = 0; i < 4; ++i) {
        s.SetNormalizedTime(1.f);
        w.Step(1, kDt);
        EXPECT_NEAR(Yaw(car->transform()), 45.f, 1e-3f);
        ExpectVec(car->transform()->localPosition(), {1, 0, 0});
    }
    // A write from outside between frames becomes the new base, 10 + 15 = 25, so the component
    // must tell such a write from the result it left there itself.
    car->transform()->SetLocalEulerAngles({0, 10, 0});  // other code steers the object
    s.SetNormalizedTime(1.f);
    w.Step(1, kDt);
    EXPECT_NEAR(Yaw(car->transform()), 25.f, 1e-3f);
    // Half weight adds half the change.
    s.weight = 0.5f;
    car->transform()->SetLocalEulerAngles({0, 10, 0});
    s.SetNormalizedTime(1.f);
    w.Step(1, kDt);
    EXPECT_NEAR(Yaw(car->transform()), 17.5f, 1e-3f);
}

// Halfway through the 0.5 s fade both clips weigh one half, which gives (5, 5, 0), and A still
// counts as playing. It is stopped only once its weight is gone.
TEST_F(AnimationTest, CrossFadeHandsOverWeightAndStopsTheOldState) {
    anim->AddClip(Constant("A", AnimProperty::LocalPosition, {10, 0, 0}));
    anim->AddClip(Constant("B", AnimProperty::LocalPosition, {0, 10, 0}));
    anim->Play("A");
    w.Step(1, kDt);
    ASSERT_TRUE(anim->CrossFade("B", 0.5f));
    StepSeconds(0.25f);
    ExpectVec(car->transform()->localPosition(), {5, 5, 0});
    EXPECT_TRUE(anim->IsPlaying("A"));
    // Not a whole number of frames, but 19 steps already bring the total to about 0.547 s, past
    // the end of the fade.
    StepSeconds(0.3f);
    ExpectVec(car->transform()->localPosition(), {0, 10, 0});
    EXPECT_FALSE(anim->IsPlaying("A"));
    EXPECT_TRUE(anim->IsPlaying("B"));
}

// Play and CrossFade report failure through their result and the log. Indexing has to return a
// reference, so an unknown name gets one whose changes reach no state.
TEST_F(AnimationTest, UnknownNamesAreLoggedAndChangeNothing) {
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_TRUE(TestWorld::LogContains("no clip named 'Nope' on 'Car'"));
    EXPECT_FALSE(anim->CrossFade("Missing", 0.2f));
    EXPECT_TRUE(TestWorld::LogContains("no clip named 'Missing'"));
    (*anim)["Ghost"].speed = 5.f;  // goes nowhere, does not crash
    EXPECT_TRUE(TestWorld::LogContains("no clip named 'Ghost'"));
    // Asking for "Ghost" by index must not have created a state under that name.
    EXPECT_EQ(anim->GetState("Ghost"), nullptr);
    EXPECT_EQ(anim->GetClipCount(), 1);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, AMissingChildIsLoggedOnceAndTheRestStillPlays) {
    auto clip = std::make_shared<AnimationClip>("Broken", 1.f, WrapMode::Loop);
    clip->AddKey("Body/Nothing", AnimProperty::LocalPosition, 0.f, {1, 1, 1});
    clip->AddKey("", AnimProperty::LocalPosition, 0.f, {3, 0, 0});
    anim->AddClip(clip);
    anim->Play("Broken");
    // Five frames, so a complaint repeated on every update would be counted five times below.
    w.Step(5, kDt);
    ExpectVec(car->transform()->localPosition(), {3, 0, 0});
    EXPECT_EQ(Debug::Count("has no child 'Body/Nothing'"), 1u);
}

// The clip field is assigned directly, without AddClip or Play. Playback begins with the first
// step, not when the component is added, so code can still set the fields in between.
TEST_F(AnimationTest, TheDefaultClipPlaysAtStart) {
    auto* other = GameObject::Create("Other");
    auto* a = other->AddComponent<Animation>();
    a->clip = Constant("Idle", AnimProperty::LocalPosition, {0, 1, 0});
    EXPECT_FALSE(a->isPlaying());
    w.Step(1, kDt);
    EXPECT_TRUE(a->IsPlaying("Idle"));
    ExpectVec(other->transform()->localPosition(), {0, 1, 0});

    auto* quiet = GameObject::Create("Quiet")->AddComponent<Animation>();
    quiet->clip = Constant("Idle", AnimProperty::LocalPosition, {0, 1, 0});
    quiet->playAutomatically = false;
    w.Step(1, kDt);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AnimationTest, InactiveObjectsAndDestroyedAnimationsAreSkipped) {
    anim->Play("Slide");
    car->SetActive(false);
    StepSeconds(0.5f);
    EXPECT_EQ(car->transform()->localPosition(), Vector3(0.f));
    // The clip's time has not moved either: an inactive object is paused, not merely left
    // unwritten.
    EXPECT_NEAR((*anim)["Slide"].time(), 0.f, 1e-6f);
    car->SetActive(true);
    Object::Destroy(anim);
    StepSeconds(0.5f);  // deleted at the end of the first frame; no dangling registration
    // The component is gone by now, so the question goes to the car and `anim` must not be
    // touched.
    EXPECT_EQ(car->GetComponent<Animation>(), nullptr);
}

// An event fires in the frame whose advance reaches it, and the start of the clip counts as
// reached by the first frame. 2.25 s of a 1 s loop therefore gives five calls; the sixth would
// come at 2.5 s.
TEST_F(AnimationTest, EventsFireWhenPlaybackPassesThem) {
    std::vector<float> fired;
    auto clip = std::make_shared<AnimationClip>("Blink", 1.f, WrapMode::Loop);
    clip->AddKey("", AnimProperty::LocalPosition, 0.f, {0, 0, 0});
    clip->AddEvent(0.f, [&](GameObject&) { fired.push_back(Time::time); });
    clip->AddEvent(0.5f, [&](GameObject& go) {
        EXPECT_EQ(&go, car);
        fired.push_back(Time::time);
    });
    anim->AddClip(clip);
    anim->Play("Blink");
    StepSeconds(2.25f);
    // 0 and 0.5 in each of the first two loops, and 0 of the third.
    ASSERT_EQ(fired.size(), 5u);
    // The event at 0 is stamped with the end of the first frame, 1/64 s, because Play itself fires
    // nothing.
    EXPECT_NEAR(fired[0], kDt, 1e-6f);
    EXPECT_NEAR(fired[1], 0.5f, 1e-6f);
    EXPECT_NEAR(fired[2], 1.f, 1e-6f);
    EXPECT_NEAR(fired[3], 1.5f, 1e-6f);
    EXPECT_NEAR(fired[4], 2.f, 1e-6f);
}

// The callback stops playback and removes the very clip whose events are being run, so the update
// must cope with its state vanishing midway. Left looping, the clip would pass 0.5 s twice in
// these 2 s.
TEST_F(AnimationTest, AnEventMayStopItsAnimation) {
    auto clip = std::make_shared<AnimationClip>("Open", 1.f, WrapMode::Loop);
    clip->AddKey("", AnimProperty::LocalPosition, 0.f, {0, 0, 0});
    clip->AddKey("", AnimProperty::LocalPosition, 1.f, {1, 0, 0});
    int calls = 0;
    clip->AddEvent(0.5f, [&](GameObject& go) {
        ++calls;
        go.GetComponent<Animation>()->Stop();
        go.GetComponent<Animation>()->RemoveClip("Open");
    });
    anim->AddClip(clip);
    anim->Play("Open");
    StepSeconds(2.f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->GetClipCount(), 1);  // only Slide is left
}
