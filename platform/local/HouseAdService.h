#pragma once
// The advertising service of a desktop build: house ads drawn by the game's own renderer, with no
// network. A banner strip that lets every press through to the game, a full-screen interstitial
// with a close button, and a rewarded clip (a few seconds of the game driving itself, with a
// countdown) that reports the reward only when it ran to its end. Loads take time on the game's
// frame clock, so a recorded run repeats exactly.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/AdService.h"

class Button;
class GameObject;
class Image;
class Text;
class Transform;

class HouseAdService : public AdService, public EngineSystem {
public:
    struct Settings {
        float interstitialLoadSeconds = 2.f;
        float rewardedLoadSeconds = 3.f;
        float clipSeconds = 5.f;
        float bannerTurnSeconds = 8.f;  // the banner shows its next message this often
        bool failLoads = false;         // an empty ad stock: every load fails
    };
    // What has been shown, for tests and the headless summary.
    struct Counts {
        int bannersMade = 0;
        int interstitialsShown = 0;
        int interstitialsClosed = 0;
        int clipsShown = 0;
        int clipsWatched = 0;  // ran to their end
        int clipsClosedEarly = 0;
    };

    HouseAdService();
    explicit HouseAdService(Settings settings);
    ~HouseAdService() override;
    HouseAdService(const HouseAdService&) = delete;
    HouseAdService& operator=(const HouseAdService&) = delete;

    bool IsInitialized() const override { return initialized_; }
    void Initialize() override { initialized_ = true; }
    void SetTestDevices(const std::vector<std::string>& ids) override { testDevices_ = ids; }

    BannerHandle CreateBanner(BannerAnchor anchor) override;
    void ShowBanner(int id) override;
    void HideBanner(int id) override;
    void DestroyBanner(int id) override;

    bool IsInterstitialReady() const override { return interstitial_.ready; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;

    bool IsRewardedVideoReady() const override { return rewarded_.ready; }
    void LoadRewardedVideo() override;
    void ShowRewardedVideo() override;

    // Pressing the overlays' close buttons does this.
    void CloseInterstitial();
    void CloseClip();

    const Counts& counts() const { return counts_; }
    bool InterstitialOnScreen() const;
    bool ClipOnScreen() const;
    // The banner that is made and not hidden, if any.
    bool BannerOnScreen() const;
    const std::vector<std::string>& testDevices() const { return testDevices_; }

    void AfterUpdate() override;
    void OnWorldReset() override;

private:
    struct Stock {
        bool ready = false;
        bool loading = false;
        float wait = 0.f;
    };
    struct Banner {
        BannerAnchor anchor = BannerAnchor::LowerCenter;
        Ref<GameObject> root;
        Ref<Text> message;
        bool visible = true;
    };
    struct Clip {
        Ref<GameObject> root;
        Ref<Text> countdown;
        Ref<GameObject> done;  // the reward line and the big close button, shown at the end
        Ref<Transform> car;
        Ref<Text> score;
        Ref<Text> praise;
        std::vector<Ref<Image>> skids;
        float elapsed = 0.f;
        float skidClock = 0.f;
        int nextSkid = 0;
        int corners = 0;
        int shownLeft = -1;  // the seconds the countdown shows
        bool finished = false;
    };

    void Load(Stock& stock, float seconds);
    void Advance(Stock& stock, bool interstitial, float dt);
    void TurnBanners(float dt);
    void BuildInterstitial();
    void BuildClip();
    void PlayClip(float dt);

    Settings settings_;
    Counts counts_;
    bool initialized_ = false;
    std::vector<std::string> testDevices_;
    int nextBannerId_ = 1;
    std::map<int, Banner> banners_;
    float bannerClock_ = 0.f;
    int bannerMessage_ = 0;
    Stock interstitial_, rewarded_;
    Ref<GameObject> interstitialRoot_;
    int creative_ = 0;
    Clip clip_;
};
