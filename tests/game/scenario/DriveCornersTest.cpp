// Drives the shipped endless run with a scripted finger: press before each corner, release on the
// frame that lands the car on the new centre line; through the stage end and its upgrade screen
// (NEXT STAGE tapped) into the next stage.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatistics.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "tests/support/ShippedRun.h"

namespace {
struct DriveResult {
    int turns = 0;
    int perfect = 0;
    int hits = 0;
    int stagesGoneOn = 0;
    int cornersAtStageEnd = 0;  // as the run manager counted them
    int offRoad = 0;            // frames the car's side left the road before the stage end
    float worstOffset = 0.f;
    float worstLanding = 0.f;
    int looseTimeScale = 0;  // frames of a drift not at half speed
};

DriveResult Drive(ShippedRun& w, int corners) {
    DriveResult r;
    ScriptedFinger finger;
    // A weak handle: a new stage's car may be made at the old one's address.
    Ref<CarController> car;
    bool started = false;
    int carHits = 0;  // of the car of this stage
    Vector3 lineOrigin(0.f), lineDir(0, 0, 1);
    PerfectDriftTally tally;
    for (int frame = 0; frame < 40000 && r.turns < corners; ++frame) {
        if (!started || !car || ShippedRun::Car() != car.get()) {
            // A new stage's car starts on the centre line of its first row.
            started = true;
            car = ShippedRun::Car();
            r.hits += carHits;
            carHits = 0;
            if (!car) {
                w.Step();
                continue;
            }
            lineOrigin = car->transform()->position();
            lineDir = car->currDirection;
        }
        if (car->crashed || car->die_Checker) {
            ADD_FAILURE() << "wrecked after " << r.turns << " corners";
            return r;
        }
        if (ShippedRun::UpgradeScreenShown() && !finger.Holding()) {
            w.StepSeconds(0.5f);  // a look at the screen
            w.Tap(ShippedRun::Display()->GameUpgradeScreen.get(), "NEXT STAGE");
            ++r.stagesGoneOn;
            continue;
        }
        // After the stage end the car runs on by itself; until then it follows the player.
        if (CarController::levelCompleted_Flag && r.cornersAtStageEnd == 0)
            if (const GameManager* gm = GameManager::instance.get()) r.cornersAtStageEnd = gm->GetCorners();
        if (!CarController::levelCompleted_Flag) {
            const Vector3 across(lineDir.z, 0.f, -lineDir.x);
            const float offset = glm::dot(car->transform()->position() - lineOrigin, across);
            r.worstOffset = std::max(r.worstOffset, std::fabs(offset));
            if (std::fabs(offset) > 3.6f - 0.8f) ++r.offRoad;
        }
        const Vector3 before = car->currDirection;
        const bool released = finger.Feed();
        w.Step();
        tally.Frame();
        carHits = car->totalHitCount;
        if (car->state == CarState::Drifting && Time::timeScale != 0.5f) ++r.looseTimeScale;
        if (released && car->currDirection != before) {
            ++r.turns;
            lineOrigin = finger.Target();
            lineDir = car->currDirection;
            const float landing =
                glm::dot(car->transform()->position() - lineOrigin, Vector3(lineDir.z, 0.f, -lineDir.x));
            r.worstLanding = std::max(r.worstLanding, std::fabs(landing));
        }
    }
    for (int i = 0; i < 30; ++i) {  // on into the last perfect lane, short of the next corner
        w.Step();
        tally.Frame();
    }
    r.perfect = tally.Perfect();
    r.hits += ShippedRun::Car() ? ShippedRun::Car()->totalHitCount : carHits;
    return r;
}
}  // namespace

// Fifty corners from five stages, each with its own corner styles, ten from each start: seven to
// the stage end, then three on the next stage. A well-timed release always lands on the centre
// line, in the perfect lane, and never leaves the road or meets an obstacle.
TEST(DriveCorners, FiftyCornersOnTheShippedRun) {
    for (int stage : {1, 3, 5, 9, 12}) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        ShippedRun w;
        ShippedRun::ReturningPlayer(stage);
        Random::InitState(1000 + stage);
        w.StartEndless();
        const DriveResult r = Drive(w, 10);
        EXPECT_EQ(r.turns, 10);
        EXPECT_EQ(r.offRoad, 0) << "worst offset from the centre line " << r.worstOffset;
        EXPECT_EQ(r.stagesGoneOn, 1) << "seven corners end a stage";
        EXPECT_EQ(r.cornersAtStageEnd, 7);
        EXPECT_EQ(UpgradeScore_Manager::stage_Index, stage + 1);
        EXPECT_EQ(r.perfect, 10) << "every ideal release is a perfect drift";
        EXPECT_LT(r.worstLanding, 0.3f) << "lands on the centre line";
        EXPECT_EQ(r.hits, 0) << "a good line never touches an obstacle";
        EXPECT_EQ(r.looseTimeScale, 0) << "a drift runs at half speed";
        EXPECT_FLOAT_EQ(Time::timeScale, 1.f) << "full speed again after the last corner";
    }
}
