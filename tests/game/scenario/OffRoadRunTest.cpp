// Leaving the road on the shipped endless run, driven as a player drives: a release out on a
// straight turns the car across the road, which ends the run; landings off the centre line but on
// the road drive on, however the next drift swings the car.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/core/GameManager.h"
#include "tests/game/scenario/RunPlayer.h"

namespace {
bool OnMainScreen() { return SceneManager::GetActiveScene().name == ConstantVariables::MainScene_Name; }
}  // namespace

// The player presses as soon as the last corner lets them and lets go far out on the straight,
// away from any corner: the car turns off the road into the edge wall and the run ends.
TEST(OffRoadRun, AReleaseFarOutOnAStraightEndsTheRun) {
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ShippedRun w;
        ShippedRun::ReturningPlayer(2);
        Random::InitState(seed);
        w.StartEndless();
        RunPlayer p(w);
        // A long row: the cell ahead more than 40 away when a drift may start.
        int taken = 0;
        for (; taken < 12; ++taken) {
            const std::optional<float> ahead = p.StraightAhead();
            ASSERT_TRUE(ahead);
            if (*ahead > 40.f) break;
            ASSERT_TRUE(p.TakeCorner());
        }
        ASSERT_LT(taken, 12) << "no long row";
        const int corners = GameManager::instance->GetCorners();
        EXPECT_TRUE(p.Drift(-36.f, RunPlayer::Press::AsSoonAsAllowed)) << "the turn is made on release";
        EXPECT_LT(p.releasedAt, -35.f);
        EXPECT_TRUE(w.StepUntil([] { return VessaBridge::isCrashed == 1; }, 60)) << "into the wall within a second";
        EXPECT_EQ(GameManager::instance->GetCorners(), corners);
        EXPECT_TRUE(w.StepUntil([] { return OnMainScreen(); }, 200)) << "the game over follows";
    }
}

// Landings on the road but well off its centre line, to either side, one corner after another: the
// car drives on, and each drift that follows (the box swung beside the walls) meets none.
TEST(OffRoadRun, LandingsAcrossTheRoadDriveOnThroughTheNextDrift) {
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ShippedRun w;
        ShippedRun::ReturningPlayer(1);
        Random::InitState(seed);
        w.StartEndless();
        RunPlayer p(w);
        ContactLog* log = RunPlayer::Log();
        for (float landing : {2.5f, -3.f, 3.4f, -2.5f, 3.f, -3.4f}) {
            ASSERT_TRUE(p.Drift(landing)) << "landing " << landing;
            EXPECT_NEAR(p.releasedAt, landing, 0.15f);
        }
        ASSERT_TRUE(p.TakeCorner()) << "the seventh, the stage's last";
        w.StepSeconds(0.5f);  // out of the cell
        EXPECT_EQ(log->Count("Wall"), 0);
        EXPECT_FALSE(RunPlayer::Wrecked());
        EXPECT_EQ(GameManager::instance->GetCorners(), 7);
    }
}
