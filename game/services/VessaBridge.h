#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The service event hub: game code asks for ads and ad removal through it and never talks to an
// ad service. It only records flags and raises events; the ad manager subscribes and does the work.
// Placed in a scene it resets the crash state when it is created.
class VessaBridge : public Component {
public:
    // Crash state of the current run: 0 none; -1, 1, 2 stages of a crash being handled.
    static int isCrashed;
    enum class RewardVideoStatus {
        none = 0,
        completeWatched = 1,
        inCompleteWatched = 2,
        giveReward = 3,
        dontGiveReward = 4
    };
    // Outcome of the last rewarded video; its consumer sets it back to none.
    static inline RewardVideoStatus rewardVideoStatus = RewardVideoStatus::none;
    // 1 once ad removal is bought or restored; stored under IS_ADS_REMOVED.
    static int isAdsRemovedVal;
    static std::string IS_ADS_REMOVED;
    // Result code of the last purchase, written by the purchase handler.
    static int inAppResponse;

    static Event<> OnRemoveAds;
    static Event<> OnLaunchAdInterstitial;
    static Event<> OnLaunchRewardVideoAd;
    static Event<> OnHideBannerAd;
    static Event<> OnShowBannerAd;

    static void LaunchAdInterstitial();
    static void LaunchRewardVideoAd();
    static void RemoveAds();
    static void HideBannerAd();
    static void ShowBannerAd();

    static void ResetStatics();

    void Awake() override;
};
