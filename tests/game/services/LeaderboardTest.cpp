// The local leaderboard and the two links of the main screen.
#include "ServiceWorld.h"
#include "tests/support/ScriptedFinger.h"

using namespace servicetest;

namespace {
// The pending check matters as well as the name: if a load is still queued, the buttons found now
// could go away with the scene under a test that has stopped waiting.
bool OnMainScreen() { return SceneManager::GetActiveScene().name == "MainScreen" && !SceneManager::IsLoadPending(); }

// The texts on the leaderboard panel, joined by " | ".
std::string PanelText() {
    // A missing panel gives an empty string. A search for a row then fails, but a search for an
    // absent row would pass, so absence checks need a positive check on the same text beside them.
    std::string all;
    if (GameObject* panel = GameObject::Find("LeaderboardPanel"))
        for (Text* t : panel->GetComponentsInChildren<Text>()) all += t->text + " | ";
    return all;
}
}  // namespace

TEST(LocalLeaderboard, ABeatenBestReachesTheBoardAndSurvivesARestart) {
    ServiceWorld w;
    // The old best is stored after ServiceWorld has opened the store and before the scene loads,
    // so it is in place whenever the game reads it.
    PlayerPrefs::SetInt("EndlessHighestScore", 5);
    w.Load("MainScreen");
    w.Frames(2);
    EXPECT_TRUE(TestWorld::LogContains("Authentication successful")) << "the local player is signed in";
    EXPECT_TRUE(TestWorld::LogContains("Received 0 scores"));
    w.Tap("PlayButton");

    // Six perfect drifts beat the best of 5; then the finger stays off and the car meets a wall.
    ScriptedFinger finger;
    // The finger is fed before the frame that should see it. The cap of 20000 frames ends the loop
    // if the drifts never come, and the ASSERT below tells the two endings apart.
    for (int i = 0; i < 20000 && GameManager_Endless::perfectDriftScore < 6; ++i) {
        finger.Feed();
        w.Frames(1);
    }
    ASSERT_GE(GameManager_Endless::perfectDriftScore, 6);
    // Copied because Restart() resets the game's statics, while the log line and the panel are
    // still compared with this score afterwards.
    const int score = GameManager_Endless::perfectDriftScore;
    Input::FeedPointerUp({Screen::width * 0.5f, Screen::height * 0.2f});
    // A run can end at an offer with a no-thanks button or go straight back to the main screen, so
    // either one stops the wait. The button has to be pressable, not merely present, because Tap()
    // refuses a covered one.
    ASSERT_TRUE(w.Until(
        [] {
            if (ServiceWorld::Pressable(ServiceWorld::Find("NOTHANKSButton"))) return true;
            return OnMainScreen();
        },
        3000));
    if (ServiceWorld::Find("NOTHANKSButton")) w.Tap("NOTHANKSButton");
    ASSERT_TRUE(w.Until(OnMainScreen, 600));
    EXPECT_TRUE(TestWorld::LogContains("Reported score successfully"));
    const auto top = ScoreTable::Top(ServiceSettings::kLeaderboardId, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].score, score);
    EXPECT_EQ(top[0].player, "Tester");
    EXPECT_EQ(top[0].date, "2026-12-25");

    // Restart() also clears the log, so the "Received 1 scores" below can come only from the
    // second start reading the folder.
    w.Restart();
    w.Load("MainScreen");
    w.Frames(2);
    EXPECT_TRUE(TestWorld::LogContains("Received 1 scores"));
    EXPECT_TRUE(TestWorld::LogContains("1. Tester " + std::to_string(score) + " 2026-12-25"));
    w.Tap("LeaderboardButton");
    EXPECT_TRUE(TestWorld::LogContains("Show"));
    ASSERT_TRUE(w.board->BoardOnScreen());
    const std::string shown = PanelText();
    EXPECT_NE(shown.find("Tester | " + std::to_string(score) + " | 2026-12-25"), std::string::npos) << shown;
    w.Frames(1);
    EXPECT_FALSE(ServiceWorld::Pressable(ServiceWorld::Find("PlayButton"))) << "the panel covers the screen";
    w.Tap("BoardCloseButton");
    EXPECT_FALSE(w.board->BoardOnScreen());
    EXPECT_TRUE(ServiceWorld::Pressable(ServiceWorld::Find("PlayButton")));
}

TEST(LocalLeaderboard, ThePanelListsTheBestTenWithDatesAndSaysWhenEmpty) {
    ServiceWorld w;
    w.Load("MainScreen");
    w.Frames(2);
    w.Tap("LeaderboardButton");
    EXPECT_NE(PanelText().find("No scores yet"), std::string::npos);
    w.Tap("BoardCloseButton");
    // Added from worst to best, so the panel has to sort. Player i has 10 * i points on day 10 +
    // i: P12 leads with 120 on the 22nd, P3 is tenth with 30 on the 13th, and P2 and P1 drop out.
    for (int i = 1; i <= 12; ++i)
        ScoreTable::Add(
            {ServiceSettings::kLeaderboardId, "P" + std::to_string(i), i * 10, "2026-12-" + std::to_string(10 + i)});
    // With 999 points this row would come first if the boards were mixed.
    ScoreTable::Add({"another.board", "Other", 999, "2026-01-01"});
    w.Tap("LeaderboardButton");
    const std::string shown = PanelText();
    EXPECT_NE(shown.find("1. | P12 | 120 | 2026-12-22"), std::string::npos) << shown;
    EXPECT_NE(shown.find("10. | P3 | 30 | 2026-12-13"), std::string::npos) << shown;
    // The separator is part of the search, and "P12 |" does not contain "P2 |", so the leader's
    // row cannot match by accident.
    EXPECT_EQ(shown.find("P2 |"), std::string::npos) << "ten rows";
    EXPECT_EQ(shown.find("Other"), std::string::npos) << "one board";
}

TEST(LocalLeaderboard, TheLocalPlayerSignsInOncePerProcess) {
    ServiceWorld w;
    w.Load("MainScreen");
    w.Frames(2);
    // A second load without Restart() keeps the statics and the log, so the count of 1 covers both
    // loads.
    w.Load("MainScreen");
    w.Frames(2);
    EXPECT_EQ(Debug::Count("Authentication successful"), 1u) << "a manager started after sign-in does not sign in";
    EXPECT_TRUE(LocalGameCenterManager::IsAuthenticated);
    EXPECT_EQ(LocalGameCenterManager::LEADERBOARD_ID, ServiceSettings::kLeaderboardId);
}

TEST(Links, RateUsAndMoreGamesAskThePlatformToOpenTheirAddresses) {
    ServiceWorld w;
    w.Load("MainScreen");
    w.Frames(2);
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    w.Tap("RateUsButton");
    w.Tap("MoreGamesButton");
    // The opener holds a reference to the local vector, so it is taken out before that vector goes
    // out of scope.
    Application::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{ServiceSettings::kRateUsUrl, ServiceSettings::kMoreAppsUrl}));
}
