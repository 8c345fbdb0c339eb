/*
 * Drives the theme rules through ThemeRun's scene: drifts and faults go in through Perfect and
 * Hit, and results are read back from ThemeManager's statics, the bar, the pop-up, the music clip
 * and the tail and effect objects. Three drifts in a row empty the bar again, pay one coin and
 * raise the theme, while a hit breaks the streak. Theme, streak and counters are static, so each
 * test builds its own ThemeRun. Delayed changes, such as hiding the pop-up or switching off the
 * theme left, show only after the clock has been stepped.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "tests/game/themes/ThemeRun.h"

namespace {

// One drift's share of a bar that fills in three. The comparisons allow 1e-6, since a fill worked
// out in floats may differ from this literal in its last bits.
constexpr float kThird = 0.33333334f;

TEST(ThemeStreak, TwoDriftsThenABarrelThenOneDriftShowsOneThirdAndNoReward) {
    ThemeRun run;
    run.Perfect(2);
    EXPECT_NEAR(run.BarFill(), 2 * kThird, 1e-6f);
    // Without the reset the next drift would be the third of the streak and would pay a coin; with
    // it, the count restarts at 1 and the bar at one third.
    run.Hit(PopupMessageType::BarrelHit);
    EXPECT_FLOAT_EQ(run.BarFill(), 0.f);
    run.Perfect(1);
    EXPECT_NEAR(run.BarFill(), kThird, 1e-6f);
    EXPECT_FLOAT_EQ(run.bar->localScale().x, 0.8f) << "only the vertical scale is the fill";
    EXPECT_EQ(ThemeManager::currentTheme, 0);
    EXPECT_EQ(ThemeManager::continuesPerfectDriftCount, 1);
    EXPECT_EQ(ThemeRun::Coins(), 0);
    EXPECT_EQ(run.popup->text, "Avoid Obstacles") << "the last pop-up is the barrel's";
}

TEST(ThemeStreak, EveryThirdDriftRaisesTheThemeAndSwitchesTheLook) {
    ThemeRun run;
    // Clears the clip chosen at start-up, so a loop name read later can come only from the theme
    // change.
    run.SilenceMusic();
    run.Perfect(3);
    EXPECT_EQ(ThemeManager::currentTheme, 1);
    EXPECT_FLOAT_EQ(run.BarFill(), 0.f);
    EXPECT_EQ(run.MusicLoop(), "loop_1");
    EXPECT_TRUE(run.TailOn(1));
    EXPECT_TRUE(run.TailOn(0)) << "theme 0's tail stays on under the higher themes";
    EXPECT_TRUE(run.EffectOn(1));
    EXPECT_EQ(RenderSettings::ambientEquatorColor, ThemeColour(1));
    EXPECT_EQ(run.env->flashLightEnabled[1], false);

    EXPECT_TRUE(run.popup->gameObject()->activeSelf());
    EXPECT_EQ(run.popup->text, "Outstanding ! \nSpeed Level X 2");
    EXPECT_EQ(run.popup->color, Color(1.f, 1.f, 0.f, 1.f));
    EXPECT_FLOAT_EQ(run.popup->transform()->localScale().x, 2.f);
    run.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(run.popup->transform()->localScale().x, 1.f) << "it lands at 1 after 0.4 s";

    run.Perfect(3);
    EXPECT_EQ(ThemeManager::currentTheme, 2);
    EXPECT_TRUE(run.TailOn(1)) << "the theme left is switched off one second later";
    EXPECT_TRUE(run.EffectOn(1));
    // Steps just past the one-second delay. Theme 1's tail and effect must be gone by now, while
    // those of theme 0 stay on beneath theme 2.
    run.StepSeconds(1.1f);
    EXPECT_FALSE(run.TailOn(1));
    EXPECT_FALSE(run.EffectOn(1));
    EXPECT_TRUE(run.TailOn(2));
    EXPECT_TRUE(run.EffectOn(2));
    EXPECT_TRUE(run.TailOn(0));
    EXPECT_TRUE(run.EffectOn(0));
}

TEST(ThemeStreak, TheLastThemeStillPaysTheCoinAndThePopUpButChangesNothingElse) {
    ThemeRun run({.themes = 10, .startTheme = 9});
    run.SilenceMusic();
    // Black cannot be mistaken for a theme's colour, because ThemeColour has a green of 0.5 for
    // every index. If it is still black at the end, no theme was applied.
    RenderSettings::ambientEquatorColor = Color::Black();
    // A snapshot taken after start-up, so the last loop compares with whatever starting at theme 9
    // left on and need not assume which groups those are.
    std::vector<bool> before;
    for (int t = 0; t < 10; ++t) before.push_back(run.TailOn(t));

    run.Perfect(3);
    // Outlasts the one-second switch-off, so a delayed change to the tails would show up in the
    // comparison.
    run.StepSeconds(1.5f);
    EXPECT_EQ(ThemeManager::currentTheme, 9);
    EXPECT_EQ(ThemeRun::Coins(), 1);
    EXPECT_FLOAT_EQ(run.BarFill(), 0.f);
    EXPECT_EQ(run.popup->text, "at a loss\n for words ! \nSpeed Level X 10");
    EXPECT_EQ(run.MusicLoop(), "") << "the music is not touched";
    EXPECT_EQ(RenderSettings::ambientEquatorColor, Color::Black()) << "the theme is not re-applied";
    for (int t = 0; t < 10; ++t) EXPECT_EQ(run.TailOn(t), before[static_cast<std::size_t>(t)]) << "tail group " << t;
}

TEST(ThemeFault, ABarrelAtThemeZeroStillPlaysTheMusicShowsTheFaultAndReappliesTheme0) {
    ThemeRun run;
    // Clip and colour are both overwritten before the hit. The theme number is 0 before and after,
    // so only their return to theme 0's values shows that the theme was applied again.
    run.SilenceMusic();
    RenderSettings::ambientEquatorColor = Color::Black();
    run.Hit(PopupMessageType::BarrelHit);
    EXPECT_EQ(run.MusicLoop(), "loop_0");
    EXPECT_EQ(run.popup->text, "Avoid Obstacles");
    EXPECT_EQ(run.popup->color, Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_TRUE(run.popup->gameObject()->activeSelf());
    EXPECT_EQ(RenderSettings::ambientEquatorColor, ThemeColour(0));
    EXPECT_TRUE(run.EffectOn(0));
    // The text reads stage X theme plus one, so stage 1 at theme 0 gives 1 X 1.
    EXPECT_EQ(run.multiplier->text, "1 X 1");
    run.StepSeconds(2.1f);
    EXPECT_FALSE(run.popup->gameObject()->activeSelf()) << "the pop-up hides after 2 s";
}

TEST(ThemeFault, AHitThrowsTheThemeBackToZeroAtOnce) {
    // Stage 2 keeps the two halves of the multiplier apart: after the hit the stage part must
    // still be 2 and only the theme part falls back to 1.
    ThemeRun run({.themes = 10, .stage = 2, .startTheme = 6});
    run.Perfect(2);
    run.Hit(PopupMessageType::BarricadeHit);
    EXPECT_EQ(ThemeManager::currentTheme, 0);
    EXPECT_EQ(ThemeManager::continuesPerfectDriftCount, 0);
    EXPECT_FLOAT_EQ(run.BarFill(), 0.f);
    EXPECT_EQ(run.multiplier->text, "2 X 1");
    EXPECT_TRUE(run.EffectOn(0));
    run.Step(2);  // the left theme's effect and tail go off without delay
    EXPECT_FALSE(run.TailOn(6));
    EXPECT_FALSE(run.EffectOn(6));
    EXPECT_TRUE(run.TailOn(0));
}

TEST(ThemeFault, AfterTheStageIsCompleteAHitChangesNothing) {
    ThemeRun run({.themes = 10, .startTheme = 3});
    run.Perfect(2);
    run.SilenceMusic();
    // Set after the two drifts, so they are counted first and the hit alone meets a completed
    // stage.
    CarController::levelCompleted_Flag = true;
    run.Hit(PopupMessageType::BarrelHit);
    EXPECT_EQ(ThemeManager::currentTheme, 3);
    EXPECT_EQ(ThemeManager::continuesPerfectDriftCount, 2);
    EXPECT_NEAR(run.BarFill(), 2 * kThird, 1e-6f);
    EXPECT_FALSE(run.popup->gameObject()->activeSelf());
    EXPECT_EQ(run.MusicLoop(), "");
}

TEST(ThemeStatic, APinnedThemeCountsTheRewardButLandsOnItsNumber) {
    // The start at theme 2 differs from the pin at 6: a plain step up would land on 3.
    ThemeRun run({.themes = 10, .startTheme = 2});
    run.values->is_Static_Theme_Flag = true;
    run.values->static_Theme_Number = 6;
    // Theme 5 is never the current one here, so its effect and tails are switched on by hand.
    // Their going off later shows that the pinned path treats 6 - 1 as the theme left, not theme
    // 2.
    run.effects[5]->SetActive(true);
    run.tails[5][0]->SetActive(true);
    run.tails[5][1]->SetActive(true);

    run.Perfect(3);
    EXPECT_EQ(ThemeManager::currentTheme, 6);
    EXPECT_EQ(ThemeRun::Coins(), 1);
    EXPECT_EQ(ThemeManager::continuesPerfectDriftCount, 0);
    EXPECT_EQ(run.popup->text, "Off the chart\n Nine ! \nSpeed Level X 7");
    EXPECT_EQ(run.MusicLoop(), "loop_6");
    EXPECT_TRUE(run.EffectOn(6));
    EXPECT_TRUE(run.TailOn(6));
    run.StepSeconds(1.1f);
    EXPECT_FALSE(run.EffectOn(5)) << "the theme left is the pinned number minus one";
    EXPECT_FALSE(run.TailOn(5));

    // The reward pop-up must have hidden before the fault, or it would mask whether the fault
    // raised one of its own.
    run.StepSeconds(2.f);
    ASSERT_FALSE(run.popup->gameObject()->activeSelf());
    run.Perfect(1);
    // Moves the theme off the pin by hand, so finding 6 after the hit proves that the fault wrote
    // it.
    ThemeManager::currentTheme = 1;
    run.Hit(PopupMessageType::BarrelHit);
    EXPECT_EQ(ThemeManager::currentTheme, 6) << "a fault pins the theme too";
    EXPECT_FALSE(run.popup->gameObject()->activeSelf()) << "no pop-up";
    EXPECT_NEAR(run.BarFill(), kThird, 1e-6f) << "no bar update";
}

// One streak and its expected tallies at X5 (theme 4) and X10 (theme 9). A drift counts under the
// theme in force after it: from theme 3, three drifts reach theme 4 only on the third, so x5 is 1.
struct SpeedCountCase {
    int startTheme;
    int drifts;
    int x5;
    int x10;
};

TEST(ThemeStatistics, EveryPerfectDriftAtX5OrX10Counts) {
    const SpeedCountCase cases[] = {
        {4, 2, 2, 0},                              // already at x5: each drift counts
        {3, 3, 1, 0},                              // the drift that reaches x5 counts
        {3, 2, 0, 0}, {8, 3, 0, 1}, {9, 4, 0, 4},  // the last theme: every drift, the rewarded one too
        {5, 1, 0, 0},
    };
    for (const SpeedCountCase& c : cases) {
        ThemeRun run({.themes = 10, .startTheme = c.startTheme});
        // The tallies are static, so drifts of the previous case would be added to this one if
        // they did not start at zero.
        ASSERT_EQ(GameStatistics::Reach_X5_Speed_X_Times, 0);
        run.Perfect(c.drifts);
        EXPECT_EQ(GameStatistics::Reach_X5_Speed_X_Times, c.x5)
            << "from theme " << c.startTheme << ", " << c.drifts << " drifts";
        EXPECT_EQ(GameStatistics::Reach_X10_Speed_X_Times, c.x10)
            << "from theme " << c.startTheme << ", " << c.drifts << " drifts";
    }
}

TEST(ThemeCoins, OneCoinForEveryThreeInARowAddedToTheStoredBalance) {
    ThemeRun run;
    // Stored after the scene is up, so the reward has to add to the balance found in the
    // preferences: a total kept from start-up would give 1 instead of 6.
    PlayerPrefs::SetInt("totalCoins", 5);
    run.Perfect(2);
    EXPECT_EQ(ThemeRun::Coins(), 5);
    run.Perfect(1);
    EXPECT_EQ(ThemeRun::Coins(), 6);
    // Four drifts with a hit between them never make three in a row, so the balance stays at 6.
    run.Perfect(2);
    run.Hit();
    run.Perfect(2);
    EXPECT_EQ(ThemeRun::Coins(), 6) << "a broken streak pays nothing";
    run.Perfect(7);  // the two after the hit plus seven: three full streaks
    EXPECT_EQ(ThemeRun::Coins(), 9);
}

TEST(ThemeScore, EachPerfectDriftScoresThroughTheRunManagerAtTheMultiplier) {
    ThemeRun run({.themes = 10, .stage = 3});
    // Each drift scores stage times theme plus one. Two at 3 X 1 give 6; the third raises the
    // theme before it scores, so it adds 3 * 2 and makes 12.
    run.Perfect(2);
    EXPECT_EQ(run.multiplier->text, "3 X 1");
    EXPECT_EQ(GameManager_Endless::perfectDriftScore, 6);
    run.Perfect(1);  // the rewarded drift already scores at the new multiplier
    EXPECT_EQ(run.multiplier->text, "3 X 2");
    EXPECT_EQ(GameManager_Endless::perfectDriftScore, 12);
    run.Hit();
    EXPECT_EQ(run.multiplier->text, "3 X 1");
    EXPECT_EQ(GameManager_Endless::perfectDriftScore, 12);
}

TEST(ThemeBar, AMissionLeavesTheBarAlone) {
    // BuildDisplay sets the bar to 0.5, which is no multiple of a third, so finding 0.5 at the end
    // means nothing wrote to it. The streak still counts: 2, then 0 after the hit, then 1.
    ThemeRun run({.themes = 10, .scene = SceneType::Mission});
    run.Perfect(2);
    run.Hit();
    run.Perfect(1);
    EXPECT_FLOAT_EQ(run.BarFill(), 0.5f);
    EXPECT_EQ(ThemeManager::continuesPerfectDriftCount, 1);
}

// A comment number and its exact text. Number 9 is kept as it is, but larger ones are taken modulo
// 9: 13 leaves 4 and shows X 5, 18 leaves 0 and shows X 1.
struct CommentCase {
    int comment;
    const char* text;
};

TEST(ThemePopUp, CommentsPastTheLastWrapAroundNine) {
    const CommentCase cases[] = {
        {0, " \nSpeed Level X 1"},
        {9, "at a loss\n for words ! \nSpeed Level X 10"},
        {10, "Outstanding ! \nSpeed Level X 2"},
        {13, "Top-Notch ! \nSpeed Level X 5"},
        {18, " \nSpeed Level X 1"},
    };
    ThemeRun run;
    for (const CommentCase& c : cases) {
        // Calls the pop-up directly, because play in a ten-theme scene never passes theme 9 and
        // could not supply the larger numbers.
        run.themes->c_PopupText->ShowRewardPopUp(c.comment, true, PopupMessageType::PerfectDrift);
        EXPECT_EQ(run.popup->text, c.text) << "comment " << c.comment;
    }
}

TEST(ThemePopUp, AFaultByTypeAndAnOlderRoutineHidesANewerPopUpEarly) {
    ThemeRun run;
    Complement_PopupText* pop = run.themes->c_PopupText.get();
    pop->ShowRewardPopUp(0, false, PopupMessageType::PerfectDrift);
    // A missed drift shows one of two texts, so either is accepted.
    EXPECT_TRUE(run.popup->text == "Wrong Lane  X1" || run.popup->text == "Drift in Green Lane X1") << run.popup->text;
    pop->ShowRewardPopUp(0, false, PopupMessageType::PowerCube);
    EXPECT_EQ(run.popup->text, "");

    // The earlier routines end at 2 s. The new pop-up is raised at 1.5 s, and at 2.1 s it has been
    // up for only 0.6 s when it is found hidden.
    run.StepSeconds(1.5f);
    pop->ShowRewardPopUp(2, true, PopupMessageType::PerfectDrift);
    run.StepSeconds(0.6f);
    EXPECT_FALSE(run.popup->gameObject()->activeSelf()) << "the first pop-up's routine hides the new one";
}

TEST(ThemeParticles, ChangeParticalSwitchesToTheCurrentThemesGroup) {
    ThemeRun run({.themes = 10, .startTheme = 4});
    // Switches on group 3 by hand as the group being left, since theme 4 is current from the start
    // and no theme change runs here.
    run.tails[3][0]->SetActive(true);
    run.tails[3][1]->SetActive(true);
    run.themes->changePartical();
    EXPECT_TRUE(run.TailOn(4));
    run.Step(2);
    EXPECT_FALSE(run.TailOn(3));
    EXPECT_TRUE(run.TailOn(0));
}

}  // namespace
