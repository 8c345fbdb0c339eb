/*
 * Keeps ad and purchase flags in static members and turns static calls into events, so callers
 * need no instance and do not know who is subscribed. Only the interstitial request is filtered
 * here, by the ad-removal flag; rewarded videos and banner calls are passed on regardless.
 */
#include "game/services/VessaBridge.h"

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

int VessaBridge::isCrashed = 0;
int VessaBridge::isAdsRemovedVal = 0;
std::string VessaBridge::IS_ADS_REMOVED = "isAdsRemoved";
int VessaBridge::inAppResponse = 0;
Event<> VessaBridge::OnRemoveAds;
Event<> VessaBridge::OnLaunchAdInterstitial;
Event<> VessaBridge::OnLaunchRewardVideoAd;
Event<> VessaBridge::OnHideBannerAd;
Event<> VessaBridge::OnShowBannerAd;

void VessaBridge::LaunchAdInterstitial() {
    if (isAdsRemovedVal) {
        Debug::Log("Already Ads Removed ");
        return;
    }
    Debug::Log("LaunchAdInterstitial ");
    OnLaunchAdInterstitial.Invoke();
}

void VessaBridge::LaunchRewardVideoAd() { OnLaunchRewardVideoAd.Invoke(); }

// The flag is stored and set before the event is raised, so a subscriber that reads either one
// already sees ads as removed.
void VessaBridge::RemoveAds() {
    PlayerPrefs::SetInt(IS_ADS_REMOVED, 1);
    isAdsRemovedVal = 1;
    OnRemoveAds.Invoke();
}

void VessaBridge::HideBannerAd() { OnHideBannerAd.Invoke(); }
void VessaBridge::ShowBannerAd() { OnShowBannerAd.Invoke(); }

// Drops every subscriber as well as the flags; the stored preference is not touched.
void VessaBridge::ResetStatics() {
    isCrashed = 0;
    rewardVideoStatus = RewardVideoStatus::none;
    isAdsRemovedVal = 0;
    IS_ADS_REMOVED = "isAdsRemoved";
    inAppResponse = 0;
    OnRemoveAds.Clear();
    OnLaunchAdInterstitial.Clear();
    OnLaunchRewardVideoAd.Clear();
    OnShowBannerAd.Clear();
    OnHideBannerAd.Clear();
}

void VessaBridge::Awake() { isCrashed = 0; }
