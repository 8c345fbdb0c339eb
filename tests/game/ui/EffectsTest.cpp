// The interface effects: what each does, over simulated time, at a slow and a fast frame rate
// (they must look the same at both), and that each stops only its own motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/core/LiveScript.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/TintUI.h"
#include "game/ui/TweenEffect.h"
#include "game/ui/UIBlink.h"
#include "game/ui/UIFade.h"
#include "game/ui/UIFadeTouchLoop.h"
#include "game/ui/WobbleEffect.h"
#include "game/ui/ZunCanvasScaler.h"
#include "tests/support/GameTestWorld.h"

namespace {

// Runs the interface effects over simulated time and compares them with values worked out from
// their curves. The Effects fixture repeats its tests at both of these frame rates, stepping its
// world by one frame time, so motion that depends on the frame count would fail at one of them. A
// typical test builds elements under a canvas, adds an effect, runs one frame so that it starts,
// and measures from the beginning of that frame. Tolerances often grow with the frame time,
// because a check can land up to a frame late. The canvas fitting and LiveScript tests at the end
// need no frame rate and build their own worlds.
constexpr float kRates[] = {30.f, 144.f};

// The world is a member, so it exists before the constructor body sets the screen size. The
// parameter is a frame rate, turned into a step length by Dt.
class Effects : public ::testing::TestWithParam<float> {
protected:
    // The helper Screen below does not hide the engine's Screen here, because a name before :: is
    // looked up among types and namespaces only.
    Effects() { Screen::SetSize(1080, 1920); }
    float Dt() const { return 1.f / GetParam(); }
    // Game time advances by these seconds times the time scale, so a test that changes the scale
    // must convert.
    void Run(float seconds) { w.StepSeconds(seconds, Dt()); }
    // Steps until exactly `seconds` of game time have passed since `from` (to within a frame).
    void RunTo(float from, float seconds) { Run(from + seconds - Time::time); }

    // A canvas at one pixel a unit, so positions read as screen pixels.
    Canvas* MakeCanvas() {
        GameObject* go = GameObject::Create("Canvas");
        return go->AddComponent<Canvas>();
    }
    GameObject* Element(Canvas* canvas, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(canvas->transform(), false);
        // Both reference points are the centre, so positions count from the middle of the canvas,
        // as Screen() expects.
        go->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return go;
    }
    // The image gives the button an area for the pointer to hit, and the shadow is there for
    // ButtonEffect to switch off while pressed.
    Button* MakeButton(Canvas* canvas, Vector2 position) {
        GameObject* go = Element(canvas, "Button", position, {200, 120});
        auto* img = go->AddComponent<Image>();
        go->AddComponent<Shadow>();
        auto* b = go->AddComponent<Button>();
        b->targetGraphic = img;
        return b;
    }
    // The canvas origin is the middle of the 1080x1920 screen, so {400, 0} becomes pixel {940,
    // 960}.
    static Vector2 Screen(Vector2 canvasPosition) { return {540.f + canvasPosition.x, 960.f + canvasPosition.y}; }

    GameTestWorld w;
};

// Test names may hold only letters, digits and underscores. The cast to int gives "30fps", where a
// float would bring a decimal point into the name.
INSTANTIATE_TEST_SUITE_P(FrameRates, Effects, ::testing::ValuesIn(kRates),
                         [](const auto& tp) { return std::to_string(static_cast<int>(tp.param)) + "fps"; });

// ---------------------------------------------------------------------------------------------
// ButtonEffect

TEST_P(Effects, APressedButtonSinksAndSpringsBackWhenDraggedOff) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(canvas, {0, 0});
    auto* fx = button->gameObject()->AddComponent<ButtonEffect>();
    fx->effectType = ButtonEffect::EffectType::moveDown;
    Time::timeScale = 0.f;  // a window over a stopped game: the press still answers
    // The effect needs a few frames to start before the rest position is read. They pass although
    // game time stands still.
    Run(0.1f);
    const Vector3 rest = button->transform()->localPosition();

    Input::FeedPointerDown(Screen({0, 0}));
    // The margin of 0.02 s lets the press tween finish, so the full 5 units can be checked
    // closely.
    Run(ButtonEffect::kPressTime + 0.02f);
    EXPECT_NEAR(button->transform()->localPosition().y, rest.y - 5.f, 1e-4f);
    EXPECT_FALSE(fx->_shadow->enabled()) << "the shadow goes while it is pressed";
    EXPECT_EQ(fx->isButtonClicked, 1);

    // Dragged off in one move: the drag starts after the pointer left, and must not press again.
    Input::FeedPointerMove(Screen({400, 0}));
    // The button is 200 wide, so x 400 lies well outside its edge at 100, while x 10 further down
    // is inside again.
    Run(ButtonEffect::kPressTime + 0.02f);
    EXPECT_NEAR(button->transform()->localPosition().y, rest.y, 1e-4f);
    EXPECT_TRUE(fx->_shadow->enabled());
    // Back over it while still held: pressed again.
    Input::FeedPointerMove(Screen({10, 0}));
    Run(ButtonEffect::kPressTime + 0.02f);
    EXPECT_NEAR(button->transform()->localPosition().y, rest.y - 5.f, 1e-4f);
    Input::FeedPointerUp(Screen({10, 0}));
    Run(ButtonEffect::kPressTime + 0.02f);
    EXPECT_NEAR(button->transform()->localPosition().y, rest.y, 1e-4f);
    // The count of held presses is back to zero, so the drag out and in again left no extra press
    // behind.
    EXPECT_EQ(fx->isButtonClicked, 0);
}

TEST_P(Effects, PressingAWobblingButtonLeavesTheWobbleRunning) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(canvas, {0, 0});
    auto* press = button->gameObject()->AddComponent<ButtonEffect>();
    press->effectType = ButtonEffect::EffectType::zoomIn;
    // The press effect starts first, at the button's normal scale, before the wobble begins to
    // change that scale.
    Run(0.05f);
    auto* wobble = button->gameObject()->AddComponent<WobbleEffect>();
    wobble->dur = 0.5f;
    wobble->wobbleAmount = 1.3f;
    Run(0.2f);
    // Counts tweens by the component that owns them. Both effects scale the same object, so a
    // count for the object could not tell them apart.
    ASSERT_EQ(Tween::CountOwned(wobble), 1);
    Input::FeedPointerDown(Screen({0, 0}));
    // Shorter than a full press, so the release arrives while the press may still be moving. That
    // is when a careless stop would take the wobble with it.
    Run(0.05f);
    Input::FeedPointerUp(Screen({0, 0}));
    Run(0.05f);
    EXPECT_EQ(Tween::CountOwned(wobble), 1) << "the press stopped only its own tweens";
    // Removing the wobble stops it, and nothing else.
    Object::Destroy(wobble);
    Run(0.2f);
    // Counted for the whole object this time: the press tweens have run out and the wobble's went
    // with its component.
    EXPECT_EQ(Tween::CountOf(button->gameObject()), 0);
    const Vector3 scale = button->transform()->localScale();
    Run(0.5f);
    // An exact comparison, since with no tween left nothing may move the scale even slightly.
    EXPECT_EQ(button->transform()->localScale(), scale);
}

TEST_P(Effects, ZoomButtonsScaleByTheirFactor) {
    Canvas* canvas = MakeCanvas();
    Button* in = MakeButton(canvas, {-300, 0});
    Button* out = MakeButton(canvas, {300, 0});
    in->gameObject()->AddComponent<ButtonEffect>()->effectType = ButtonEffect::EffectType::zoomIn;
    out->gameObject()->AddComponent<ButtonEffect>()->effectType = ButtonEffect::EffectType::zoomOut;
    Run(0.05f);
    for (auto [button, factor] : {std::pair{in, 1.2f}, std::pair{out, 0.9f}}) {
        // The press has to land on the button under test, so x follows the place it was given
        // above.
        const float x = button == in ? -300.f : 300.f;
        Input::FeedPointerDown(Screen({x, 0}));
        Run(0.04f);
        const float midway = button->transform()->localScale().x;
        // Distances from 1 are compared, so the same two checks serve growing to 1.2 and shrinking
        // to 0.9.
        EXPECT_GT(std::abs(midway - 1.f), 0.f);
        EXPECT_LT(std::abs(midway - 1.f), std::abs(factor - 1.f)) << "it takes its time";
        // Together with the 0.04 s above this makes 0.1 s, enough for the press to reach its full
        // factor.
        Run(0.06f);
        EXPECT_NEAR(button->transform()->localScale().x, factor, 1e-4f);
        Input::FeedPointerUp(Screen({x, 0}));
        Run(0.1f);
        EXPECT_NEAR(button->transform()->localScale().x, 1.f, 1e-4f);
    }
}

// ---------------------------------------------------------------------------------------------
// TweenEffect, WobbleEffect

TEST_P(Effects, AFloatWaitsThenSwingsToItsOffsetAndBackEachTimeItIsShown) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "Float", {0, 100}, {50, 50});
    // Kept inactive while the fields are set, because waking turns the offset into a place: rest y
    // 100 plus 40 gives 140. Set later, the 40 would be taken as the place itself.
    go->SetActive(false);
    auto* fx = go->AddComponent<TweenEffect>();
    fx->targetPos = {0, 40, 0};
    fx->_time = 0.5f;
    fx->effect = Ease::Linear;
    go->SetActive(true);
    EXPECT_EQ(fx->targetPos, Vector3(0, 140, 0)) << "an absolute place once awake";

    // The pause is at least 0.2 s; the move then reaches the target after `_time`.
    const float shown = Time::time;
    // Just under the shortest pause of 0.2 s, so the element must still be exactly at rest.
    Run(0.19f);
    EXPECT_EQ(go->transform()->localPosition().y, 100.f);
    float top = 0.f, reachedAt = -1.f;
    // The pause is random up to 1 s and the move takes 0.5 s, so the target is reached by 1.5 s at
    // the latest. The window leaves 0.1 s beyond that.
    while (Time::time - shown < 1.6f) {
        Run(Dt());
        const float y = go->transform()->localPosition().y;
        if (y > top) top = y;
        // Keeps the first time the element is within 0.8 of the target. The linear move covers 40
        // units in 0.5 s, so 0.8 is about 0.01 s of travel.
        if (reachedAt < 0.f && y >= 140.f - 0.8f) reachedAt = Time::time - shown;
    }
    EXPECT_NEAR(top, 140.f, 0.8f);
    // Earliest and latest arrival: the shortest and longest pause plus the move, with 0.05 s
    // allowed for frames.
    EXPECT_GE(reachedAt, 0.2f + 0.5f - 0.05f);
    EXPECT_LE(reachedAt, 1.f + 0.5f + 0.05f);
    const float y = go->transform()->localPosition().y;
    EXPECT_GT(y, 100.f - 1e-3f);
    EXPECT_LT(y, 140.f + 1e-3f);

    // Hidden and shown again: it starts over from its rest place, one float at a time.
    go->SetActive(false);
    Run(0.1f);
    go->SetActive(true);
    Run(Dt());
    // Exactly at rest, so hiding it halfway through a swing did not shift the place it starts
    // from.
    EXPECT_EQ(go->transform()->localPosition().y, 100.f);
    // A swing left over from before it was hidden would make this two.
    EXPECT_EQ(Tween::CountOwned(fx), 1);
}

TEST_P(Effects, AWobbleSwingsToItsAmountAndBackOnASineCurve) {
    GameObject* go = GameObject::Create("Badge");
    // A starting scale other than 1 shows that the amount multiplies it: 2 times 1.5 peaks at 3.
    go->transform()->SetLocalScale({2, 2, 2});
    auto* fx = go->AddComponent<WobbleEffect>();
    fx->dur = 0.5f;
    fx->wobbleAmount = 1.5f;
    Run(Dt());  // it starts with its first frame
    // One frame has already run, so the start of the motion lies one step back.
    const float t0 = Time::time - Dt();
    const auto scaleAt = [&](float t) {
        RunTo(t0, t);
        return go->transform()->localScale().x;
    };
    // The steepest part of the curve changes the scale by about 3.1 a second, so 3 times the step
    // allows roughly one frame of error: 0.12 in all at 30 fps, 0.04 at 144.
    const float tol = 0.02f + 3.f * Dt();           // within a frame of the curve
    EXPECT_NEAR(scaleAt(0.25f), 2.f * 1.25f, tol);  // halfway on a sine in-out
    EXPECT_NEAR(scaleAt(0.5f), 3.f, tol);
    EXPECT_NEAR(scaleAt(0.75f), 2.5f, tol);
    EXPECT_NEAR(scaleAt(1.f), 2.f, tol);
    // One swing out and back takes 1 s, so 10.5 s is ten whole swings and a half, at the peak. A
    // small error per swing would add up and show here.
    EXPECT_NEAR(scaleAt(10.5f), 3.f, tol) << "forever, on the same beat";
}

// ---------------------------------------------------------------------------------------------
// UIBlink

TEST_P(Effects, ABlinkWithoutAnIntervalSwitchesEveryHalfSecondOfGameTime) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "Blink", {0, 0}, {100, 40});
    auto* text = go->AddComponent<Text>();
    auto* image = go->AddComponent<RawImage>();
    go->AddComponent<UIBlink>();
    // Lets the blink start before the first state is read, so starting is not counted as a switch.
    Run(Dt());
    int switches = 0;
    bool last = text->enabled();
    // Ten seconds and a bit: the twentieth switch falls at 10 s.
    for (int i = 0; i < static_cast<int>(10.25f * GetParam()); ++i) {
        // At 30 fps the loop runs 307 frames, about 10.2 s. That is past the twentieth switch at
        // 10 s and short of the next at 10.5 s, so the count must be exact.
        Run(Dt());
        if (text->enabled() != last) ++switches;
        last = text->enabled();
        EXPECT_EQ(image->enabled(), text->enabled());
    }
    EXPECT_EQ(switches, 20) << "no beat lost to frame boundaries";
    // Game time: at half speed, half as often.
    Time::timeScale = 0.5f;
    switches = 0;
    for (int i = 0; i < static_cast<int>(10.f * GetParam()); ++i) {
        Run(Dt());
        if (text->enabled() != last) ++switches;
        last = text->enabled();
    }
    // Ten seconds at half speed are 5 s of game time, or ten switches. One more or less is allowed
    // because the count starts partway through a beat.
    EXPECT_NEAR(switches, 10, 1);
}

// ---------------------------------------------------------------------------------------------
// UIFade

TEST_P(Effects, ATextPopUpRisesSpinsFadesAndIsGoneAfterItsDuration) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "PopUp", {0, 0}, {300, 80});
    auto* text = go->AddComponent<Text>();
    auto* fx = go->AddComponent<UIFade>();
    fx->duration = 1.f;
    Ref<GameObject> ref = go;
    Run(Dt());
    const float t0 = Time::time - Dt();  // its first frame moved it already
    // Takes back the rise of the first frame, 2 units at 30 fps, to get the place where the pop-up
    // began.
    const float y0 = go->transform()->position().y - 60.f * Dt();
    RunTo(t0, 0.5f);
    // RunTo may stop up to a frame away from 0.5 s, so the expected values use the time that
    // really passed.
    const float elapsed = Time::time - t0;
    EXPECT_NEAR(go->transform()->position().y - y0, 60.f * elapsed, 0.01f) << "1 unit per 1/60 s";
    EXPECT_NEAR(text->color.a, 1.f - elapsed, 1e-3f);
    // Ten degrees per 1/60 s make 600 a second, so after 0.5 s it has turned 300 degrees.
    const float turned = std::fmod(600.f * elapsed, 360.f);
    const float z = go->transform()->localEulerAngles().z;
    // The remainder brings the difference into -180 to 180, so angles of 359.99 and 0.01 count as
    // close.
    EXPECT_NEAR(std::remainder(z - turned, 360.f), 0.f, 0.05f) << "10 degrees per 1/60 s";
    RunTo(t0, 0.95f);
    EXPECT_TRUE(ref) << "still fading";
    // The extra frame in the wait covers the step in which the object is removed.
    RunTo(t0, 1.02f + Dt());
    EXPECT_FALSE(ref) << "gone about one second after it started";
}

TEST_P(Effects, AKeptImagePopUpEndsInvisibleInsteadOfGrowingForever) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "Touch", {0, 0}, {100, 100});
    auto* image = go->AddComponent<Image>();
    auto* fx = go->AddComponent<UIFadeTouchLoop>();  // the same fade under its own name
    fx->duration = UIFade::kKeptImageDuration;
    fx->shouldScale = true;
    fx->shouldRotate = false;
    Ref<GameObject> ref = go;
    Run(Dt());
    // The growth is 1.03 per 1/60 s, raised to the frame's length: at 30 fps one frame gives 1.03
    // squared, 1.0609. An exact match leaves no room for a random size.
    EXPECT_EQ(go->transform()->localScale().x, std::pow(1.03f, 60.f * Dt())) << "no random size for a kept image";
    const float t0 = Time::time - Dt();
    RunTo(t0, 0.35f);
    EXPECT_NEAR(go->transform()->localScale().x, std::pow(1.03f, 60.f * (Time::time - t0)), 1e-3f);
    RunTo(t0, 0.8f);
    ASSERT_TRUE(ref) << "a kept image stays";
    EXPECT_LE(image->color.a, 0.f);
    const float scale = go->transform()->localScale().x;
    // The growth must have stopped before 0.75 s, so the scale stays under 1.03 to the power 45,
    // about 3.8.
    EXPECT_LT(scale, std::pow(1.03f, 60.f * 0.75f));
    // Still growing, the image would take on 1800 more factors of 1.03 in these 30 s.
    Run(30.f);
    EXPECT_EQ(go->transform()->localScale().x, scale) << "it stops at alpha 0";
    EXPECT_TRUE(std::isfinite(scale));
}

TEST_P(Effects, AnImagePopUpGetsARandomSizeAndIsRemovedWhenFaded) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "Spark", {0, 0}, {100, 100});
    auto* image = go->AddComponent<Image>();
    go->AddComponent<UIFade>()->shouldRotate = false;  // duration 0: one second
    Ref<GameObject> ref = go;
    Run(Dt());
    // Read after the first frame, once the random size has been applied. Width and height share
    // one factor, so the image keeps its shape.
    const float s = go->transform()->localScale().x;
    EXPECT_GE(s, 0.5f);
    EXPECT_LE(s, 1.5f);
    EXPECT_EQ(go->transform()->localScale().y, s);
    // With the first frame this is a little over 0.9 s, so some alpha is left. The next 0.15 s
    // pass the one second at both frame rates.
    Run(0.9f);
    EXPECT_TRUE(ref);
    EXPECT_GT(image->color.a, 0.f);
    Run(0.15f);
    EXPECT_FALSE(ref);
}

// ---------------------------------------------------------------------------------------------
// TintUI

TEST_P(Effects, TintCrossFadesThroughFiveColoursOnTheClock) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "Band", {0, 0}, {100, 100});
    auto* image = go->AddComponent<Image>();
    image->color = Color(0, 0, 0, 1);
    auto* fx = go->AddComponent<TintUI>();
    fx->colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 0.5f), Color(0, 0, 1, 1),
                  Color(1, 1, 0, 1), Color(0, 1, 1, 1),    Color(1, 1, 1, 1)};  // a sixth is never used
    Run(Dt());
    const float t0 = Time::time - Dt();
    // A channel crosses its full range in three seconds, so one frame changes it by a third of the
    // step.
    const float tol = 0.01f + Dt() / 3.f;
    // A fade takes 3 s, so 1.5 s is halfway from the image's own black to red, and 4.5 s is
    // halfway through the second fade. Alpha there is between 1 and 0.5, so 0.75.
    RunTo(t0, 1.5f);
    EXPECT_NEAR(image->color.r, 0.5f, tol) << "halfway to the first colour";
    RunTo(t0, 4.5f);
    EXPECT_NEAR(image->color.r, 0.5f, tol) << "halfway from red to green";
    EXPECT_NEAR(image->color.g, 0.5f, tol);
    EXPECT_NEAR(image->color.a, 0.75f, tol) << "alpha too";
    // Five fades take 15 s. The sixth then runs from the fifth colour (green 1) back to red (green
    // 0), so green is 0.5 halfway. A sixth colour in use would put another index here.
    RunTo(t0, 15.f + 1.5f);
    EXPECT_EQ(fx->CurrentIndex(), 0) << "after the fifth it starts over";
    EXPECT_NEAR(image->color.g, 0.5f, tol) << "from the fifth colour toward the first";

    // At half speed the starts come every six real seconds, and a fade still takes three.
    Time::timeScale = 0.5f;
    // The period counts game time while the fade runs on real time, so from here the two part.
    const int index = fx->CurrentIndex();
    w.StepSeconds(2.9f, Dt());  // 1.5 s of game time were left of this period
    EXPECT_EQ(fx->CurrentIndex(), index);
    // The 1.5 s of game time left last 3 real seconds at half speed. The 2.9 s above stop just
    // short of that, and this step crosses it.
    w.StepSeconds(0.1f + Dt(), Dt());
    ASSERT_EQ(fx->CurrentIndex(), index + 1);
    // Read just after the change. The second colour has no red, so halfway through the fade half
    // of this value is left.
    const float from = image->color.r;  // fading from the first colour toward the second
    w.StepSeconds(1.5f, Dt());
    EXPECT_NEAR(image->color.r, from * 0.5f, 0.02f + Dt()) << "halfway after 1.5 real seconds";
}

TEST_P(Effects, TintWithFewerColoursCyclesThoseItHas) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "Band", {0, 0}, {100, 100});
    auto* image = go->AddComponent<Image>();
    auto* fx = go->AddComponent<TintUI>();
    fx->colors = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
    // With two colours the index must wrap after the second: 3.5 s falls in the second period, and
    // 3 s later the cycle is back at the first colour.
    Run(3.5f);
    EXPECT_EQ(fx->CurrentIndex(), 1);
    Run(3.f);
    EXPECT_EQ(fx->CurrentIndex(), 0);
    EXPECT_TRUE(std::isfinite(image->color.r));
}

// ---------------------------------------------------------------------------------------------
// ZunCanvasScaler

struct ScreenCase {
    // Also becomes the test's suffix, so it must consist of letters and digits.
    const char* name;
    int width, height;
    ZunCanvasScaler::UiScaleMode mode;
    Vector2 top, bottom;  // the blocks' anchored positions afterwards
    // Kept apart for x and y because stretching scales the axes separately: 540 wide on 1920 high
    // gives 0.5 and 1.
    float topScaleX, topScaleY;
};

// Takes a screen and its expected layout as the parameter. The fit does not move over time, so no
// frame rate is involved.
class CanvasFit : public ::testing::TestWithParam<ScreenCase> {};

// Reference 1080x1920; a title block at y 700 (200 tall) and a button bar at y -800 (100 tall).
TEST_P(CanvasFit, BlocksKeepTheirDistanceFromTheEdgesInProportion) {
    GameTestWorld w;
    const ScreenCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    GameObject* root = GameObject::Create("Canvas");
    // Built inactive so that the blocks and the scale mode are in place when the scaler wakes. The
    // first checks follow activation without a step, so the fit must be done by then.
    root->SetActive(false);
    root->AddComponent<Canvas>();
    // Anchored at the centre, so a block's y is its distance from the middle of the screen. The
    // reference screen reaches 960 up and down from there.
    auto block = [&](const char* name, Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(root->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt;
    };
    RectTransform* top = block("Title", {0, 700}, {800, 200});
    // Its lower edge is at -850, so 110 units are left to the bottom of the reference screen.
    RectTransform* bottom = block("Bar", {0, -800}, {1000, 100});
    auto* fit = root->AddComponent<ZunCanvasScaler>();
    fit->UI_SCALE_MODE = c.mode;
    root->SetActive(true);
    EXPECT_NEAR(top->anchoredPosition().x, c.top.x, 0.01f);
    EXPECT_NEAR(top->anchoredPosition().y, c.top.y, 0.01f);
    EXPECT_NEAR(bottom->anchoredPosition().y, c.bottom.y, 0.01f);
    EXPECT_NEAR(top->transform()->localScale().x, c.topScaleX, 1e-5f);
    EXPECT_NEAR(top->transform()->localScale().y, c.topScaleY, 1e-5f);

    // The window changes size: laid out again from the reference, not from the last fit.
    Screen::SetSize(1080, 1920);
    // One frame for the scaler to notice the new size. Starting from the last fit would keep its
    // error: on the tall phone the title would set out from 900 instead of 700.
    w.Step();
    EXPECT_NEAR(top->anchoredPosition().y, 700.f, 0.01f);
    EXPECT_NEAR(bottom->anchoredPosition().y, -800.f, 0.01f);
    EXPECT_NEAR(top->transform()->localScale().x, 1.f, 1e-5f);
}

// Taller phone, match width: the title's top edge stays 160/960 of half the height from the top.
// 1080x2400: highGap = 800/960, topVar = 1200*800/960 - 800 = 200; lowGap = 850/960,
// bottomVar = -1200*850/960 + 850 = -212.5.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasFit,
    ::testing::Values(
        ScreenCase{"Reference", 1080, 1920, ZunCanvasScaler::UiScaleMode::MatchWidth, {0, 700}, {0, -800}, 1.f, 1.f},
        ScreenCase{"HalfSize", 540, 960, ZunCanvasScaler::UiScaleMode::MatchWidth, {0, 350}, {0, -400}, 0.5f, 0.5f},
        ScreenCase{
            "TallPhone", 1080, 2400, ZunCanvasScaler::UiScaleMode::MatchWidth, {0, 900}, {0, -1012.5f}, 1.f, 1.f},
        // Match height on a tall screen: all scaled by 2400/1920; along x nothing is outside the
        // centre line, so there is no shift.
        ScreenCase{
            "MatchHeight", 1080, 2400, ZunCanvasScaler::UiScaleMode::MatchHeight, {0, 875}, {0, -1000}, 1.25f, 1.25f},
        ScreenCase{"Stretch", 540, 1920, ZunCanvasScaler::UiScaleMode::Stretch, {0, 700}, {0, -800}, 0.5f, 1.f}),
    [](const auto& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------------------------------------
// LiveScript

TEST(LiveScriptKeepAlive, TheFirstCopyLivesOnAndLaterCopiesGo) {
    GameTestWorld w;
    // Static so that the scene builder can use it without a capture. It keeps its value if the
    // test is repeated in one process, hence the reset below.
    static int builds = 0;
    builds = 0;
    SceneManager::AddToBuild("A", [] {
        ++builds;
        // The number in the name tells the copies apart: the first load makes Keeper1, the second
        // Keeper2.
        GameObject::Create("Keeper" + std::to_string(builds))->AddComponent<LiveScript>();
    });
    SceneManager::AddToBuild("B", [] { GameObject::Create("Other"); });
    w.LoadScene("A");
    // The Ref turns false once its object is destroyed, so it can be asked again after later
    // loads.
    Ref<GameObject> first = GameObject::Find("Keeper1");
    ASSERT_TRUE(first);
    w.LoadScene("B");
    EXPECT_TRUE(first) << "kept across a scene load";
    w.LoadScene("A");
    // Gives the second copy a frame to finish removing itself before it is looked up.
    w.Step();
    EXPECT_TRUE(first);
    EXPECT_EQ(GameObject::Find("Keeper2"), nullptr) << "the second copy removed itself";
    EXPECT_TRUE(LiveScript::isCreated);
}

}  // namespace
