// The entry scene's choice, the main screen's two states and its opening, its play buttons, and
// every screen reached through its buttons.
#include "ScreensKit.h"

#include "engine/ui/RawImage.h"
#include "game/core/ConstantVariables.h"
#include "game/missions/LevelStatusManager.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/progression/LaunchNotification.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/WobbleEffect.h"

using namespace screenstest;

namespace {
// The default of -1 keeps "nothing stored" apart from a stored best of 0, which the entry test
// also uses as a case.
int StoredBest() { return PlayerPrefs::GetInt("EndlessHighestScore", -1); }
// Any of the three log lines proves that a report was attempted, whether it went through, failed
// or found no signed-in player, so the check does not depend on the outcome.
bool Reported() {
    return TestWorld::LogContains("Reported score") || TestWorld::LogContains("Failed to report") ||
           TestWorld::LogContains("not authenticated");
}
}  // namespace

TEST(EntryScene, SendsANewPlayerToTheHelpAndAnyoneElseToTheMainScreen) {
    struct Case {
        int storedBest;  // -1: nothing stored
        const char* to;
    };
    // The border lies between 4 and 5: a stored 4 still leads to the help, a stored 5 to the main
    // screen. A missing value and a stored 0 both count as a new player.
    for (const Case c :
         {Case{-1, "Help_1"}, Case{0, "Help_1"}, Case{4, "Help_1"}, Case{5, "MainScreen"}, Case{120, "MainScreen"}}) {
        SCOPED_TRACE(c.storedBest);
        ScreensWorld w;
        // For -1 the key stays unset, so the first case really runs on an empty store rather than
        // on a stored -1.
        if (c.storedBest >= 0) PlayerPrefs::SetInt("EndlessHighestScore", c.storedBest);
        SceneManager::LoadScene(ConstantVariables::EntryScene_Name);
        w.Frames(1);
        ASSERT_EQ(ScreensWorld::Scene(), "Loading");
        // What every later scene keeps is there from the first scene, the counters loaded.
        Ref<SoundManager> sound = SoundManager::instance.get();
        EXPECT_TRUE(sound);
        // With nothing stored the counter must read 0, which is why -1 is raised to 0 here; the
        // other cases must match the store exactly.
        EXPECT_EQ(GameStatistics::endlessHighestScore, std::max(c.storedBest, 0));
        w.Frames(1);
        EXPECT_EQ(ScreensWorld::Scene(), c.to);
        // Comparing addresses catches a second manager taking over during the next scene load,
        // which a plain check for a live instance would miss.
        EXPECT_EQ(SoundManager::instance.get(), sound.get()) << "the first sound manager stays";
    }
}

TEST(MainScreen, AnOrdinaryVisitShowsPlayTheBestAndTheStarsAndNoOpening) {
    ScreensWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 37);
    // Two entries are 2, one is 1 and the rest are 0. The expected label 2/30 matches the number
    // of entries set to 2, so the 1 must not add a star.
    PlayerPrefs::SetString("levelUnlockStatus", "2:2:1:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:");
    w.Load("MainScreen");
    MainScreen* screen = ScreensWorld::Screen();
    MainMenu* menu = ScreensWorld::Menu();
    ASSERT_TRUE(screen && menu);
    EXPECT_EQ(screen->playText->text, "Play");
    EXPECT_EQ(screen->endless_MainScreen_Best_Score->text, "Best : 37");
    EXPECT_TRUE(screen->endless_MainScreen_Best_Score->gameObject()->activeInHierarchy());
    EXPECT_EQ(screen->mission_Total_Stars->text, "2/30");
    EXPECT_FALSE(ScreensWorld::Shown(screen->loading));
    EXPECT_TRUE(ScreensWorld::Shown(menu->title));
    // The two doors are joined by "or" inside EXPECT_FALSE, so a single visible door is enough to
    // fail.
    EXPECT_FALSE(ScreensWorld::Shown(menu->door) || ScreensWorld::Shown(menu->door1));
    EXPECT_FALSE(menu->bg->gameObject()->activeInHierarchy());
    EXPECT_TRUE(MainScreen::IsStartFromMainScreen());
    EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 0);
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_FALSE(w.ads->BannerOnScreen()) << "the main menu hides the banner";
    EXPECT_EQ(w.ads->counts().interstitialsShown, 0);
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_TRUE(sound && sound->musicAudio);
    EXPECT_FALSE(sound->musicAudio->isPlaying()) << "the menus have no music";
    // Every main button is there for a thumb.
    for (const char* name : {"PlayButton", "LevelsButton", "VehiclesButton", "HowToButton", "LeaderboardButton",
                             "RemoveAdsButton", "RestoreButton", "RateUsButton", "MoreGamesButton"}) {
        Button* b = ServiceWorld::Find(name);
        // This has to be an ASSERT: the checks below go through the pointer, and a missing button
        // would end the test here with its name.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(ServiceWorld::Pressable(b)) << name;
        EXPECT_GE(RectTransform::Of(b->gameObject())->screenRect().height, 48.f) << name << " at 540x960";
        EXPECT_TRUE(b->GetComponent<ButtonEffect>()) << name << " gives way when pressed";
    }
    EXPECT_TRUE(ServiceWorld::Find("PlayButton")->GetComponent<WobbleEffect>()) << "PLAY pulses";
    EXPECT_TRUE(ServiceWorld::Find("SettingsButton") && ServiceWorld::Find("LanguageButton"))
        << "the settings and languages open from the main screen";
}

// SaveScore compares the run with the best held in memory, not with the store. The memory is
// loaded with 12 and the store is then changed to 3. A run of 11 beats 3 but not 12, so it must
// leave both values as they are.
TEST(MainScreen, SaveScoreStoresAndReportsOnlyABetterScore) {
    struct Case {
        int run;
        bool saved;
    };
    // The runs lie just below, at and just above the best of 12. Equalling the best is not an
    // improvement, so 12 is neither stored nor reported.
    for (const Case c : {Case{11, false}, Case{12, false}, Case{13, true}}) {
        SCOPED_TRACE(c.run);
        ScreensWorld w;
        PlayerPrefs::SetInt("EndlessHighestScore", 12);
        w.Load("MainScreen");
        // The store holds something else from here, so any write shows.
        PlayerPrefs::SetInt("EndlessHighestScore", 3);
        // The log is emptied after the scene has loaded, so Reported() sees nothing but what
        // SaveScore and the frame after it write.
        Debug::Clear();
        // The run's score is set directly; no run has to be driven to test the comparison.
        GameManager_Endless::perfectDriftScore = c.run;
        MainScreen::SaveScore();
        w.Frames(1);
        // For a run of 13 both the store and the memory become 13. For 11 and 12 the store keeps
        // its 3 and the memory its 12.
        EXPECT_EQ(StoredBest(), c.saved ? c.run : 3);
        EXPECT_EQ(GameStatistics::endlessHighestScore, c.saved ? c.run : 12);
        EXPECT_EQ(Reported(), c.saved);
        if (c.saved) {
            // Up to five entries are requested but exactly one may come back, so a score reported
            // twice as two entries would fail as well.
            const auto top = ScoreTable::Top(ServiceSettings::kLeaderboardId, 5);
            ASSERT_EQ(top.size(), 1u);
            EXPECT_EQ(top[0].score, c.run);
        }
    }
}

TEST(MainScreen, StartGameByTypeResetsTimePlaysTheSoundAndLoadsItsScene) {
    struct Case {
        int type;
        const char* loads;  // null: nothing
        bool loading;
    };
    // Types 7 and 0 load nothing. Type 2 starts the endless run behind the loading panel, while
    // type 3 opens the level screen without that panel.
    for (const Case c : {Case{7, nullptr, false}, Case{0, nullptr, false}, Case{2, "Drift_Endless_2", true},
                         Case{3, "Levels", false}}) {
        SCOPED_TRACE(c.type);
        ScreensWorld w;
        PlayerPrefs::SetInt("EndlessHighestScore", 50);
        w.Load("MainScreen");
        MainScreen* screen = ScreensWorld::Screen();
        ASSERT_NE(screen, nullptr);
        // Time is slowed first so that the reset to 1 can be seen. The reset and the button sound
        // are expected for all four types, even the two that load nothing.
        Time::timeScale = 0.3f;
        w.effects.played.clear();
        screen->StartGame(c.type);
        EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
        EXPECT_EQ(w.effects.Count(SoundManager::SOUND_BUTTON_PRESS), 1);
        EXPECT_EQ(ScreensWorld::Shown(screen->loading), c.loading);
        // StartGame just requests the load. The old scene is still active here, so the screen
        // pointer can be read above, and the change of scene is checked one frame later.
        EXPECT_EQ(SceneManager::IsLoadPending(), c.loads != nullptr);
        w.Frames(1);
        EXPECT_EQ(ScreensWorld::Scene(), c.loads ? c.loads : "MainScreen");
    }
}

// An endless run ends: the doors open onto "Play Again" with the buttons lowered, the best hidden,
// an interstitial asked for and the new best stored; Play Again starts the next run.
TEST(MainScreen, AfterAnEndlessGameOverTheDoorsOpenOntoPlayAgain) {
    ScreensWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 5);
    w.Load("MainScreen");
    // The height is copied as a number because this screen belongs to a scene that the run
    // replaces. The screen after the game over is a new object, expected 50 units lower.
    const float ordinaryY = ScreensWorld::Screen()->buttons->transform()->localPosition().y;
    w.Tap("PlayButton");
    ASSERT_TRUE(w.Reach("Drift_Endless_2"));
    int opened = 0;
    int token = 0;
    // The address of token is the key under which the handler is removed later. The handler refers
    // to the local counter, so it must be removed before the counter goes out of scope.
    MainMenu::OnBgAnimationCompleted.Add([&] { ++opened; }, &token);
    const int shownBefore = w.ads->counts().interstitialsShown;
    // Six drifts are enough to beat the stored best of 5, which the new-best badge and the stored
    // score below rely on.
    ASSERT_TRUE(w.DriveToGameOver(6));
    const int score = GameManager_Endless::perfectDriftScore;
    ASSERT_GT(score, 5);

    // Both pointers are looked up again, since the run replaced the main screen that was loaded at
    // the start.
    MainScreen* screen = ScreensWorld::Screen();
    MainMenu* menu = ScreensWorld::Menu();
    ASSERT_TRUE(screen && menu);
    ASSERT_TRUE(GameOverUi::instance && GameOverUi::instance->alert->activeInHierarchy());
    // The trailing spaces are part of the label, so the comparison fails without them.
    EXPECT_EQ(screen->playText->text, "Play Again        ");
    EXPECT_FLOAT_EQ(screen->buttons->transform()->localPosition().y, ordinaryY - 50.f);
    EXPECT_FALSE(screen->endless_MainScreen_Best_Score->gameObject()->activeInHierarchy());
    EXPECT_FALSE(ScreensWorld::Shown(menu->title)) << "the game-over panel stands there";
    EXPECT_EQ(StoredBest(), score);
    EXPECT_TRUE(TestWorld::LogContains("LaunchAdInterstitial "));
    EXPECT_GT(w.ads->counts().interstitialsShown, shownBefore);
    // An interstitial covers the buttons, so it is closed before the opening and the reward panel
    // are followed. The check allows for an ad that is already gone.
    if (w.ads->InterstitialOnScreen()) w.Tap("AdCloseButton");

    // The opening: the cover fades and the doors fold for 1.3 s, then the cover goes.
    EXPECT_TRUE(ScreensWorld::Shown(menu->door) && ScreensWorld::Shown(menu->door1));
    EXPECT_EQ(opened, 0);
    const DailyRewardHandler* reward = FindObjectOfType<DailyRewardHandler>();
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->IsOpen()) << "the day's reward waits for the doors";
    // The wait ends on the event itself, with 200 frames as the limit, so the checks after it see
    // the state right after the doors have finished.
    w.Until([&] { return opened > 0; }, 200);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(menu->bg->gameObject()->activeInHierarchy());
    // The doors fold by shrinking their horizontal scale, which therefore has to end at exactly 0.
    EXPECT_FLOAT_EQ(menu->door->transform()->localScale().x, 0.f);
    EXPECT_FLOAT_EQ(menu->door1->transform()->localScale().x, 0.f);
    EXPECT_TRUE(ScreensWorld::Shown(menu->newBestBadge)) << "the run set a new best";
    MainMenu::OnBgAnimationCompleted.Remove(&token);

    // The launch's second entry offers day 1's reward once the doors are gone.
    w.Seconds(0.6f);
    EXPECT_TRUE(reward->IsOpen());
    const int coins = PlayerPrefs::GetInt("totalCoins", 0);  // the run's perfect drifts paid some
    w.TapWhenPressable("ClaimButton");
    // The coins are compared with the amount read just before the claim, so day 1 must add exactly
    // 10 whatever the run itself paid.
    EXPECT_EQ(PlayerPrefs::GetInt("totalCoins", 0), coins + 10);
    w.Seconds(2.2f);
    EXPECT_FALSE(reward->IsOpen());

    // The drive and the claim may have left sounds in the log; clearing it lets the count of 1
    // belong to this tap alone.
    w.effects.played.clear();
    w.Tap("PlayButton");
    EXPECT_EQ(w.effects.Count(SoundManager::SOUND_BUTTON_PRESS), 1);
    ASSERT_TRUE(w.Reach("Drift_Endless_2"));
    EXPECT_FALSE(GameOverUi::instance && GameOverUi::instance->alert->activeInHierarchy());
}

// The opening takes 1.3 s of the game's time: not over at 1.25 s, over by 1.35 s.
TEST(MainMenu, TheOpeningEndsAfterOnePointThreeSeconds) {
    ScreensWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 5);
    w.Load("MainScreen");
    w.Tap("PlayButton");
    ASSERT_TRUE(w.Reach("Drift_Endless_2"));
    GamePlayScreenButtons* display = GamePlayScreenButtons::instance.get();
    ASSERT_NE(display, nullptr);
    // The game over is triggered by hand instead of driving into a wall, so the frame in which the
    // opening starts is known and the times below can be measured from it.
    GameManager::instance->GameOver();
    display->GameOverScreen();
    int opened = 0;
    int token = 0;
    // The handler is added before the frame that builds the main screen, so an event raised too
    // early would be counted too.
    MainMenu::OnBgAnimationCompleted.Add([&] { ++opened; }, &token);
    w.Frames(1);  // the main screen is built at the end of this frame
    ASSERT_EQ(ScreensWorld::Scene(), "MainScreen");
    MainMenu* menu = ScreensWorld::Menu();
    ASSERT_NE(menu, nullptr);
    w.Seconds(0.3f);
    const float midway = menu->bg->color.a;
    EXPECT_GT(midway, 0.f);
    EXPECT_LT(midway, 1.f) << "the cover fades";
    const float door = menu->door->transform()->localScale().x;
    EXPECT_GT(door, 0.f);
    EXPECT_LT(door, 1.f) << "the doors fold";
    // Together with the 0.3 s above this makes 1.25 s, just short of the end. The next step of 0.1
    // s reaches 1.35 s, where the event must have come once.
    w.Seconds(0.95f);
    EXPECT_EQ(opened, 0);
    w.Seconds(0.1f);
    EXPECT_EQ(opened, 1);
    w.Seconds(1.f);
    EXPECT_EQ(opened, 1) << "once";
    MainMenu::OnBgAnimationCompleted.Remove(&token);
}

// A vehicle earned in an endless run is announced on its card once the doors have opened.
TEST(MainScreen, AVehicleEarnedInTheRunIsShownOnceTheDoorsOpen) {
    ScreensWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 5);
    w.Load("MainScreen");
    w.Tap("PlayButton");
    ASSERT_TRUE(w.Reach("Drift_Endless_2"));
    int opened = 0;
    int token = 0;
    MainMenu::OnBgAnimationCompleted.Add([&] { ++opened; }, &token);
    // Vehicle 2 is marked as earned directly in the stored stats while the run is on, in place of
    // meeting the condition that would unlock it.
    PlayerPresfManager::Prefs_SetPlayerStats(2, PlayerStatsEnum::unlockedFromGamePlay);
    ASSERT_TRUE(w.DriveToGameOver(6));
    if (w.ads->InterstitialOnScreen()) w.Tap("AdCloseButton");
    ASSERT_TRUE(LaunchNotification::instance);
    EXPECT_EQ(LaunchNotification::instance->isUnlockAlertInProgess, 0) << "not over the closed doors";
    w.Until([&] { return opened > 0; }, 200);
    MainMenu::OnBgAnimationCompleted.Remove(&token);
    EXPECT_EQ(LaunchNotification::instance->isUnlockAlertInProgess, 1);
    // The stored state moves on from unlockedFromGamePlay once the card is up, which records that
    // this vehicle has been announced.
    EXPECT_EQ(PlayerPresfManager::StatsOf(2), PlayerStatsEnum::displayedUnlockedAlert);
}

// Every screen of the map is reached from the main screen through its buttons, and back.
TEST(Navigation, EveryScreenIsReachedThroughItsButtons) {
    ScreensWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 50);
    PlayerPrefs::SetInt("receivedRewardDayNum", 1);  // the day's reward taken: no panel over the buttons
    w.Load("MainScreen");
    struct Leg {
        const char* tap;
        const char* reaches;
        int buttonSounds;  // played by the tap
    };
    // The order matters: each leg starts on the screen the leg before it reached, so a leg can't
    // be moved or removed alone. The run comes last because no button leads straight back from it
    // here. Leaving the help is the one tap expected to make no button sound.
    const Leg legs[] = {
        {"LevelsButton", "Levels", 1},
        {"MainMenuButton", "MainScreen", 1},
        {"VehiclesButton", "PlayerSelection", 1},
        {"BackButton", "MainScreen", 1},
        {"ChosenVehicle", "PlayerSelection", 1},
        {"BackButton", "MainScreen", 1},
        {"HowToButton", "Help_1", 1},
        {"MainMenuButton", "MainScreen", 0},
        {"PlayButton", "Drift_Endless_2", 1},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.tap);
        // Clearing before each tap keeps the sounds of earlier legs out of this leg's count.
        w.effects.played.clear();
        w.TapWhenPressable(leg.tap);
        ASSERT_TRUE(w.Reach(leg.reaches));
        EXPECT_EQ(w.effects.Count(SoundManager::SOUND_BUTTON_PRESS), leg.buttonSounds);
        // The help counts as a run scene, because it too is driven and needs the shared objects.
        // Both therefore have two scenes loaded, and the menus one.
        const bool run = std::string(leg.reaches) == "Drift_Endless_2" || std::string(leg.reaches) == "Help_1";
        // A run scene has its shared objects beside it; a menu has none.
        EXPECT_EQ(SceneManager::GetSceneByName("Gameplay_Essentials").IsValid(), run);
        EXPECT_EQ(SceneManager::sceneCount(), run ? 2 : 1);
    }
    // The level screen offers every level.
    w.Load("Levels");
    for (int level = 1; level <= 30; ++level) EXPECT_NE(GameObject::Find("Level" + std::to_string(level)), nullptr);
}

// The run's shared objects come with "Gameplay_Essentials": the ones that live on from the menus
// stay the live ones, and a run started on its own gets them from there.
TEST(Essentials, ARunSceneHasTheSharedObjectsBesideIt) {
    {
        // The inner blocks end the first world, which resets everything, before the second begins.
        // The second run therefore can't inherit managers from the first one's menus.
        ScreensWorld w;
        PlayerPrefs::SetInt("EndlessHighestScore", 50);
        w.Load("MainScreen");
        Ref<SoundManager> sound = SoundManager::instance.get();
        Ref<GameStatistics> stats = GameStatistics::instance.get();
        ASSERT_FALSE(sound->musicAudio->isPlaying());
        w.Tap("PlayButton");
        ASSERT_TRUE(w.Reach("Drift_Endless_2"));
        w.Frames(1);  // the run shows its banner a frame after it starts
        EXPECT_EQ(SoundManager::instance.get(), sound.get());
        EXPECT_EQ(GameStatistics::instance.get(), stats.get());
        // The essentials bring a sound manager of their own, so after the load there must be one
        // left, and the address check above shows that it is the one from the menus.
        EXPECT_EQ(FindObjectsOfType<SoundManager>(false).size(), 1u) << "the essentials' copy removes itself";
        EXPECT_TRUE(sound->musicAudio->isPlaying()) << "a run plays its theme's loop";
        EXPECT_TRUE(w.ads->BannerOnScreen()) << "the run shows the banner after the scene loads hid it";
    }
    {
        ScreensWorld w;
        PlayerPrefs::SetInt("EndlessHighestScore", 50);
        w.Load("Drift_Endless_2");
        EXPECT_TRUE(SceneManager::GetSceneByName("Gameplay_Essentials").IsValid());
        ASSERT_TRUE(SoundManager::instance);
        // Even when it comes from the essentials, the manager must be moved to the scene that
        // outlives loads, or the next scene change would destroy it.
        EXPECT_EQ(SoundManager::instance->gameObject()->scene().name, "DontDestroyOnLoad");
        // No menu was visited in this world, so the 50 shows that the counters are read from the
        // store when a run starts on its own.
        EXPECT_EQ(GameStatistics::endlessHighestScore, 50);
        EXPECT_TRUE(LocalAdManager::instance);
    }
}
