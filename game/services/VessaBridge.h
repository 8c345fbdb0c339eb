#pragma once
#include "engine/core/Event.h"

// The service event hub: game code asks for ads through it.
class VessaBridge {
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
    static bool isAdsRemovedVal;
    static Event<> OnShowBannerAd;
    static Event<> OnHideBannerAd;

    static void ShowBannerAd();
    static void HideBannerAd();
    static void ResetStatics();
};
