/*
 * Checks the hub that passes ad requests and ad removal between parts of the game. The fixture
 * subscribes two counters to the hub's static events, so a test calls the hub and reads how often
 * each event fired. Removing ads sets a static flag and a stored preference, after which
 * interstitial requests no longer reach their subscribers. Statics and preferences are reset
 * around each test because they outlive the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/PlayerPrefs.h"
#include "game/services/VessaBridge.h"
#include "tests/support/TestWorld.h"

namespace {

struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

class Hub : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::ResetForTests();
        VessaBridge::ResetStatics();
        VessaBridge::OnLaunchAdInterstitial.Add(&interstitials, &Counter::Hit);
        VessaBridge::OnRemoveAds.Add(&removals, &Counter::Hit);
    }
    void TearDown() override {
        // The events hold pointers to this fixture's counters, so they are unsubscribed before the
        // counters are destroyed.
        VessaBridge::OnLaunchAdInterstitial.Remove(&interstitials, &Counter::Hit);
        VessaBridge::OnRemoveAds.Remove(&removals, &Counter::Hit);
        VessaBridge::ResetStatics();
        PlayerPrefs::ResetForTests();
    }
    TestWorld world;
    Counter interstitials, removals;
};

TEST_F(Hub, AnInterstitialRequestReachesTheAdManagerUntilAdsAreRemoved) {
    VessaBridge::LaunchAdInterstitial();
    EXPECT_EQ(interstitials.calls, 1);
    EXPECT_TRUE(TestWorld::LogContains("LaunchAdInterstitial "));

    VessaBridge::RemoveAds();
    EXPECT_EQ(removals.calls, 1);
    EXPECT_EQ(VessaBridge::isAdsRemovedVal, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("isAdsRemoved"), 1) << "the purchase is kept";

    VessaBridge::LaunchAdInterstitial();
    EXPECT_EQ(interstitials.calls, 1) << "no ad after removal";
    EXPECT_TRUE(TestWorld::LogContains("Already Ads Removed "));
}

TEST_F(Hub, PlacedInASceneItClearsTheCrashStateOfTheLastRun) {
    VessaBridge::isCrashed = 2;
    GameObject::Create("Hub")->AddComponent<VessaBridge>();
    EXPECT_EQ(VessaBridge::isCrashed, 0);
}

}  // namespace
