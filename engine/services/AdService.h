#pragma once
// The advertising service as the game sees it: one banner at a screen anchor, interstitial ads and
// rewarded videos, with readiness queries and load, show, close and reward notifications. The
// platform installs its service; until then the null service answers, which is never ready.
// Every call and notification happens on the game thread.
#include <string>
#include <vector>

#include "engine/core/Event.h"

enum class BannerAnchor { LowerCenter, LowerLeft, LowerRight, UpperCenter, UpperLeft, UpperRight };

// A banner made by the service; id 0 is none.
struct BannerHandle {
    int id = 0;
    BannerAnchor anchor = BannerAnchor::LowerCenter;
    explicit operator bool() const { return id != 0; }
    std::string ToString() const;
};

class AdService {
public:
    virtual ~AdService() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    // Devices that get test ads (identifiers of 32 lowercase hexadecimal characters).
    virtual void SetTestDevices(const std::vector<std::string>& ids) = 0;

    // A banner of the size that suits the screen, shown at once.
    virtual BannerHandle CreateBanner(BannerAnchor anchor) = 0;
    virtual void ShowBanner(int id) = 0;
    virtual void HideBanner(int id) = 0;
    virtual void DestroyBanner(int id) = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoReady() const = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;

    Event<> OnInterstitialLoaded;
    Event<> OnInterstitialFailedToLoad;
    Event<> OnInterstitialClosed;
    Event<> OnRewardedVideoLoaded;
    Event<int> OnRewardedVideoFailedToLoad;  // an error code
    Event<> OnRewardedVideoOpened;
    Event<> OnRewardedVideoStarted;
    Event<std::string, double> OnRewarded;  // the reward's name and amount; only for a video seen to its end
    Event<> OnRewardedVideoClosed;

    // The installed service, or the null one.
    static AdService& Get();
    // Null puts the null service back. The caller keeps the service alive while installed.
    static void Install(AdService* service);
};

// No ads at all: never initialised, nothing is ever ready, banners are never made.
class NullAdService : public AdService {
public:
    bool IsInitialized() const override { return false; }
    void Initialize() override {}
    void SetTestDevices(const std::vector<std::string>&) override {}
    BannerHandle CreateBanner(BannerAnchor) override { return {}; }
    void ShowBanner(int) override {}
    void HideBanner(int) override {}
    void DestroyBanner(int) override {}
    bool IsInterstitialReady() const override { return false; }
    void LoadInterstitial() override {}
    void ShowInterstitial() override {}
    bool IsRewardedVideoReady() const override { return false; }
    void LoadRewardedVideo() override {}
    void ShowRewardedVideo() override {}
};
