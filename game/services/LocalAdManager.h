#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AdService.h"

// The ad manager: listens to the service hub's requests and does the work against the advertising
// service: one banner, interstitials at most every dur_btw_ads seconds, rewarded videos whose
// outcome it records in the hub. The first one persists across scene loads; later copies go.
class LocalAdManager : public Component {
public:
    enum class BannerPos {
        LowerCenter = 0,
        LowerLeft = 1,
        LowerRight = 2,
        UpperCenter = 3,
        UpperLeft = 4,
        UpperRight = 5,
        none = 6
    };

    static Ref<LocalAdManager> instance;
    static BannerHandle banner1;  // id 0 while there is none
    static bool bannerAdHideInProgress;
    static float _adsTime;  // seconds since the last interstitial was shown or closed

    BannerPos bannerPos = BannerPos::LowerCenter;
    float dur_btw_ads = 10.f;
    float _time = 0.f;  // seconds since the last refresh of the ad stock
    int INVOKE_REWARD_AD_TIME = 5;
    int isVideoActived = 0;
    // Clears the whole preference store when the manager is created. Never set in a shipped scene:
    // it would wipe the player's progress (purchases survive it, in their own table).
    bool deletePrefs = false;
    std::vector<std::string> testDeviceIds;

    // Raised when an interstitial closes or a request shows none, so a waiting caller can go on.
    static Event<> OnInterstitialAdClosed;
    // Raised when a rewarded video has closed; VessaBridge::rewardVideoStatus holds its outcome.
    static Event<> OnRewardedVideoAdClosed;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CreateBannerAd();
    void DestroyBannerAd();
    void ShowInterstitialAd();
    void LoadRewardVideoAd();
    void ShowRewardVideoAd();
    void HideBanerAd();
    void ShowBanerAd();
    Routine HideBannerAdIfAvailable();

    // Notifications of the advertising service.
    void OnInterstitialLoaded();
    void OnInterstitialFailedToLoad();
    void OnInterstitialClosed();
    void OnRewardedVideoLoaded();
    void OnRewardedVideoFailedToLoad(int code);
    void OnRewardedVideoOpened();
    void OnRewardedVideoStarted();
    void OnRewarded(std::string reward, double amount);
    void OnRewardedVideoClosed();

    // A rewarded video can be shown now (there is a live manager and the service has one ready).
    static bool RewardVideoReady();

    static void ResetStatics();

private:
    void OnSceneLoaded(Scene scene, LoadSceneMode mode);
    void LoadInterstitialIfNone();
    Coroutine hideRoutine_;
};
