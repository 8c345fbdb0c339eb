/*
 * Checks a track that follows a fixed list of headings, wrapping round at its end, and sets the
 * help side from the first turn when Start runs.
 */
#include "game/track/TrackManual.h"
#include "tests/game/track/TrackTestSupport.h"

using TrackManualTest = TrackFixture;

TEST_F(TrackManualTest, HeadingsCycleThroughTheListAndItLaysNothing) {
    auto* manual = GameObject::Create("Manual")->AddComponent<TrackManual>();
    // The list is filled before the first step because Start reads it.
    manual->directions = {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    const size_t objects = World::Get().ObjectCount();
    w.Step(1);
    EXPECT_FALSE(TapHelper::is_Help_Corner_Right) << "the first turn goes to +x";
    EXPECT_EQ(CarController::track.get(), nullptr);

    const Vector3 expected[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    // Nine corners go twice round the four headings; after 3 corners, looking 2 ahead gives 5 % 4
    // = 1.
    for (int passed = 0; passed < 9; ++passed) {
        for (int ahead = 0; ahead < 3; ++ahead)
            EXPECT_VEC(manual->GetDirections(ahead), expected[(passed + ahead) % 4]);
        manual->CornerPassed();
        EXPECT_EQ(manual->currentIndex, (passed + 1) % 4);
    }
    EXPECT_EQ(World::Get().ObjectCount(), objects);
}

TEST_F(TrackManualTest, AFirstTurnAwayFromPlusXPutsTheHelpOnTheRight) {
    // Starting from false means only the component can make this true.
    TapHelper::is_Help_Corner_Right = false;
    auto* manual = GameObject::Create("Manual")->AddComponent<TrackManual>();
    manual->directions = {{0, 0, 1}, {-1, 0, 0}};
    w.Step(1);
    EXPECT_TRUE(TapHelper::is_Help_Corner_Right);
}
