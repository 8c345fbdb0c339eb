// The services' screens drawn by the real renderer over the shipped scenes, at the game's
// default 540x960. Set CL_UI_SHOTS_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/game/ShotKit.h"
#include "tests/game/services/ServiceWorld.h"
#include "tests/support/LocalHttpServer.h"

using namespace servicetest;

namespace {

using shots::Picture;

// A button that is not live gives an empty rectangle, so the ink checks have nothing to count
// there.
RectF RectOf(std::string_view button) {
    Button* b = ServiceWorld::Find(button);
    return b ? RectTransform::Of(b->gameObject())->screenRect() : RectF{};
}

class ServiceShots : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a GL context the test is skipped, not failed, so machines with no display can
        // still run the suite.
        if (!camera_.Open(540, 960)) GTEST_SKIP() << "no GL context here: " << camera_.Why();
    }
    // GoogleTest also calls this after SetUp() has skipped, so Close() must cope with a camera
    // that failed to open.
    void TearDown() override { camera_.Close(); }
    void Start(ServiceWorld& w) {
        camera_.FitScreen();
        w.Load("MainScreen");
    }
    Picture Draw(ServiceWorld& w, const char* shotName) {
        // One frame passes before the picture, so what the last tap changed has been updated and
        // laid out.
        w.Frames(1);
        return camera_.Draw(shotName);
    }

    shots::Camera camera_;
};

bool OfferUp() {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    return d && d->WatchVideoAlertMain && d->WatchVideoAlertMain->activeSelf();
}

}  // namespace

TEST_F(ServiceShots, BannerInARunAndAnInterstitialOverThePause) {
    ServiceWorld w;
    Start(w);
    w.Seconds(11.f);
    w.Tap("PlayButton");
    w.Seconds(1.f);
    const Picture run = Draw(w, "service_run_banner");
    // The strip along the bottom: dark, with its message written on it.
    EXPECT_LT(run.Sum(Screen::width * 0.5f, 4.f), 200);
    // At 540 wide this covers x from 80 to 520 and y from 8 to 58, inside the strip and clear of
    // its left end.
    EXPECT_GT(run.Ink({80.f, 8.f, Screen::width - 100.f, 50.f}), 40) << "the banner's message";

    w.Tap("PauseButton");
    ASSERT_TRUE(w.ads->InterstitialOnScreen());
    const Picture ad = Draw(w, "service_interstitial");
    EXPECT_GT(ad.Ink(RectOf("AdCloseButton")), 30) << "the close button is marked";
    EXPECT_LT(ad.Sum(20.f, Screen::height * 0.3f), 150) << "the ad covers the run";
    w.Tap("AdCloseButton");
    EXPECT_FALSE(w.ads->InterstitialOnScreen());
}

TEST_F(ServiceShots, RewardedClipWithItsCountdown) {
    ServiceWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 50);
    Start(w);
    w.Seconds(4.f);
    w.Tap("PlayButton");
    // No finger is fed into this run, so it ends by itself and the offer to continue has to come
    // within 1200 frames.
    ASSERT_TRUE(w.Until(OfferUp, 1200));
    Draw(w, "service_continue_offer");
    w.Tap("WATCHVIDEOButton");
    // The countdown text checked below depends on this wait: a little over 2.2 s into the clip it
    // must read 3 s. Change one and the other has to follow.
    w.Seconds(2.2f);
    const Picture clip = Draw(w, "service_rewarded_clip");
    EXPECT_GT(clip.Ink(RectOf("ClipCloseButton")), 30);
    GameObject* countdown = GameObject::Find("RewardCountdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 3 s");
    EXPECT_GT(clip.Ink(RectTransform::Of(countdown)->screenRect()), 40) << "the countdown is written";
    ASSERT_TRUE(w.Until([] { return ServiceWorld::Find("ClipDoneButton") != nullptr; }, 240));
    const Picture done = Draw(w, "service_rewarded_done");
    EXPECT_GT(done.Ink(RectOf("ClipDoneButton")), 30);
}

TEST_F(ServiceShots, PurchaseDialogAndLeaderboardPanel) {
    LocalHttpServer server;
    ServiceWorld w(server.Url());
    // Only the first row names its type; the compiler takes the type of the list from it. The rows
    // are stored before the scene starts.
    for (auto [score, date] :
         {std::pair{128, "2026-12-21"}, {97, "2026-12-19"}, {64, "2026-12-12"}, {23, "2026-12-02"}})
        ScoreTable::Add({ServiceSettings::kLeaderboardId, "Tester", score, date});
    Start(w);
    w.Seconds(0.5f);
    Draw(w, "service_main_screen");
    // The local server answers the connection check, without which the store's dialog would not
    // open.
    w.Tap("RemoveAdsButton");
    ASSERT_TRUE(w.Until([&] { return w.store->DialogOnScreen(); }, 180));
    const Picture dialog = Draw(w, "service_purchase_dialog");
    EXPECT_GT(dialog.Ink(RectOf("StoreBuyButton")), 30);
    EXPECT_GT(dialog.Ink(RectOf("StoreCancelButton")), 30);
    // The dialog has to close first, because Tap() fails on a button that something covers.
    w.Tap("StoreCancelButton");

    w.Tap("LeaderboardButton");
    ASSERT_TRUE(w.board->BoardOnScreen());
    const Picture board = Draw(w, "service_leaderboard");
    EXPECT_GT(board.Ink(RectOf("BoardCloseButton")), 30);
    // At 540x960 this is x from 40 to 500 and y from 432 to 672, the middle of the panel where the
    // rows stand.
    const RectF rows{40.f, Screen::height * 0.45f, Screen::width - 80.f, Screen::height * 0.25f};
    EXPECT_GT(board.Ink(rows), 300) << "scores and dates are written";
}
