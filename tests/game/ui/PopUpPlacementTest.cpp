// The pop-ups of a real run, driven by a player's finger through perfect drifts and speed rises at
// four screen shapes: on every frame, no pop-up covers another, and none covers the car or the
// road ahead of it (they keep to the band below the car, over the road already driven); nothing of
// the in-run display lies over the car.
#include <gtest/gtest.h>

#include "TextPlacement.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "tests/support/ShippedRun.h"

namespace {

// The car on the screen: its body's box (a little larger than the models) seen by the camera.
RectF CarOnScreen(const CarController& car, const Camera& cam) {
    const Transform* t = car.transform();
    Vector2 lo(1e9f), hi(-1e9f);
    for (float x : {-1.2f, 1.2f})
        for (float y : {0.f, 1.6f})
            for (float z : {-2.6f, 2.6f}) {
                const Vector3 world = t->position() + t->right() * x + Vector3(0, y, 0) + t->forward() * z;
                const Vector3 s = cam.WorldToScreenPoint(world);
                lo = glm::min(lo, Vector2(s));
                hi = glm::max(hi, Vector2(s));
            }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

class PopUpPlacement : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override { Screen::SetSize(GetParam().first, GetParam().second); }
    ShippedRun w_;
};

TEST_P(PopUpPlacement, PopUpsAndBarsKeepOffEachOtherTheCarAndTheRoadAhead) {
    ShippedRun::ReturningPlayer(2);
    w_.StartEndless();
    ScriptedFinger finger;
    const int perfectBefore = GameStatistics::Perfect_Drifts_X_Times;
    int framesWithPopUps = 0, framesWithTwo = 0, barFrames = 0;
    for (int frame = 0; frame < 60 * 40 && !ShippedRun::UpgradeScreenShown(); ++frame) {
        finger.Feed();
        w_.Step();
        CarController* car = ShippedRun::Car();
        auto* manager = dynamic_cast<GameManager_Endless*>(GameManager::instance.get());
        GamePlayScreenButtons* d = ShippedRun::Display();
        const Camera* cam = Camera::main();
        ASSERT_TRUE(car && manager && d && cam);
        if (car->crashed || CarController::levelCompleted_Flag) break;

        // The in-run display's bars, numbers and buttons keep off the car, portrait or landscape.
        Canvas::ForceUpdateCanvases();
        const RectF carBox = CarOnScreen(*car, *cam);
        for (Graphic* g : d->GameWindow->GetComponentsInChildren<Graphic>(false)) {
            if (!placement::Drawn(g) || g->color.a <= 0.05f || g == d->Complement_PopupText.get()) continue;
            const RectF r = dynamic_cast<Text*>(g) ? placement::LaidOutBlock(static_cast<Text*>(g))
                                                   : placement::ScreenRectOf(g->gameObject());
            EXPECT_FALSE(placement::Overlap(r, carBox, 1.f))
                << "frame " << frame << ": " << g->gameObject()->name << " " << placement::Describe(r)
                << " lies over the car " << placement::Describe(carBox);
        }
        ++barFrames;

        std::vector<Text*> shown;
        if (d->Complement_PopupText && d->Complement_PopupText->gameObject()->activeInHierarchy())
            shown.push_back(d->Complement_PopupText.get());
        for (auto& p : manager->popUpList)
            if (p && p->gameObject()->activeInHierarchy())
                if (Text* t = p->gameObject()->GetComponentInChildren<Text>()) shown.push_back(t);
        if (shown.empty()) continue;
        ++framesWithPopUps;
        framesWithTwo += shown.size() > 1 ? 1 : 0;
        Canvas::ForceUpdateCanvases();
        const RectF body = CarOnScreen(*car, *cam);
        std::vector<RectF> blocks;
        for (Text* t : shown) {
            const RectF b = placement::LaidOutBlock(t);
            EXPECT_LT(b.y + b.height, body.y)
                << "frame " << frame << ": \"" << t->text << "\" " << placement::Describe(b)
                << " reaches the car or the road ahead " << placement::Describe(body);
            EXPECT_TRUE(placement::Inside(
                b, {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, 1.f))
                << "frame " << frame << ": \"" << t->text << "\" leaves the screen " << placement::Describe(b);
            for (const RectF& other : blocks)
                EXPECT_FALSE(placement::Overlap(b, other, 1.f)) << "frame " << frame << ": \"" << t->text << "\"";
            blocks.push_back(b);
        }
        if (HasFailure()) return;
    }
    EXPECT_GE(GameStatistics::Perfect_Drifts_X_Times - perfectBefore, 4) << "the finger drifts perfectly";
    EXPECT_GT(barFrames, 600) << "the display was checked over the drive";
    EXPECT_GT(framesWithPopUps, 60);
    EXPECT_GT(framesWithTwo, 10) << "a speed rise shows the praise and the score together";
}

INSTANTIATE_TEST_SUITE_P(Screens, PopUpPlacement,
                         testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                         std::pair{1080, 2400}),
                         [](const auto& screen) {
                             return std::to_string(screen.param.first) + "x" + std::to_string(screen.param.second);
                         });

}  // namespace
