/*
 * Keeps a stock of ads filled and turns hub requests into calls on the ad service. Awake lets one
 * manager through, which subscribes to the service and to VessaBridge; Update then tops up the
 * stock at intervals, and requests show what is ready. A rewarded video travels through the
 * service's callbacks, which record its progress in VessaBridge::rewardVideoStatus before
 * OnRewardedVideoAdClosed tells the game. The banner handle and the time since the last
 * interstitial are static, so they outlast a manager. With ads removed, requests for banners and
 * interstitials do nothing, while rewarded videos go on.
 */
#include "game/services/LocalAdManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/services/VessaBridge.h"

Ref<LocalAdManager> LocalAdManager::instance;
BannerHandle LocalAdManager::banner1;
bool LocalAdManager::bannerAdHideInProgress = false;
float LocalAdManager::_adsTime = 0.f;
Event<> LocalAdManager::OnInterstitialAdClosed;
Event<> LocalAdManager::OnRewardedVideoAdClosed;

namespace {
AdService& Ads() { return AdService::Get(); }
bool AdsRemoved() { return VessaBridge::isAdsRemovedVal != 0; }

BannerAnchor AnchorOf(LocalAdManager::BannerPos p) {
    switch (p) {
        case LocalAdManager::BannerPos::LowerLeft:
            return BannerAnchor::LowerLeft;
        case LocalAdManager::BannerPos::LowerRight:
            return BannerAnchor::LowerRight;
        case LocalAdManager::BannerPos::UpperCenter:
            return BannerAnchor::UpperCenter;
        case LocalAdManager::BannerPos::UpperLeft:
            return BannerAnchor::UpperLeft;
        case LocalAdManager::BannerPos::UpperRight:
            return BannerAnchor::UpperRight;
        case LocalAdManager::BannerPos::LowerCenter:
        case LocalAdManager::BannerPos::none:
            break;
    }
    return BannerAnchor::LowerCenter;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void LocalAdManager::Awake() {
    if (deletePrefs) PlayerPrefs::DeleteAll();
    VessaBridge::IS_ADS_REMOVED = "isAdsRemoved";
    VessaBridge::isAdsRemovedVal = PlayerPrefs::GetInt(VessaBridge::IS_ADS_REMOVED, 0) != 0 ? 1 : 0;
    if (!Ads().IsInitialized()) Ads().Initialize();
    // The banner handle is static, so one made under an earlier manager may still be here.
    if (AdsRemoved() && banner1) DestroyBannerAd();

    // A duplicate has reread the ads flag by this point and leaves before it subscribes. Start,
    // Update and OnDestroy compare instance with this, so it does nothing there either.
    if (LocalAdManager* live = instance.get(); live && live != this) {
        Object::Destroy(gameObject());
        return;
    }
    instance = this;
    Object::DontDestroyOnLoad(gameObject());
    INVOKE_REWARD_AD_TIME = 5;
    SceneManager::sceneLoaded.Add(this, &LocalAdManager::OnSceneLoaded);

    AdService& ads = Ads();
    // These subscriptions stay when ads are removed later in the session, which is why
    // ShowInterstitialAd, HideBanerAd and ShowBanerAd test AdsRemoved() themselves.
    if (!AdsRemoved()) {
        CreateBannerAd();
        LoadInterstitialIfNone();
        VessaBridge::OnRemoveAds.Add(this, &LocalAdManager::DestroyBannerAd);
        ads.OnInterstitialLoaded.Add(this, &LocalAdManager::OnInterstitialLoaded);
        ads.OnInterstitialFailedToLoad.Add(this, &LocalAdManager::OnInterstitialFailedToLoad);
        ads.OnInterstitialClosed.Add(this, &LocalAdManager::OnInterstitialClosed);
        VessaBridge::OnLaunchAdInterstitial.Add(this, &LocalAdManager::ShowInterstitialAd);
        VessaBridge::OnHideBannerAd.Add(this, &LocalAdManager::HideBanerAd);
        VessaBridge::OnShowBannerAd.Add(this, &LocalAdManager::ShowBanerAd);
    }
    ads.OnRewardedVideoLoaded.Add(this, &LocalAdManager::OnRewardedVideoLoaded);
    ads.OnRewardedVideoFailedToLoad.Add(this, &LocalAdManager::OnRewardedVideoFailedToLoad);
    ads.OnRewardedVideoOpened.Add(this, &LocalAdManager::OnRewardedVideoOpened);
    ads.OnRewardedVideoStarted.Add(this, &LocalAdManager::OnRewardedVideoStarted);
    ads.OnRewarded.Add(this, &LocalAdManager::OnRewarded);
    ads.OnRewardedVideoClosed.Add(this, &LocalAdManager::OnRewardedVideoClosed);
    VessaBridge::OnLaunchRewardVideoAd.Add(this, &LocalAdManager::ShowRewardVideoAd);
    LoadRewardVideoAd();
    dur_btw_ads = std::max(dur_btw_ads, 0.f);
}

void LocalAdManager::Start() {
    if (instance.get() != this) return;
    if (Ads().IsInitialized()) Ads().SetTestDevices(testDeviceIds);
}

void LocalAdManager::OnDestroy() {
    if (instance.get() != this) return;
    Debug::Log("ON DESTROY CALLED : Destroy LocaladManager..............");
    AdService& ads = Ads();
    for (auto* e : {&ads.OnInterstitialLoaded, &ads.OnInterstitialFailedToLoad, &ads.OnInterstitialClosed,
                    &ads.OnRewardedVideoLoaded, &ads.OnRewardedVideoOpened, &ads.OnRewardedVideoStarted,
                    &ads.OnRewardedVideoClosed})
        e->RemoveOwner(this);
    // These two carry arguments, so their types do not fit the pointer list above.
    ads.OnRewardedVideoFailedToLoad.RemoveOwner(this);
    ads.OnRewarded.RemoveOwner(this);
    for (auto* e : {&VessaBridge::OnRemoveAds, &VessaBridge::OnLaunchAdInterstitial, &VessaBridge::OnHideBannerAd,
                    &VessaBridge::OnShowBannerAd, &VessaBridge::OnLaunchRewardVideoAd})
        e->RemoveOwner(this);
    SceneManager::sceneLoaded.RemoveOwner(this);
    instance.reset();
}

// Both timers run in scaled time, so the game's slow motion slows them too.
void LocalAdManager::Update() {
    if (instance.get() != this) return;
    _time += Time::deltaTime;
    _adsTime += Time::deltaTime;
    // The time has to pass 5, not just reach it. At 2 seconds a frame the refresh comes at 6, and
    // the extra second is dropped.
    if (_time <= static_cast<float>(INVOKE_REWARD_AD_TIME)) return;
    _time = 0.f;
    LoadRewardVideoAd();
    if (AdsRemoved()) return;
    LoadInterstitialIfNone();
    if (!banner1) CreateBannerAd();
}

void LocalAdManager::OnSceneLoaded(Scene scene, LoadSceneMode /*mode*/) {
    // The match is case-sensitive and takes any part of the name: "GamePlay_2" returns here,
    // "Gameplay" goes on to hide the banner.
    if (scene.name.find("GamePlay") != std::string::npos) return;
    VessaBridge::HideBannerAd();
    Debug::Log("Hide....");
}

// ---------------------------------------------------------------------------------------------
// Banner

void LocalAdManager::CreateBannerAd() {
    if (banner1 || bannerPos == BannerPos::none) return;
    banner1 = Ads().CreateBanner(AnchorOf(bannerPos));
    // A service that made none has nothing to show; the next refresh tries again.
    if (banner1) Debug::Log("....banner1 " + banner1.ToString());
}

void LocalAdManager::DestroyBannerAd() {
    if (!banner1) {
        Debug::Log("Already DestroyBannerAd");
        return;
    }
    Debug::Log("REmoveAdssDestroyed..............");
    Ads().DestroyBanner(banner1.id);
    banner1 = {};
}

void LocalAdManager::HideBanerAd() {
    if (AdsRemoved()) return;
    bannerAdHideInProgress = true;
    // One waiting routine is enough, however many loads ask before a banner exists.
    if (!hideRoutine_.IsRunning()) hideRoutine_ = StartCoroutine(HideBannerAdIfAvailable());
}

// Checks once a frame until there is a banner to hide. The flag is tested before the banner on
// every pass, so a show request or ad removal made during the wait ends the routine without hiding
// anything.
Routine LocalAdManager::HideBannerAdIfAvailable() {
    for (;;) {
        if (AdsRemoved() || !bannerAdHideInProgress) co_return;
        if (banner1) {
            Ads().HideBanner(banner1.id);
            Debug::Log("adHide");
            co_return;
        }
        co_await NextFrame{};
    }
}

void LocalAdManager::ShowBanerAd() {
    // Cleared even when there is no banner yet, so that a hide still waiting for one gives up.
    bannerAdHideInProgress = false;
    if (AdsRemoved() || !banner1) return;
    Ads().ShowBanner(banner1.id);
    Debug::Log("adShow");
}

// ---------------------------------------------------------------------------------------------
// Interstitials

void LocalAdManager::LoadInterstitialIfNone() {
    if (!Ads().IsInterstitialReady()) Ads().LoadInterstitial();
}

void LocalAdManager::ShowInterstitialAd() {
    if (AdsRemoved()) return;
    // With a gap of 10, an _adsTime of 10 is still too early and 10.1 is enough. The count begins
    // at 0, so the first interstitial waits out the gap as well.
    if (Ads().IsInterstitialReady() && _adsTime > dur_btw_ads) {
        _adsTime = 0.f;
        Ads().ShowInterstitial();
        return;
    }
    // None shown: whoever waits for the ad to close goes on at once.
    OnInterstitialAdClosed.Invoke();
    LoadInterstitialIfNone();
}

void LocalAdManager::OnInterstitialLoaded() {}
void LocalAdManager::OnInterstitialFailedToLoad() {}

void LocalAdManager::OnInterstitialClosed() {
    // Counted again from the close, so a 30-second ad does not use up a 10-second gap while it
    // plays.
    _adsTime = 0.f;
    LoadInterstitialIfNone();
    OnInterstitialAdClosed.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Rewarded videos

void LocalAdManager::LoadRewardVideoAd() {
    // isVideoActived is 1 from the request until the video fails to load or closes. That keeps the
    // refresh in Update from asking again while a load is under way or a video is playing.
    if (isVideoActived || Ads().IsRewardedVideoReady()) return;
    isVideoActived = 1;
    Ads().LoadRewardedVideo();
}

void LocalAdManager::ShowRewardVideoAd() {
    if (Ads().IsRewardedVideoReady()) {
        Debug::Log("........RewardedVideoReadyToShow");
        Ads().ShowRewardedVideo();
        return;
    }
    // A video that is not ready is only requested here: nothing is shown, and this call does not
    // raise OnRewardedVideoAdClosed.
    Debug::Log("........LoadRewardAdAndShow");
    LoadRewardVideoAd();
}

void LocalAdManager::OnRewardedVideoLoaded() {
    isVideoActived = 1;
    Debug::Log("*********OnRewardedVideoLoaded");
}

void LocalAdManager::OnRewardedVideoFailedToLoad(int /*code*/) {
    // Frees the way for the next refresh to ask again; there is no immediate retry.
    isVideoActived = 0;
    Debug::Log("*********OnRewardedVideoAdFailedToLoad");
}

void LocalAdManager::OnRewardedVideoOpened() {
    isVideoActived = 1;
    // Watched only once the service says so, never by an earlier video's leftover.
    VessaBridge::rewardVideoStatus = VessaBridge::RewardVideoStatus::inCompleteWatched;
}

void LocalAdManager::OnRewardedVideoStarted() { isVideoActived = 1; }

void LocalAdManager::OnRewarded(std::string /*reward*/, double /*amount*/) {
    Debug::Log("*********OnRewarded");
    VessaBridge::rewardVideoStatus = VessaBridge::RewardVideoStatus::completeWatched;
}

// The reward follows the service's report alone: a video closed before its end earns nothing,
// on a desktop as on a phone.
void LocalAdManager::OnRewardedVideoClosed() {
    Debug::Log("*********OnRewardedVideoAdClosed");
    using Status = VessaBridge::RewardVideoStatus;
    // Opening sets inCompleteWatched and OnRewarded sets completeWatched, so the close yields
    // giveReward only if OnRewarded came first; a video opened and closed without it ends as
    // dontGiveReward.
    VessaBridge::rewardVideoStatus =
        VessaBridge::rewardVideoStatus == Status::completeWatched ? Status::giveReward : Status::dontGiveReward;
    // Must come before LoadRewardVideoAd, which returns at once while the flag is set.
    isVideoActived = 0;
    _time = 0.f;
    LoadRewardVideoAd();
    // Raised last, so that listeners read the final status.
    OnRewardedVideoAdClosed.Invoke();
}

bool LocalAdManager::RewardVideoReady() { return instance && Ads().IsRewardedVideoReady(); }

void LocalAdManager::ResetStatics() {
    instance.reset();
    banner1 = {};
    bannerAdHideInProgress = false;
    _adsTime = 0.f;
    OnInterstitialAdClosed.Clear();
    OnRewardedVideoAdClosed.Clear();
}
