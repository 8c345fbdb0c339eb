/*
 * Feeds mouse and touch input into a test world and checks which objects receive enter, down, up,
 * click and drag events, and when the pointer counts as being over the interface. Input is fed
 * first and takes effect in the next step, so tests alternate between the two and then read
 * counters, toggle states or the event log. Targets are picked by canvas order and then by draw
 * order, topmost first, and settings that block or lock elements are changed between steps.
 * Objects given a log share one list, so a single comparison checks the order of events across
 * them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TestWorld.h"

using namespace uitest;
using ::testing::ElementsAre;

namespace {

class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is set before the canvas is made, and At relies on these numbers for its centre
        // of (540, 960).
        Screen::SetSize(1080, 1920);
        canvas = MakeCanvas();
    }
    // Screen pixels of a canvas position (canvas centre = screen centre at scale 1).
    static Vector2 At(float x, float y) { return {540 + x, 960 + y}; }
    // Adds a recorder to the component's object and returns it. It is appended after the
    // components already there, which decides whether it still hears an event that an earlier one
    // reacts to by hiding the object.
    PointerLog* Log(Component* c) {
        auto* l = c->gameObject()->AddComponent<PointerLog>();
        l->log = &events;
        return l;
    }
    TestWorld w;
    Canvas* canvas = nullptr;
    // Entries have the form "name:event" and pile up until a test clears them.
    std::vector<std::string> events;
};

TEST_F(Pointer, ClickGoesToTheTopmostOfOverlappingButtonsOnce) {
    Button* under = MakeButton(canvas, "under", {0, 0}, {300, 300});
    // This button covers x from -100 to 200 and the lower one from -150 to 150, so x = 0 hits both
    // and x = -140 hits just the lower one.
    Button* over = MakeButton(canvas, "over", {50, 0}, {300, 300});  // drawn later: on top
    Counter cu, co;
    under->onClick.Add(&cu, &Counter::Click);
    over->onClick.Add(&co, &Counter::Click);
    w.Step();

    w.PressPixels(At(0, 0));
    w.Step();
    w.Release();
    // The extra steps would expose a click that is delivered again in a later frame.
    w.Step(3);
    EXPECT_EQ(co.clicks, 1);
    EXPECT_EQ(cu.clicks, 0);

    // Only the lower one is under this point.
    w.PressPixels(At(-140, 0));
    w.Step();
    w.Release();
    w.Step();
    EXPECT_EQ(cu.clicks, 1);
    EXPECT_EQ(co.clicks, 1);

    // A higher canvas wins over a lower one regardless of creation order.
    Canvas* dialog = MakeCanvas(10, 0.f, "Dialog");
    Button* modal = MakeButton(dialog, "modal", {0, 0}, {100, 100});
    Counter cm;
    modal->onClick.Add(&cm, &Counter::Click);
    // The main canvas is raised too but stays under the dialog's 10, so the result depends on
    // comparing the orders and not on one of them being left at its default.
    canvas->sortingOrder = 5;
    w.Step();
    w.PressPixels(At(0, 0));
    w.Step();
    w.Release();
    w.Step();
    EXPECT_EQ(cm.clicks, 1);
    EXPECT_EQ(co.clicks, 1);
}

// Closes its dialog when clicked, as a close button does.
struct Closer {
    GameObject* dialog = nullptr;
    int clicks = 0;
    // Runs from inside the click event. Hiding the dialog first makes it inactive while that event
    // is still being delivered, before its destruction is requested.
    void Close() {
        ++clicks;
        dialog->SetActive(false);
        Object::Destroy(dialog);
    }
};

TEST_F(Pointer, AButtonThatDestroysItsDialogOnClickLeavesNothingBehind) {
    Canvas* dialog = MakeCanvas(3, 0.f, "Dialog");
    Button* close = MakeButton(dialog, "close", {0, 0}, {200, 200});
    Log(close);
    Closer closer{dialog->gameObject()};
    close->onClick.Add(&closer, &Closer::Close);
    // Larger than the close button and directly beneath it, so a click that fell through the
    // vanishing dialog would be counted here.
    Button* behind = MakeButton(canvas, "behind", {0, 0}, {400, 400});
    Counter cb;
    behind->onClick.Add(&cb, &Counter::Click);
    w.Step();

    w.PressPixels(At(0, 0));
    w.Step();
    w.Release();
    // The first step handles the release and closes the dialog; the second gives a stray click on
    // the button behind a frame in which to appear.
    w.Step(2);
    EXPECT_EQ(closer.clicks, 1);
    EXPECT_EQ(cb.clicks, 0);
    // The log comes after the button on the object: once the click has hidden the dialog,
    // nothing more reaches it (no click, and no exit for a hidden object).
    EXPECT_THAT(events, ElementsAre("close:enter", "close:down", "close:up"));
    std::vector<UiCommand> cmds;
    Canvas::BuildDrawList(cmds);
    // What remains is the image of the button behind, so the destroyed dialog draws nothing.
    EXPECT_EQ(cmds.size(), 1u);

    // The button behind now takes the pointer.
    w.PressPixels(At(0, 0));
    w.Step();
    w.Release();
    w.Step();
    EXPECT_EQ(cb.clicks, 1);
}

TEST_F(Pointer, PressAndReleaseWithinOneFrameStillClicks) {
    Button* b = MakeButton(canvas, "b", {0, 0}, {200, 200});
    Counter c;
    b->onClick.Add(&c, &Counter::Click);
    w.Step();
    w.PressPixels(At(0, 0));
    // Both changes arrive before a single step, so the press and the release must each be kept as
    // an event. Looking just at the button's state during the step would find it up and lose the
    // click.
    w.Release();
    w.Step();
    EXPECT_EQ(c.clicks, 1);
}

TEST_F(Pointer, DownOnOneButtonAndUpOnAnotherIsNoClick) {
    Button* a = MakeButton(canvas, "a", {-300, 0}, {200, 200});
    Button* b = MakeButton(canvas, "b", {300, 0}, {200, 200});
    Log(a);
    Log(b);
    Counter ca, cb;
    a->onClick.Add(&ca, &Counter::Click);
    b->onClick.Add(&cb, &Counter::Click);
    w.Step();

    w.PressPixels(At(-300, 0));
    w.Step();
    // Moves onto the other button while still held. Hover changes over to b, and the same move
    // starts a drag on a.
    Input::FeedPointerMove(At(300, 0));
    w.Step();
    Input::FeedPointerUp(At(300, 0));
    w.Step();
    EXPECT_EQ(ca.clicks, 0);
    EXPECT_EQ(cb.clicks, 0);
    // The up goes to where the press began; the drag followed the pressed object.
    EXPECT_THAT(events,
                ElementsAre("a:enter", "a:down", "a:exit", "b:enter", "a:begindrag", "a:drag", "a:up", "a:enddrag"));
}

TEST_F(Pointer, EnterAndExitFollowThePointerAndBubbleToTheHandler) {
    Image* left = MakeImage(canvas, "left", {-300, 0}, {200, 200});
    Image* right = MakeImage(canvas, "right", {300, 0}, {200, 200});
    // A raycast-target icon inside `right` without a handler: its events go to `right`.
    Image* icon = MakeImage(right, "icon", {0, 0}, {50, 50});
    Log(left);
    Log(right);
    (void)icon;
    w.Step();

    // The second and fifth points stay inside the element already hovered and must add no event.
    // The third lies between the two images and causes an exit without an enter.
    const Vector2 path[] = {At(-300, 0), At(-290, 10), At(0, 0), At(300, 0), At(300, 5), At(-300, 0)};
    for (Vector2 p : path) {
        Input::FeedPointerMove(p);
        w.Step();
    }
    EXPECT_THAT(events, ElementsAre("left:enter", "left:exit", "right:enter", "right:exit", "left:enter"));

    // A widget that is switched off while hovered gets its exit.
    events.clear();
    left->gameObject()->SetActive(false);
    w.Step();
    left->gameObject()->SetActive(true);
    w.Step();
    // The log was cleared while the pointer was over the widget. Nothing is recorded while it is
    // hidden, and it is entered anew once it is active again, although the pointer has not moved.
    EXPECT_THAT(events, ElementsAre("left:enter"));
}

TEST_F(Pointer, IsPointerOverGameObjectOnlyOverRaycastTargets) {
    Image* panel = MakeImage(canvas, "panel", {0, 0}, {400, 400});
    RectTransform* labelRt = MakeRect(canvas, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 600}, {400, 100});
    auto* label = labelRt->gameObject()->AddComponent<Text>();
    // The label has no raycast target set up by this test and covers (0, 600), where the probe
    // below expects no hit.
    label->text = "TITLE";
    w.Step();

    // The panel reaches 200 units from the centre, so 190 is just inside and 210 just outside.
    struct Probe {
        Vector2 p;
        bool over;
    } probes[] = {{At(0, 0), true}, {At(190, 190), true}, {At(210, 0), false}, {At(0, 600), false}};
    for (const auto& pr : probes) {
        Input::FeedPointerMove(pr.p);
        w.Step();
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), pr.over) << pr.p.x << "," << pr.p.y;
    }

    Input::FeedPointerMove(At(0, 0));
    w.Step();
    ASSERT_TRUE(EventSystem::IsPointerOverGameObject());
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    // From here on the pointer rests on the panel and one setting at a time is switched off and
    // restored, so each false answer has a single cause. The step after each change lets the hover
    // state be worked out again.
    group->blocksRaycasts = false;
    w.Step();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    group->blocksRaycasts = true;
    panel->raycastTarget = false;
    w.Step();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    panel->raycastTarget = true;
    canvas->receivesEvents = false;
    w.Step();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    canvas->receivesEvents = true;
    w.Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    // The direct query takes screen pixels and returns the object that was hit, here the panel.
    EXPECT_EQ(EventSystem::RaycastTopmost(At(0, 0)), panel->gameObject());
}

// Reads the query from its own Update, before or after the canvas in update order.
class OverProbe : public Component {
public:
    bool seen = false;
    // Overwritten on each update, so after a step it holds the answer seen during that frame.
    void Update() override { seen = EventSystem::IsPointerOverGameObject(); }
};

TEST_F(Pointer, IsPointerOverGameObjectHoldsForReadersBeforeTheCanvasUpdates) {
    w.Step();  // a fresh world; now build a probe that updates before the canvas's subtree
    auto* early = GameObject::Create("early")->AddComponent<OverProbe>();
    Canvas* late = MakeCanvas(1, 0.f, "Late");
    MakeImage(late, "panel", {0, 0}, {400, 400});
    // Created after the canvas, as the other probe was created before it, so the two read the
    // answer on either side of the canvas's update.
    auto* after = GameObject::Create("after")->AddComponent<OverProbe>();
    w.Step();
    w.PressPixels(At(0, 0));
    w.Step();
    // Both must be true in the very frame that handles the press, so the answer has to be ready
    // before components update and not be a by-product of the canvas's own update.
    EXPECT_TRUE(early->seen);
    EXPECT_TRUE(after->seen);
}

TEST_F(Pointer, NonInteractableButtonGetsNoClick) {
    Button* b = MakeButton(canvas, "b", {0, 0}, {200, 200});
    Counter c;
    b->onClick.Add(&c, &Counter::Click);
    b->interactable = false;
    w.Step();
    w.PressPixels(At(0, 0));
    w.Step();
    w.Release();
    w.Step();
    EXPECT_EQ(c.clicks, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());  // still blocks what is behind it

    // A CanvasGroup that is not interactable locks the buttons under it the same way.
    b->interactable = true;
    // The group is on the button's own object, so a group affects its own object as well as its
    // children.
    b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    w.PressPixels(At(0, 0));
    w.Step();
    w.Release();
    w.Step();
    EXPECT_EQ(c.clicks, 0);
    b->GetComponent<CanvasGroup>()->interactable = true;
    w.PressPixels(At(0, 0));
    w.Step();
    w.Release();
    w.Step();
    // Exactly one click: the two presses made while locked were dropped and not held back until
    // the button was unlocked.
    EXPECT_EQ(c.clicks, 1);
}

TEST_F(Pointer, ToggleClickRaisesValueChangedAndGroupsKeepOneOn) {
    auto makeToggle = [&](const char* name, float x) {
        Image* img = MakeImage(canvas, name, {x, 0}, {100, 100});
        return img->gameObject()->AddComponent<Toggle>();
    };
    Toggle* a = makeToggle("a", -200);
    Toggle* b = makeToggle("b", 200);
    Counter ca, cb;
    // Value records the argument of each event, so the lists below check the number of events and
    // their order as well as the final state.
    a->onValueChanged.Add(&ca, &Counter::Value);
    b->onValueChanged.Add(&cb, &Counter::Value);
    w.Step();

    // Press and release are handled in separate frames, so each call is one complete click.
    auto click = [&](float x) {
        w.PressPixels(At(x, 0));
        w.Step();
        w.Release();
        w.Step();
    };
    click(-200);
    EXPECT_TRUE(a->isOn());
    click(-200);
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(ca.values, (std::vector<bool>{true, false}));

    auto* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    // Both toggles are off when they join the group, so the clicks that follow start from a group
    // with none on.
    a->SetGroup(group);
    b->SetGroup(group);
    click(-200);
    // Switching b on makes the group switch a off, and a reports that as an ordinary change: this
    // is the last false in its list.
    click(200);
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    click(200);  // the last one on stays on
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(ca.values, (std::vector<bool>{true, false, true, false}));
    // Still a single entry, so the refused click on the last active toggle raised no event either.
    EXPECT_EQ(cb.values, (std::vector<bool>{true}));

    // Without notify: no event.
    b->SetIsOnWithoutNotify(false);
    EXPECT_EQ(cb.values.size(), 1u);
}

TEST_F(Pointer, TouchesAreRoutedPerFingerAndALiftedFingerLeaves) {
    Button* a = MakeButton(canvas, "a", {-300, 0}, {200, 200});
    Button* b = MakeButton(canvas, "b", {300, 0}, {200, 200});
    Log(a);
    Log(b);
    Counter ca, cb;
    a->onClick.Add(&ca, &Counter::Click);
    b->onClick.Add(&cb, &Counter::Click);
    w.Step();

    // The first argument is the finger id. Two touches begin in the same frame on different
    // buttons, and each must keep its own target.
    Input::FeedTouch(1, TouchPhase::Began, At(-300, 0));
    Input::FeedTouch(2, TouchPhase::Began, At(300, 0));
    w.Step();
    // The query by finger id answers for that touch alone, while the version without an argument
    // is used for the mouse in the tests above.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(1));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(2));
    Input::FeedTouch(2, TouchPhase::Ended, At(300, 0));
    w.Step();
    // The other finger is already gone when this touch is cancelled, so ending one must not have
    // disturbed the other.
    Input::FeedTouch(1, TouchPhase::Canceled, At(-300, 0));
    w.Step(2);
    EXPECT_EQ(cb.clicks, 1);
    EXPECT_EQ(ca.clicks, 0);  // a cancelled touch is no click
    // Within a frame the fingers are handled in the order they were fed. A lifted finger has no
    // position left to hover with, so an exit follows the up, unlike a mouse that stays over the
    // button after release. The cancelled touch gets its up and exit but no click between them.
    EXPECT_THAT(events,
                ElementsAre("a:enter", "a:down", "b:enter", "b:down", "b:up", "b:click", "b:exit", "a:up", "a:exit"));
}

}  // namespace
