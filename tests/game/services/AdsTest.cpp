// The house ads on the shipped scenes: the banner in a run, paced interstitials between screens,
// and the rewarded continue offered once per run after a crash.
#include "ServiceWorld.h"

using namespace servicetest;

namespace {

// Counts how often callers are told that an interstitial is over, including requests answered
// without showing an ad. The object's address is both captured and used as the key, so the
// destructor has to remove the handler. Declared after the world, it goes before the world does.
struct ClosedCount {
    int calls = 0;
    ClosedCount() {
        LocalAdManager::OnInterstitialAdClosed.Add([this] { ++calls; }, this);
    }
    ~ClosedCount() { LocalAdManager::OnInterstitialAdClosed.Remove(this); }
};

// A player past the first-run help, so a run without presses ends at the first corner's wall.
void KnownPlayer() { PlayerPrefs::SetInt("EndlessHighestScore", 50); }

// Gives null while no run display exists, so OfferUp() can be polled on any scene, the main screen
// included.
GameObject* OfferWindow() {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    return d ? d->WatchVideoAlertMain.get() : nullptr;
}
bool OfferUp() { return OfferWindow() && OfferWindow()->activeSelf(); }
// The pending check matters because the main screen may be active while a load that will leave it
// is already requested.
bool OnMainScreen() { return SceneManager::GetActiveScene().name == "MainScreen" && !SceneManager::IsLoadPending(); }

}  // namespace

TEST(HouseAds, TwoRequestsWithinTheIntervalShowOneAdAndCloseTheOtherAtOnce) {
    ServiceWorld w;
    w.Load("MainScreen");
    w.Seconds(11.f);  // an interstitial has loaded and the interval since the start is over
    ASSERT_TRUE(w.ads->IsInterstitialReady());
    ClosedCount closed;

    VessaBridge::LaunchAdInterstitial();
    VessaBridge::LaunchAdInterstitial();
    EXPECT_TRUE(w.ads->InterstitialOnScreen());
    EXPECT_EQ(w.ads->counts().interstitialsShown, 1);
    // The first ad is still open here, so this one call can only belong to the refused second
    // request. Closing the first ad then brings the count to 2.
    EXPECT_EQ(closed.calls, 1) << "the second request is answered as closed at once";
    w.Frames(2);
    EXPECT_FALSE(ServiceWorld::Pressable(ServiceWorld::Find("RemoveAdsButton"))) << "the ad covers the screen";

    w.Tap("AdCloseButton");
    EXPECT_FALSE(w.ads->InterstitialOnScreen());
    EXPECT_EQ(closed.calls, 2);
    EXPECT_TRUE(ServiceWorld::Pressable(ServiceWorld::Find("RemoveAdsButton")));

    // Another ad is ready soon, but the interval counts from the close.
    w.Seconds(5.f);
    ASSERT_TRUE(w.ads->IsInterstitialReady());
    // This request comes 5 s after the close and is refused although an ad is ready, which raises
    // the count to 3. The next one comes at 11 s and is shown.
    VessaBridge::LaunchAdInterstitial();
    EXPECT_FALSE(w.ads->InterstitialOnScreen());
    EXPECT_EQ(closed.calls, 3);
    w.Seconds(6.f);
    VessaBridge::LaunchAdInterstitial();
    EXPECT_TRUE(w.ads->InterstitialOnScreen());
}

TEST(HouseAds, TheBannerShowsInARunLetsPressesThroughAndHidesOnTheMainScreen) {
    ServiceWorld w;
    KnownPlayer();
    w.Load("MainScreen");
    w.Frames(3);
    EXPECT_EQ(w.ads->counts().bannersMade, 1) << "one banner for the whole game";
    EXPECT_FALSE(w.ads->BannerOnScreen()) << "every scene load hides it; the main screen asks for none";
    EXPECT_TRUE(TestWorld::LogContains("adHide"));

    w.Tap("PlayButton");
    w.Frames(3);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Drift_Endless_2");
    EXPECT_TRUE(w.ads->BannerOnScreen()) << "the run shows it";
    // The count stays at 1 across the scene change, so the run shows the existing banner again
    // instead of making a new one.
    EXPECT_EQ(w.ads->counts().bannersMade, 1);
    // The strip sits at the bottom, where the drift is held; a press there reaches the game.
    const Vector2 onStrip{Screen::width * 0.5f, 12.f};
    // Nothing on the interface may catch the point on the strip; otherwise the press fed next
    // would count as being over the interface and not reach the drift.
    EXPECT_EQ(EventSystem::RaycastTopmost(onStrip), nullptr);
    Input::FeedPointerDown(onStrip);
    w.Frames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::FeedPointerUp(onStrip);
    w.Frames(1);

    w.Load("MainScreen");
    EXPECT_FALSE(w.ads->BannerOnScreen());
}

TEST(HouseAds, HidingWithoutABannerKeepsOneWaitingRoutine) {
    ServiceWorld w;
    w.Load("MainScreen");
    LocalAdManager* manager = LocalAdManager::instance.get();
    ASSERT_NE(manager, nullptr);
    // No banner yet: every hide waits for one.
    w.ads->DestroyBanner(LocalAdManager::banner1.id);
    // The manager's own handle is cleared along with the service's banner, so that the manager too
    // sees that there is none and its hides have to wait.
    LocalAdManager::banner1 = {};
    const std::size_t before = World::Get().RoutineCount();
    for (int i = 0; i < 5; ++i) w.Load("MainScreen");
    // The five loads each ask for a hide, yet at most one routine may be added, so a hide must not
    // start another wait while one is pending.
    EXPECT_LE(World::Get().RoutineCount(), before + 1) << "scene loads do not pile up waiting routines";
    w.Seconds(5.5f);  // the refresh makes the banner, and the pending hide hides it at once
    EXPECT_NE(LocalAdManager::banner1.id, 0);
    EXPECT_FALSE(w.ads->BannerOnScreen());
}

TEST(RewardedContinue, AClipClosedEarlyGivesNoContinueAndOneWatchedToTheEndGivesExactlyOne) {
    for (const bool watchToTheEnd : {false, true}) {
        SCOPED_TRACE(watchToTheEnd ? "watched to the end" : "closed early");
        ServiceWorld w;
        KnownPlayer();
        int continues = 0;
        // The counter's address serves as the key. The handler is removed at the end of each pass
        // because the counter lives no longer than that.
        CarController::OnContinueAfterRewarded.Add([&] { ++continues; }, &continues);
        w.Load("MainScreen");
        w.Seconds(4.f);  // a rewarded clip has loaded
        w.Tap("PlayButton");
        ASSERT_TRUE(w.Until(OfferUp, 1200)) << "the crash offers the continue";
        EXPECT_TRUE(ServiceWorld::Pressable(ServiceWorld::Find("WATCHVIDEOButton")));
        EXPECT_TRUE(ServiceWorld::Pressable(ServiceWorld::Find("NOTHANKSButton")));
        w.Tap("WATCHVIDEOButton");
        ASSERT_TRUE(w.ads->ClipOnScreen());
        EXPECT_TRUE(OfferUp()) << "the offer waits under the clip";

        if (watchToTheEnd) {
            w.Seconds(3.f);
            EXPECT_EQ(ServiceWorld::Find("ClipDoneButton"), nullptr) << "no way to the reward before the end";
            // The button appears when the clip ends, so the test waits for it, up to 240 frames,
            // rather than relying on the clip's exact length.
            ASSERT_TRUE(w.Until([] { return ServiceWorld::Find("ClipDoneButton") != nullptr; }, 240));
            w.Tap("ClipDoneButton");
            ASSERT_TRUE(w.Until([&] { return continues > 0; }, 10)) << "the run goes on";
            w.Frames(2);
            EXPECT_FALSE(OfferUp());
            EXPECT_FALSE(w.ads->ClipOnScreen());
            // The continued run crashes again: no second offer, the run ends.
            ASSERT_TRUE(w.Until(OnMainScreen, 1800));
        } else {
            w.Seconds(2.f);
            w.Tap("ClipCloseButton");
            EXPECT_FALSE(w.ads->ClipOnScreen());
            EXPECT_FALSE(OfferUp()) << "the offer does not stay over the ending run";
            ASSERT_TRUE(w.Until(OnMainScreen, 600)) << "the run ends as without a video";
        }
        // The watched pass crashes twice but must still show one clip and give one continue. The
        // pass closed early counts as a clip shown, not as one watched, and gives none.
        EXPECT_EQ(continues, watchToTheEnd ? 1 : 0);
        EXPECT_EQ(w.ads->counts().clipsShown, 1);
        EXPECT_EQ(w.ads->counts().clipsWatched, watchToTheEnd ? 1 : 0);
        EXPECT_EQ(VessaBridge::rewardVideoStatus, VessaBridge::RewardVideoStatus::none) << "the outcome is used up";
        CarController::OnContinueAfterRewarded.Remove(&continues);
    }
}

TEST(RewardedContinue, NoThanksEndsTheRunAndNoVideoReadyMeansNoOffer) {
    {
        ServiceWorld w;
        KnownPlayer();
        w.Load("MainScreen");
        w.Seconds(4.f);
        w.Tap("PlayButton");
        ASSERT_TRUE(w.Until(OfferUp, 1200));
        w.Tap("NOTHANKSButton");
        EXPECT_FALSE(OfferUp());
        EXPECT_TRUE(TestWorld::LogContains("CancelWatchVideo"));
        ASSERT_TRUE(w.Until(OnMainScreen, 600));
        EXPECT_EQ(w.ads->counts().clipsShown, 0);
    }
    {
        // Straight into a run: the clip is still loading when the car crashes.
        ServiceWorld w;
        KnownPlayer();
        w.Load("Drift_Endless_2");
        bool offered = false;
        // The offer is checked at every step and remembered, because one that appeared and
        // vanished before the main screen would be missed by a check at the end.
        ASSERT_TRUE(w.Until(
            [&] {
                offered = offered || OfferUp();
                return OnMainScreen();
            },
            1200));
        EXPECT_FALSE(offered) << "an offer that cannot be kept is not made";
    }
}

TEST(HouseAds, AnEmptyAdStockIsSilentAndRetriedAtEachRefresh) {
    ServiceWorld w;
    HouseAdService::Settings empty;
    empty.failLoads = true;
    // The assignment destroys the world's first service, so the new one is installed right after
    // it and before any scene loads and asks for ads.
    w.ads = std::make_unique<HouseAdService>(empty);
    AdService::Install(w.ads.get());
    KnownPlayer();
    w.Load("MainScreen");
    w.Seconds(11.5f);
    // At least two failures are needed: one would merely show the first attempt, the second shows
    // that the manager tries again by itself.
    EXPECT_GE(Debug::Count("*********OnRewardedVideoAdFailedToLoad"), 2u) << "tried again at the refresh";
    ClosedCount closed;
    VessaBridge::LaunchAdInterstitial();
    EXPECT_FALSE(w.ads->InterstitialOnScreen());
    // The caller waits for the closed event before going on, so a request without an ad must still
    // raise it at once, or the flow after a run would stall.
    EXPECT_EQ(closed.calls, 1) << "no ad: the caller goes on at once";
    w.Tap("PlayButton");
    ASSERT_TRUE(w.Until(OnMainScreen, 1200)) << "no video to offer: the run just ends";
    EXPECT_EQ(w.ads->counts().clipsShown, 0);
}
