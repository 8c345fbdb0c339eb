// Runs in one process start alike: after a run has raised the theme, scored, stored progress and
// left its objects behind, the next fresh game plays the same run again frame for frame. A static
// of the game that ResetGameStatics forgets makes the second run differ.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/GameManager_Endless.h"
#include "game/themes/ThemeManager.h"
#include "tests/support/ShippedRun.h"

namespace {
struct Played {
    std::vector<Vector3> trail;  // the car every half second
    std::vector<int> themes;
    int score = 0;
    int releases = 0;
};

Played Play() {
    Played p;
    ShippedRun w;
    ShippedRun::ReturningPlayer(3);
    w.StartEndless();
    ScriptedFinger finger;
    for (int frame = 0; frame < 1500; ++frame) {
        p.releases += finger.Feed() ? 1 : 0;
        w.Step();
        if (frame % 30 != 0) continue;
        if (const CarController* car = ShippedRun::Car()) p.trail.push_back(car->transform()->position());
        p.themes.push_back(ThemeManager::currentTheme);
    }
    p.score = GameManager_Endless::perfectDriftScore;
    return p;
}
}  // namespace

TEST(FreshGame, ASecondRunInTheSameProcessPlaysLikeTheFirst) {
    const Played first = Play();
    ASSERT_GE(first.releases, 5) << "a run long enough to change the game's statics";
    ASSERT_GT(first.themes.back(), 0) << "the theme has risen";
    const Played second = Play();
    EXPECT_EQ(second.trail, first.trail);
    EXPECT_EQ(second.themes, first.themes);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.releases, first.releases);
}
