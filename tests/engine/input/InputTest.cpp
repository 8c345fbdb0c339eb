/*
 * Checks the path from fed events to the state that game code reads. Feed calls queue an event,
 * the next frame applies the queue in order before any hook runs, and the getters then answer for
 * that frame. Down and up are edges that last one frame, while held state stays until a release.
 * The space bar drives the same primary pointer as a finger, so several tests settle which of the
 * two owns it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

TEST(InputState, PointerDownHeldUpAcrossFrames) {
    TestWorld w;
    Input::FeedPointerDown({100, 200});
    EXPECT_FALSE(Input::GetMouseButton(0)) << "fed events apply at the next frame";
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    w.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "down lasts one frame";
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Both events reach the same frame: the move sets the position and the release ends the hold,
    // so the position is still valid on the frame of the release.
    Input::FeedPointerMove({110, 50});
    Input::FeedPointerUp({110, 50});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().y, 50.f);
    w.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // A tap inside one frame is seen as both a press and a release.
    Input::FeedPointerDown({1, 1});
    Input::FeedPointerUp({1, 1});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputState, SpaceBarIsAFingerAtTheBottomCentre) {
    TestWorld w;
    Input::FeedKey(KeyCode::Space, true);
    w.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The key has no position of its own, so the press gets one from the screen size: centred, and
    // in the lowest 30 percent.
    EXPECT_EQ(Input::mousePosition().x, Screen::width * 0.5f);
    EXPECT_LT(Input::mousePosition().y, Screen::height * 0.3f) << "low enough to start a drift";
    Input::FeedKey(KeyCode::Space, false);
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    // Releasing space does not lift a real finger that went down meanwhile.
    Input::FeedPointerDown({10, 10});
    Input::FeedKey(KeyCode::Space, true);
    Input::FeedKey(KeyCode::Space, false);
    w.Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
}

// A click while the space bar holds the pointer is a press of its own where it lands (the pause
// button during a space-bar drift), and a space press taken by a window holds nothing.
TEST(InputState, AClickTakesOverFromTheSpaceBarAndAUsedSpacePressHoldsNothing) {
    TestWorld w;
    Input::FeedKey(KeyCode::Space, true);
    w.Step();
    // The second frame lets the space bar's own down edge pass, so the edge seen after the click
    // can only come from the click.
    w.Step();
    ASSERT_TRUE(Input::GetMouseButton(0));
    Input::FeedPointerDown({500, 900});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the click is a new press";
    EXPECT_EQ(Input::mousePosition(), Vector3(500, 900, 0));
    Input::FeedPointerUp({500, 900});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The key was held all through the click. Ownership passed to the click and ended with it, so
    // letting go of the key gives no second release.
    Input::FeedKey(KeyCode::Space, false);
    w.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the space bar no longer holds it";

    Input::FeedKey(KeyCode::Return, true);
    Input::FeedKey(KeyCode::Space, true);
    w.Step();
    // Has to come after the frame that applied the keys and before the next one, as it takes back
    // the down edge of the current frame. For space it also takes back the pointer press that came
    // with it.
    Input::UseKeyDown(KeyCode::Return);
    Input::UseKeyDown(KeyCode::Space);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space)) << "the key itself is still down";
    EXPECT_FALSE(Input::GetMouseButton(0) || Input::GetMouseButtonDown(0));
    // Several frames with the key still down show that the pointer is pressed by the key's edge,
    // not by its held state.
    w.Step(10);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "holding the key is not a drift";
    Input::FeedKey(KeyCode::Space, false);
    w.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "nor is letting it go a release";
}

TEST(InputState, HorizontalAxisSmoothsAndSnapsOnReversal) {
    TestWorld w;
    Input::FeedKey(KeyCode::RightArrow, true);
    w.Step(6);  // 0.1 s at sensitivity 3
    // Six frames of 1/60 s at 3 per second give 0.3, while the raw axis jumps straight to 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 0.02f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
    // Another second would bring the sum to 3.3; the axis stops at exactly 1.
    w.Step(60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
    Input::FeedKey(KeyCode::RightArrow, false);
    Input::FeedKey(KeyCode::A, true);
    w.Step();
    // One frame moves the axis by 3 / 60 = 0.05. Starting again from zero gives -0.05; easing back
    // from 1 would still leave 0.95.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 0.01f) << "reversing drops to zero first";
    Input::FeedKey(KeyCode::A, false);
    // With no key held the axis runs back and must stop at exactly zero, without swinging past it.
    w.Step(60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
}

TEST(InputState, TouchesBeginMoveEndAndTilt) {
    TestWorld w;
    Input::FeedTouch(7, TouchPhase::Began, {10, 10});
    w.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The argument of GetTouch is a position in the current list, not the finger's id, which the
    // platform may number as it likes.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    Input::FeedTouch(7, TouchPhase::Moved, {15, 30});
    w.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The change since the previous frame: (15, 30) less (10, 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 20));
    // A frame without an event for a finger that is still down turns it stationary and keeps it in
    // the list.
    w.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::FeedTouch(7, TouchPhase::Ended, {15, 30});
    w.Step();
    // An ended touch stays readable for one frame, so its end can be seen, and leaves the list on
    // the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    w.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::FeedTouch(3, TouchPhase::Moved, {1, 1});  // a move without a beginning is ignored
    w.Step();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::FeedAcceleration({0.3f, -0.9f, 0.f});
    w.Step();
    EXPECT_EQ(Input::acceleration(), Vector3(0.3f, -0.9f, 0.f));
}

TEST(InputState, ListenerSeesEveryFedEvent) {
    TestWorld w;
    // Static because a lambda without captures cannot reach an ordinary local; set to zero below
    // so that running the test again in one process starts afresh.
    static int seen = 0;
    seen = 0;
    Input::SetListener([](const Input::Event&, void*) { ++seen; }, nullptr);
    Input::FeedPointerDown({1, 1});
    Input::FeedKey(KeyCode::D, true);
    Input::FeedAcceleration({0, 0, -1});
    // No frame is stepped here, so the listener is called as events are fed and not when they are
    // applied. Once it is removed, the fourth event goes uncounted.
    Input::SetListener(nullptr, nullptr);
    Input::FeedPointerUp({1, 1});
    EXPECT_EQ(seen, 3);
}

namespace {
// Notes each hook of the frame that sees the primary button go down.
class PressReader : public Component {
public:
    // Filled in calling order, so one comparison checks both which hooks saw the press and the
    // order they ran in.
    std::vector<std::string> sawDown;
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }

private:
    void Note(const char* hook) {
        if (Input::GetMouseButtonDown(0)) sawDown.emplace_back(hook);
    }
};

// Overwritten at every frame start, so it holds the answer of the latest frame only.
struct EarlySystem : EngineSystem {
    bool sawDown = false;
    void BeginFrame(float) override { sawDown = Input::GetMouseButtonDown(0); }
};
}  // namespace

TEST(InputFrame, AppliedBeforeEveryHookOfTheFrameAndForgottenOnReset) {
    TestWorld w;
    auto* reader = GameObject::Create("reader")->AddComponent<PressReader>();
    EarlySystem early;
    // A very low order puts this system at the front, so it shows that input is applied even
    // before the earliest system begins its frame.
    early.order = -1000000;
    World::RegisterSystem(&early);
    Input::FeedPointerDown({5, 5});
    World::Get().Frame(Time::fixedDeltaTime);  // holds one fixed step
    // The system lives on the stack and was registered by address, so it must be taken out before
    // the test returns.
    World::UnregisterSystem(&early);
    EXPECT_TRUE(early.sawDown) << "input is the first thing a frame does";
    EXPECT_EQ(reader->sawDown, (std::vector<std::string>{"Start", "FixedUpdate", "Update", "LateUpdate"}));
    // The pointer must really be held before the reset, or the check after it would prove nothing.
    ASSERT_TRUE(Input::GetMouseButton(0));
    World::Get().Reset();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a fresh world holds no pointer";
}
