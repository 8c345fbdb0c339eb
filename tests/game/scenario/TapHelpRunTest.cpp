// A new player's first corners on the shipped endless run: the hold help's marks, its slow motion,
// the freeze at the release point, and the early-release alert with its continue button.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/vehicle/TapHelper.h"
#include "tests/support/ShippedRun.h"

namespace {
// The first corners of a new player's run, as the generator laid them when the run started.
struct HelpRun {
    ShippedRun w;
    CarController* car = nullptr;
    TapHelper* help = nullptr;
    std::vector<Vector3> cells, headings, exits;

    HelpRun() {
        w.StartEndless();
        car = ShippedRun::Car();
        help = FindObjectOfType<TapHelper>();
        const TrackGenerator* gen = ShippedRun::Track();
        if (!car || !help || !gen) return;
        for (std::size_t k = 1; k < gen->rows.size() && cells.size() < 3; ++k) {
            const Row& row = gen->rows[k];
            if (!row.cornerPart) continue;
            cells.push_back(row.cornerPart->transform()->position());
            headings.push_back(row.currDir);
            exits.push_back(row.nextDir);
        }
    }
    bool Ready() const { return car && help && cells.size() == 3; }
    float Along(std::size_t k) const { return glm::dot(car->transform()->position() - cells[k], headings[k]); }
    bool DriveTo(std::size_t k, float along) {
        return w.StepUntil([&] { return Along(k) >= along; }, 20000);
    }
    // Whether the k-th corner turns right (+z to +x is a right turn).
    bool TurnsRight(std::size_t k) const { return glm::cross(headings[k], exits[k]).y > 0.f; }
    // The marks on the k-th corner's side.
    Transform* HoldMark(std::size_t k) const {
        return TurnsRight(k) ? help->holdHelp_RightCorner.get() : help->holdHelp_LeftCorner.get();
    }
    Transform* OtherHoldMark(std::size_t k) const {
        return TurnsRight(k) ? help->holdHelp_LeftCorner.get() : help->holdHelp_RightCorner.get();
    }
    Transform* ReleaseMark(std::size_t k) const {
        return TurnsRight(k) ? help->releaseHelp_RightCorner.get() : help->releaseHelp_LeftCorner.get();
    }
    static bool Shown(Transform* t) { return t && t->gameObject()->activeSelf(); }
    // Where the mark's fingertip is drawn: a player pressing there presses the road under it.
    static Vector2 Fingertip(Transform* mark) {
        Canvas::ForceUpdateCanvases();
        Transform* finger = mark ? mark->FindDeep("Finger") : nullptr;
        const RectTransform* rt = finger ? RectTransform::Of(finger->gameObject()) : nullptr;
        if (!rt) return {-1.f, -1.f};
        const RectF r = rt->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    static std::string MarkText(Transform* mark) {
        Text* t = mark ? mark->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : std::string();
    }
};
}  // namespace

// A new player through the three help cycles: the marks, the slow motion, the freeze at the
// release point and the turn on release; the third release ends the help for good.
TEST(TapHelpRun, ThreeCyclesThenTheHelpIsOverAndRemembered) {
    HelpRun r;
    ASSERT_TRUE(r.Ready());
    ShippedRun& w = r.w;
    CarController* car = r.car;
    EXPECT_EQ(TapHelper::holdFlag, 0);
    EXPECT_FALSE(HelpRun::Shown(r.HoldMark(0)));
    w.StepSeconds(0.2f);
    EXPECT_EQ(TapHelper::holdFlag, 1) << "0.15 s after the start";
    w.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f) << "slow motion for a new player";

    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(TapHelper::holdFlag, 1);
        ASSERT_TRUE(w.StepUntil([&] { return HelpRun::Shown(r.HoldMark(k)); }, 200));
        EXPECT_EQ(HelpRun::MarkText(r.HoldMark(k)), TapHelper::kHoldText);
        EXPECT_FALSE(HelpRun::Shown(r.OtherHoldMark(k))) << "one side only";
        ASSERT_TRUE(r.DriveTo(k, -9.f));

        // The fingertip stands on the side the corner turns to; a press on it presses the road
        // under it (the mark shows the press, it does not take it).
        const Vector2 tip = HelpRun::Fingertip(r.HoldMark(k));
        ASSERT_GT(tip.x, 0.f);
        EXPECT_EQ(tip.x > Screen::width * 0.5f, r.TurnsRight(k)) << "the fingertip on the corner's side";
        w.PressPixels(tip);
        w.Step();
        EXPECT_EQ(TapHelper::holdFlag, 2);
        EXPECT_EQ(car->state, CarState::Drifting);
        w.StepSeconds(0.1f);
        EXPECT_EQ(HelpRun::MarkText(r.HoldMark(k)), TapHelper::kKeepText);

        ASSERT_TRUE(w.StepUntil([&] { return TapHelper::holdFlag == -1; }, 2000)) << "the release point";
        ASSERT_TRUE(w.StepUntil([&] { return car->stopFlag == 1; }, 200)) << "the car freezes";
        EXPECT_NEAR(r.Along(k), 0.f, 1.f) << "on the cell centre";
        const Vector3 frozen = car->transform()->position();
        w.StepSeconds(0.5f);
        EXPECT_EQ(car->transform()->position(), frozen);
        ASSERT_TRUE(w.StepUntil([&] { return HelpRun::Shown(r.ReleaseMark(k)); }, 30)) << "it blinks";
        EXPECT_EQ(HelpRun::MarkText(r.ReleaseMark(k)), TapHelper::kReleaseText);
        EXPECT_EQ(HelpRun::Fingertip(r.ReleaseMark(k)).x > Screen::width * 0.5f, r.TurnsRight(k));
        EXPECT_FALSE(HelpRun::Shown(r.HoldMark(k)));

        w.Release();
        w.Step();
        EXPECT_EQ(car->stopFlag, 0);
        EXPECT_EQ(car->currDirection, r.exits[k]) << "the release turns";
        EXPECT_FALSE(HelpRun::Shown(r.ReleaseMark(k)));
        if (k < 2) {
            EXPECT_EQ(TapHelper::holdFlag, 1);
            EXPECT_EQ(TapHelper::countHelpShown, static_cast<int>(k) + 1);
            EXPECT_FALSE(MainScreen::isHelpShowOnce);
        }
        if (k + 1 < r.cells.size()) {
            ASSERT_TRUE(r.DriveTo(k + 1, -30.f)) << "past the next CornerPassed volume";
        }
    }
    EXPECT_EQ(TapHelper::holdFlag, -2);
    EXPECT_EQ(TapHelper::countHelpShown, 2);
    EXPECT_TRUE(MainScreen::isHelpShowOnce);
}

// A release during the help before the release point stops the car with the alert; the alert's
// continue button, tapped where it is drawn, resumes the drift without a new press, and the help
// goes on as before.
TEST(TapHelpRun, EarlyReleaseAlertAndItsContinueButton) {
    HelpRun r;
    ASSERT_TRUE(r.Ready());
    ShippedRun& w = r.w;
    CarController* car = r.car;
    ASSERT_TRUE(car->gamePlayAlert);
    GameObject* alert = car->gamePlayAlert->gameObject();
    ASSERT_FALSE(alert->activeInHierarchy());
    w.Step(30);
    ASSERT_TRUE(r.DriveTo(0, -24.f));
    w.Press();
    w.StepSeconds(0.4f);  // held well past a tap, at the help's slow motion
    ASSERT_EQ(car->state, CarState::Drifting);
    ASSERT_LT(r.Along(0), -10.f) << "well before the corner";
    w.Release();
    w.Step();
    EXPECT_EQ(car->state, CarState::none);
    EXPECT_TRUE(alert->activeInHierarchy());
    EXPECT_EQ(car->currDirection, r.headings[0]) << "no turn";
    const Vector3 held = car->transform()->position();
    w.StepSeconds(1.f);
    EXPECT_EQ(car->transform()->position(), held) << "the car waits for the button";

    // The tap on CONTINUE is the interface's: the car reads neither its press nor its release
    // (its release used to count as another early release and bring the alert straight back).
    w.Tap(alert, "CONTINUE");
    EXPECT_FALSE(alert->activeInHierarchy());
    EXPECT_EQ(car->state, CarState::Drifting);
    w.Step(5);
    EXPECT_GT(r.Along(0), glm::dot(held - r.cells[0], r.headings[0]) + 0.1f) << "the drift goes on";

    ASSERT_TRUE(w.StepUntil([&] { return car->stopFlag == 1; }, 3000)) << "frozen at the release point";
    w.Press();
    w.Step();
    w.Release();
    w.Step();
    EXPECT_EQ(car->currDirection, r.exits[0]);
    EXPECT_EQ(TapHelper::countHelpShown, 1);
    EXPECT_FALSE(alert->activeInHierarchy());
}
