#include <gtest/gtest.h>

#include "content/vehicle/VehicleContent.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
// The car freezes 0.22 s of scaled time after it enters "Release"; a drift at 30 covers 6.6 in
// that time, so the strip lies that much before the cell centre (its near face, 1.9 ahead of the
// car's centre, at 1.9 - 6.6).
constexpr float kReleaseLead = 0.22f * 30.f;

// The first corner style: the corner cell with the help's "Hold" strip on the incoming road and
// the thin "Release" strip that makes the car freeze on the cell centre.
Prefab HelpCorner() {
    const Prefab plain = CornerTemplate();
    return Prefab("HelpCorner", [plain](GameObject& root) {
        plain.Build(root);
        Volume(root.transform(), "Hold", {0, 1.25f, -12.f}, {10.f, 2.5f, 8.f});
        Volume(root.transform(), "Release", {0, 1.25f, 1.9f - kReleaseLead + 0.1f}, {10.f, 2.5f, 0.2f});
    });
}

void NewPlayer() {
    MainScreen::isHelpShowOnce = false;
    GameStatistics::endlessHighestScore = 0;
    GameStatistics::Complete_X_Challenge = 0;
}

struct HelpRun {
    VehicleScene w;
    std::vector<Vector3> headings{Vec3::forward, Vec3::right, Vec3::forward, Vec3::right};
    std::vector<Vector3> cells;

    explicit HelpRun(bool display = false) {
        NewPlayer();
        SceneOptions o;
        o.headings = headings;
        o.withHelp = true;
        o.withDisplay = display;
        w.Build(o);
        cells = {{0, 0, 40}, {40, 0, 40}, {40, 0, 80}};
        const Prefab corner = HelpCorner();
        for (size_t k = 0; k < cells.size(); ++k) PlaceCorner(corner, cells[k], headings[k], headings[k + 1]);
    }
    float Along(size_t k) const { return glm::dot(w.pos() - cells[k], headings[k]); }
    bool DriveTo(size_t k, float along) {
        return w.StepUntil([&] { return Along(k) >= along; }, 20000);
    }
};
}  // namespace

// A new player through the three help cycles: the marks, the slow motion, the freeze at the
// release point and the turn on release; the third release ends the help for good.
TEST(TapHelp, ThreeCyclesThenTheHelpIsOverAndRemembered) {
    HelpRun r;
    VehicleScene& w = r.w;
    CarController* car = w.car;
    EXPECT_EQ(TapHelper::holdFlag, HoldState::Idle);
    EXPECT_FALSE(VehicleScene::Shown(w.holdMark[1]));
    w.StepSeconds(0.2f);
    EXPECT_EQ(TapHelper::holdFlag, HoldState::WaitForPress) << "0.15 s after the start";
    w.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f) << "slow motion for a new player";

    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(TapHelper::holdFlag, HoldState::WaitForPress);
        ASSERT_TRUE(w.StepUntil([&] { return VehicleScene::Shown(w.holdMark[1]); }, 200));
        EXPECT_EQ(VehicleScene::MarkText(w.holdMark[1]), TapHelper::kHoldText);
        EXPECT_FALSE(VehicleScene::Shown(w.holdMark[0])) << "the corner's side only";
        ASSERT_TRUE(r.DriveTo(k, -9.f));

        w.Press();
        w.Step();
        EXPECT_EQ(TapHelper::holdFlag, HoldState::Holding);
        EXPECT_EQ(car->state, CarState::Drifting);
        w.StepSeconds(0.1f);
        EXPECT_EQ(VehicleScene::MarkText(w.holdMark[1]), TapHelper::kKeepText);

        ASSERT_TRUE(w.StepUntil([&] { return TapHelper::holdFlag == HoldState::AtReleasePoint; }, 2000))
            << "the release point";
        EXPECT_NEAR(r.Along(k), -kReleaseLead, 0.6f);
        ASSERT_TRUE(w.StepUntil([&] { return car->stopFlag == 1; }, 200)) << "the car freezes";
        EXPECT_NEAR(r.Along(k), 0.f, 1.f) << "on the cell centre";
        const Vector3 frozen = w.pos();
        w.StepSeconds(0.5f);
        EXPECT_EQ(w.pos(), frozen);
        EXPECT_EQ(VehicleScene::MarkText(w.releaseMark[1]), TapHelper::kReleaseText);
        EXPECT_FALSE(VehicleScene::Shown(w.holdMark[1]));

        w.Release();
        w.Step();
        EXPECT_EQ(car->stopFlag, 0);
        EXPECT_EQ(car->currDirection, r.headings[k + 1]) << "the release turns";
        EXPECT_FALSE(VehicleScene::Shown(w.releaseMark[1]));
        if (k < 2) {
            EXPECT_EQ(TapHelper::holdFlag, HoldState::WaitForPress);
            EXPECT_EQ(TapHelper::countHelpShown, static_cast<int>(k) + 1);
            EXPECT_FALSE(MainScreen::isHelpShowOnce);
        }
        if (k + 1 < r.cells.size()) {
            ASSERT_TRUE(r.DriveTo(k + 1, -30.f)) << "past the next CornerPassed volume";
        }
    }
    EXPECT_EQ(TapHelper::holdFlag, HoldState::HelpOver);
    EXPECT_EQ(TapHelper::countHelpShown, 2);
    EXPECT_TRUE(MainScreen::isHelpShowOnce);
}

TEST(TapHelp, MarksStayHiddenWhenPausedOnLaterStagesAndAfterAContinue) {
    enum class Way { Pause, LaterStage, Continue };
    for (Way way : {Way::Pause, Way::LaterStage, Way::Continue}) {
        SCOPED_TRACE(static_cast<int>(way));
        VehicleScene w;
        NewPlayer();
        if (way == Way::LaterStage) {
            UpgradeScore_Manager::stage_Index = 2;
            MainScreen::isHelpShowOnce = true;
        }
        if (way == Way::Continue) CarController::isContinue = true;
        SceneOptions o;
        o.headings = {Vec3::forward};
        o.withHelp = true;
        w.Build(o);
        w.StepSeconds(0.6f);
        EXPECT_EQ(TapHelper::holdFlag, HoldState::WaitForPress) << "the help runs in every scene";
        EXPECT_FLOAT_EQ(Time::timeScale, way == Way::Continue ? 1.f : 0.1f) << "a continue is not slowed";
        if (way == Way::Pause) {
            ASSERT_TRUE(w.StepUntil([&] { return VehicleScene::Shown(w.holdMark[1]); }, 100));
            GamePlayScreenButtons::OnGamePaused.Invoke();
        }
        int shown = 0;
        for (int i = 0; i < 3; ++i, w.Step())
            for (Transform* m : {w.holdMark[0], w.holdMark[1], w.releaseMark[0], w.releaseMark[1]})
                shown += VehicleScene::Shown(m) ? 1 : 0;
        EXPECT_EQ(shown, 0);
    }
}

// A release during the help before the release point freezes the car with the alert; the alert's
// continue button resumes the drift without a new press, and the help goes on as before.
TEST(TapHelp, EarlyReleaseAlertAndItsContinueButton) {
    HelpRun r(/*display=*/true);
    VehicleScene& w = r.w;
    CarController* car = w.car;
    AttachEarlyReleaseAlert(*car);
    GameObject* alert = car->gamePlayAlert->gameObject();
    ASSERT_FALSE(alert->activeSelf());
    w.Step(30);
    ASSERT_TRUE(r.DriveTo(0, -24.f));
    w.Press();
    w.StepSeconds(0.4f);  // 0.2 s of scaled time at the drift's half speed
    ASSERT_EQ(car->state, CarState::Drifting);
    ASSERT_LT(r.Along(0), -10.f) << "well before the corner";
    w.Release();
    w.Step();
    EXPECT_EQ(car->state, CarState::none);
    EXPECT_TRUE(alert->activeSelf());
    EXPECT_EQ(car->currDirection, Vec3::forward) << "no turn";
    const Vector3 held = w.pos();
    w.StepSeconds(1.f);
    EXPECT_EQ(w.pos(), held) << "the car waits for the button";

    // Click the continue button where it is drawn.
    auto* button = alert->transform()->FindDeep("ContinueButton")->gameObject()->GetComponent<RectTransform>();
    ASSERT_NE(button, nullptr);
    Vector3 corners[4];
    button->GetWorldCorners(corners);
    const Vector2 c{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    ASSERT_TRUE(button->ContainsScreenPoint(c));
    w.PressPixels(c);
    w.Step();
    w.Release();
    w.Step();
    EXPECT_FALSE(alert->activeSelf());
    EXPECT_EQ(car->state, CarState::Drifting);
    w.Step(5);
    EXPECT_GT(w.pos().z, held.z + 0.1f) << "the drift goes on";

    ASSERT_TRUE(w.StepUntil([&] { return car->stopFlag == 1; }, 3000)) << "frozen at the release point";
    w.Press();
    w.Step();
    w.Release();
    w.Step();
    EXPECT_EQ(car->currDirection, Vec3::right);
    EXPECT_EQ(TapHelper::countHelpShown, 1);
    EXPECT_FALSE(alert->activeSelf());
}
