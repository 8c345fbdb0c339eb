// Vehicles won during a run: the once-a-second tracker, the in-run panel and the unlock cards on
// the main screen, on the shipped scenes, driven as a player drives.
#include <gtest/gtest.h>

#include "engine/render/RenderFrame.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/progression/PlayerData.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/services/VessaBridge.h"
#include "tests/game/progression/VehicleWorld.h"

namespace {

class UnlockTracking : public ::testing::Test, public VehicleWorld {
protected:
    void SetUp() override { ReturningPlayer(1); }
};

TEST_F(UnlockTracking, OneMoreHitReachesTheGoalAndWithinASecondThePanelShowsIt) {
    // Vehicle 2 unlocks at 25 perfect drifts: one short.
    PlayerPrefs::SetInt("Perfect_Drifts_X_Times", 24);
    OpenMainScreen();
    TapPlay();
    ASSERT_NE(Car(), nullptr);
    Drive(2.f);
    EXPECT_EQ(Stats(2), -1) << "one short: nothing yet";
    EXPECT_FALSE(PanelShown());
    ASSERT_TRUE(DriveUntil([] { return GameStatistics::Perfect_Drifts_X_Times >= 25; })) << "a perfect drift";
    const float reachedAt = Time::time;
    ASSERT_TRUE(DriveUntil([] { return Stats(2) == 1; }, 1.05f)) << "the tracker looks once a second of game time";
    EXPECT_LE(Time::time - reachedAt, 1.02f);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "25 Perfect Drifts ");
    // The panel shows the vehicle's model, in the interface.
    ASSERT_TRUE(Notices()->plr);
    EXPECT_EQ(Notices()->plr->layer, Layers::Notification);
    RenderFrame frame;
    Canvas::BuildDrawList(frame);
    EXPECT_FALSE(frame.interfaceMeshes.empty());
    // It slides back up by itself and the run goes on.
    ASSERT_TRUE(DriveUntil([] { return !PanelShown(); }, 10.f));
    EXPECT_FALSE(Notices()->plr);
    EXPECT_NE(Car(), nullptr);
}

TEST_F(UnlockTracking, TwoGoalsReachedInOneSecondAreShownOneAfterTheOther) {
    PlayerPrefs::SetInt("Perfect_Drifts_X_Times", 25);  // vehicle 2
    PlayerPrefs::SetInt("Hit_Cones_X_Times", 30);       // vehicle 3
    OpenMainScreen();
    TapPlay();
    ASSERT_TRUE(DriveUntil([] { return Stats(2) == 1; }, 1.1f));
    EXPECT_EQ(Stats(3), -1) << "one notification at a time";
    EXPECT_EQ(PanelText(), "25 Perfect Drifts ");
    ASSERT_TRUE(DriveUntil([] { return !PanelShown(); }, 10.f));
    const float goneAt = Time::time;
    ASSERT_TRUE(DriveUntil([] { return Stats(3) == 1; }, 3.f));
    EXPECT_GE(Time::time - goneAt, 1.f) << "a second after the first panel has gone";
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Hit 30 Cones ");
    EXPECT_EQ(Notices()->unlockPlayerIndex, (std::vector<int>{1, 2}));
}

TEST_F(UnlockTracking, CardsFollowOneAnotherAndAnAdComesAfterTheLastWhenTheBestIsAboveFive) {
    struct Case {
        int best;
        int ads;
    };
    for (const Case c : {Case{10, 1}, Case{5, 0}}) {
        // A fresh launch for each case, torn down as the test world does it: objects, then statics.
        World::Get().Reset();
        ResetGameStatics();
        PlayerPrefs::ResetForTests();
        ReturningPlayer(1);
        PlayerPrefs::SetInt("EndlessHighestScore", c.best);
        PlayerPrefs::SetInt("PlayerStats_2", 1);
        PlayerPrefs::SetInt("PlayerStats_4", 1);
        int ads = 0;
        VessaBridge::OnLaunchAdInterstitial.Add([&ads] { ++ads; }, this);
        OpenMainScreen();
        StepSeconds(0.3f);
        ASSERT_TRUE(CardShown());
        EXPECT_EQ(CardName(), "Blue Thunder");
        EXPECT_EQ(Stats(2), 2) << "shown";
        EXPECT_EQ(Stats(4), 1) << "still waiting";
        ASSERT_TRUE(Notices()->plrUnlockAlert) << "the vehicle's model on the card";
        EXPECT_TRUE(NotificationHandler::stopCheckingNotification);
        Tap(Notices()->unlockAlert.get(), "OK");
        StepSeconds(0.4f);
        ASSERT_TRUE(CardShown());
        EXPECT_EQ(CardName(), "Dune Hopper");
        EXPECT_EQ(Stats(4), 2);
        EXPECT_EQ(ads, 0) << "not between cards";
        Tap(Notices()->unlockAlert.get(), "OK");
        StepSeconds(0.4f);
        EXPECT_FALSE(CardShown());
        EXPECT_EQ(ads, c.ads) << "best " << c.best;
        EXPECT_FALSE(NotificationHandler::stopCheckingNotification);
        EXPECT_TRUE(Notices()->unlockPlayerIndex.empty());
        VessaBridge::OnLaunchAdInterstitial.Remove(this);
    }
}

TEST_F(UnlockTracking, LeavingWhileACardShowsLeavesNoAlertBlocked) {
    PlayerPrefs::SetInt("PlayerStats_2", 1);
    PlayerPrefs::SetInt("Hit_Cones_X_Times", 30);  // vehicle 3, reached in the next run
    OpenMainScreen();
    StepSeconds(0.3f);
    ASSERT_TRUE(CardShown());
    // The screen changes under the card (a scene asked for elsewhere).
    StartEndless();
    EXPECT_FALSE(CardShown()) << "the card goes with the screen";
    EXPECT_EQ(Notices()->isUnlockAlertInProgess, 0);
    ASSERT_TRUE(DriveUntil([] { return Stats(3) == 1; }, 2.f));
    OpenMainScreen();
    StepSeconds(0.3f);
    EXPECT_TRUE(CardShown()) << "later alerts still show";
    EXPECT_EQ(CardName(), "Orange Mule");
}

TEST_F(UnlockTracking, APauseHidesThePanelCanvasAndResumeBringsItBack) {
    PlayerPrefs::SetInt("Perfect_Drifts_X_Times", 25);
    OpenMainScreen();
    TapPlay();
    ASSERT_TRUE(DriveUntil([] { return PanelShown(); }, 1.1f));
    Canvas* canvas = Notices()->canvas.get();
    ASSERT_TRUE(canvas->IsDrawn());
    GamePlayScreenButtons::OnGamePaused.Invoke();
    EXPECT_FALSE(canvas->IsDrawn()) << "a pause window is not covered by the panel";
    GamePlayScreenButtons::OnGameResumed.Invoke();
    EXPECT_TRUE(canvas->IsDrawn());
}

TEST_F(UnlockTracking, ARunEndGoalIsCheckedOnceMoreAtTheGameOverWhateverTheCrash) {
    // A challenge goal is found by the check the game-over display makes, even with the car wrecked.
    OpenMainScreen();
    PlayerList* list = PlayerList::instance.get();
    ASSERT_NE(list, nullptr);
    PlayerData* data = list->At(2);
    data->_unlockType = PlayerData::Complete_X_Challenge;
    data->valueToUnlock = 1;
    GameStatistics::Complete_X_Challenge = 1;
    NotificationHandler::instance->ImediateTrackStatus();
    EXPECT_EQ(Stats(3), 1);
    EXPECT_EQ(PanelText(), "Complete 1 Challenges");
}

}  // namespace

namespace {
// The daily reward may open from the second main-screen entry on, never while a card is waiting,
// and its closing starts the count again.
TEST_F(UnlockTracking, TheRewardPanelMayOpenFromTheSecondEntryWhenNoCardWaits) {
    int asked = 0;
    LaunchNotification::LaunchRewardAlert.Add([&asked] { ++asked; }, this);
    OpenMainScreen();
    EXPECT_EQ(LaunchNotification::countMainScreenEntry, 1);
    EXPECT_EQ(asked, 0) << "not on the first entry";
    PlayerPresfManager::Prefs_SetPlayerStats(2, PlayerStatsEnum::unlockedFromGamePlay);  // won in a run
    OpenMainScreen();
    EXPECT_EQ(asked, 0) << "a card waits";
    Tap(Notices()->unlockAlert.get(), "OK");
    StepSeconds(0.4f);
    OpenMainScreen();
    EXPECT_EQ(asked, 1);
    DailyRewardHandler::OnRewardClosed.Invoke();
    EXPECT_EQ(LaunchNotification::countMainScreenEntry, 0);
    OpenMainScreen();
    EXPECT_EQ(asked, 1) << "the first entry after the panel closed";
    OpenMainScreen();
    EXPECT_EQ(asked, 2);
    LaunchNotification::LaunchRewardAlert.Remove(this);
}
}  // namespace
