/*
 * Makes banners, full-screen ads and a rewarded clip out of plain interface panels and labels, in
 * place of an ad network. Loading only starts a countdown; AfterUpdate runs it down, marks the
 * stock ready and tells the listeners. Showing needs ready stock and builds a canvas, and closing
 * destroys it, uses up the stock and reports the close, so the next showing needs a new load. The
 * interstitial and the clip keep each other off the screen. AfterUpdate also turns the banner
 * messages and plays the clip, which gives its reward when its time is up.
 */
#include "platform/local/HouseAdService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "platform/local/OverlayKit.h"

namespace {

constexpr int kBannerOrder = 40;  // over the run display, under every window of the services
constexpr int kFullScreenOrder = 90;
constexpr float kPi = 3.14159265f;

// All banners show the same message from this list. One longer than the 64 characters reserved in
// CreateBanner could allocate during a run, so raise that number along with it.
const char* const kBannerMessages[] = {
    "CORNERLINE  -  hold to drift, release to turn",
    "Three perfect drifts in a row raise the speed",
    "Go ad-free: REMOVE ADS on the main screen",
};

// Gives the anchor as fractions of the screen, {0, 0} being the lower left. The return after the
// switch takes values outside the enum to the lower centre.
Vector2 AnchorPoint(BannerAnchor a) {
    switch (a) {
        case BannerAnchor::LowerCenter:
            return {0.5f, 0.f};
        case BannerAnchor::LowerLeft:
            return {0.f, 0.f};
        case BannerAnchor::LowerRight:
            return {1.f, 0.f};
        case BannerAnchor::UpperCenter:
            return {0.5f, 1.f};
        case BannerAnchor::UpperLeft:
            return {0.f, 1.f};
        case BannerAnchor::UpperRight:
            return {1.f, 1.f};
    }
    return {0.5f, 0.f};
}

bool Centred(BannerAnchor a) { return a == BannerAnchor::LowerCenter || a == BannerAnchor::UpperCenter; }

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

RectTransform* RectOf(Transform* t) { return t ? RectTransform::Of(t->gameObject()) : nullptr; }

// An L of road with the green perfect-drift lane after the bend and a car in mid-drift.
void DrawCorner(Transform* parent) {
    const Color road = Color::Bytes(74, 78, 92);
    overlay::Panel("ArtGround", parent, Color::Bytes(44, 120, 76), {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 640.f});
    overlay::Panel("ArtRoadUp", parent, road, {0.5f, 0.5f}, {-170.f, -90.f}, {170.f, 460.f});
    overlay::Panel("ArtRoadAcross", parent, road, {0.5f, 0.5f}, {120.f, 140.f}, {580.f, 170.f});
    overlay::Panel("ArtLane", parent, Color::Bytes(80, 235, 120), {0.5f, 0.5f}, {140.f, 140.f}, {240.f, 26.f});
    Image* car =
        overlay::Panel("ArtCar", parent, Color::Bytes(235, 64, 64), {0.5f, 0.5f}, {-150.f, 120.f}, {76.f, 130.f});
    // Angles grow counter-clockwise, so -50 leans the nose to the right, into the bend. The cabin
    // is a child of the car and turns with it.
    car->transform()->SetLocalEulerAngles({0.f, 0.f, -50.f});
    overlay::Panel("ArtCabin", car->transform(), Color::Bytes(30, 36, 60), {0.5f, 0.5f}, {0.f, 18.f}, {56.f, 30.f});
}

// The rewarded clip's loop: a square of road with rounded corners, driven clockwise.
struct Loop {
    static constexpr float half = 290.f;  // half the side, along the road's centre line
    static constexpr float radius = 80.f;
    // The side less a corner radius at each end: 2 × (290 - 80) = 420. With an arc of about 126,
    // an edge is about 546 and the lap about 2183.
    static constexpr float straight = 2.f * (half - radius);
    static constexpr float arc = 0.5f * kPi * radius;
    static constexpr float edge = straight + arc;
    static constexpr float lap = 4.f * edge;

    struct Pose {
        Vector2 position;
        float heading;  // degrees, 90 = up
        float drift;    // 0..1 through a corner, else 0
    };

    // Turns a distance along the road into a place and a direction. It finds the edge the distance
    // falls on, walks the corners up to that edge, and then goes along the straight or round the
    // arc. Negative distances count as 0 and long ones wrap round the lap.
    static Pose At(float s) {
        s = std::fmod(std::max(s, 0.f), lap);
        // Rounding just below a full lap could give 4, so the index is held to the four edges.
        const int k = std::min(3, static_cast<int>(s / edge));
        const float u = s - static_cast<float>(k) * edge;
        // The first edge starts above the lower left corner, at {-290, -210}, heading up.
        Vector2 start(-half, -half + radius);
        float heading = 90.f;
        for (int i = 0; i < k; ++i) {
            const float h = glm::radians(heading);
            const Vector2 end = start + straight * Vector2(std::cos(h), std::sin(h));
            // The centre of the turn lies one radius to the right of the heading. For the first
            // corner, the straight ends at {-290, 210} and the centre is {-210, 210}; the next
            // edge then starts at {-210, 290}, heading right.
            const Vector2 centre = end + radius * Vector2(std::sin(h), -std::cos(h));
            heading -= 90.f;
            const float h2 = glm::radians(heading);
            start = centre + radius * Vector2(-std::sin(h2), std::cos(h2));
        }
        const float h = glm::radians(heading);
        const Vector2 dir(std::cos(h), std::sin(h));
        // Drift is exactly 0 on a straight, and PlayClip compares against that.
        if (u <= straight) return {start + u * dir, heading, 0.f};
        const Vector2 centre = start + straight * dir + radius * Vector2(std::sin(h), -std::cos(h));
        // Halfway round the first corner t is 0.5, so the heading is 45 and the car is at about
        // {-267, 267}.
        const float t = (u - straight) / arc;
        const float turned = heading - 90.f * t;
        const float tr = glm::radians(turned);
        return {centre + radius * Vector2(-std::sin(tr), std::cos(tr)), turned, t};
    }
};

}  // namespace

HouseAdService::HouseAdService() : HouseAdService(Settings{}) {}

// The registration holds a bare pointer to this object, so the destructor has to take it back.
HouseAdService::HouseAdService(Settings settings) : settings_(settings) { World::RegisterSystem(this); }

HouseAdService::~HouseAdService() {
    // Nothing on screen may call back into a service that is gone.
    for (auto& [id, b] : banners_)
        if (GameObject* go = b.root.get()) Object::Destroy(go);
    if (GameObject* go = interstitialRoot_.get()) Object::Destroy(go);
    if (GameObject* go = clip_.root.get()) Object::Destroy(go);
    World::UnregisterSystem(this);
    // Another service may have been installed since, and that one must stay.
    if (&AdService::Get() == this) AdService::Install(nullptr);
}

void HouseAdService::OnWorldReset() {
    // Everything on screen went with the world.
    banners_.clear();
    interstitialRoot_.reset();
    clip_ = Clip{};
}

// ---------------------------------------------------------------------------------------------
// Banner

BannerHandle HouseAdService::CreateBanner(BannerAnchor anchor) {
    // Ids are not handed out again after DestroyBanner, so an old handle cannot reach a newer
    // banner.
    const int id = nextBannerId_++;
    Canvas* canvas = overlay::MakeCanvas("HouseAdBanner", kBannerOrder, false);
    const Vector2 at = AnchorPoint(anchor);
    // A centred strip is 1080 wide, one in a corner 720.
    const float width = Centred(anchor) ? 1080.f : 720.f;
    Image* strip = overlay::Panel("BannerStrip", canvas->transform(), Color::Bytes(22, 28, 52, 240), at, {0.f, 0.f},
                                  {width, 130.f});
    // The strip and its decorations let presses through, so a banner does not block the controls
    // beneath it.
    strip->raycastTarget = false;
    // The gold line goes on the side facing the middle of the screen: the bottom of an upper
    // banner, the top of a lower one.
    Image* edge = overlay::Panel("BannerEdge", strip->transform(), overlay::kGold, {0.5f, at.y > 0.5f ? 0.f : 1.f},
                                 {0.f, 0.f}, {width, 6.f});
    edge->raycastTarget = false;
    Image* badge =
        overlay::Panel("BannerBadge", strip->transform(), overlay::kGold, {0.f, 0.5f}, {24.f, 0.f}, {92.f, 64.f});
    badge->raycastTarget = false;
    overlay::Label("BannerBadgeText", badge->transform(), "AD", 40, {0.5f, 0.5f}, {0.f, 0.f}, {92.f, 64.f},
                   TextAnchor::MiddleCenter, Color::Bytes(22, 28, 52));
    // The message starts 140 in, past the badge, and stops 30 short of the right end, so 910 wide
    // on a centred strip. It opens with the message the other banners are showing.
    Text* message = overlay::Label("BannerMessage", strip->transform(), kBannerMessages[bannerMessage_], 44,
                                   {0.f, 0.5f}, {140.f, 0.f}, {width - 170.f, 110.f}, TextAnchor::MiddleLeft);
    // Room for the longest message, so turning messages during a run never allocates.
    message->text.reserve(64);
    Banner b;
    b.anchor = anchor;
    b.root = canvas->gameObject();
    b.message = message;
    banners_[id] = b;
    ++counts_.bannersMade;
    return {id, anchor};
}

// An unknown or destroyed id is ignored, here and in HideBanner and DestroyBanner.
void HouseAdService::ShowBanner(int id) {
    if (auto it = banners_.find(id); it != banners_.end()) {
        it->second.visible = true;
        SetActive(it->second.root, true);
    }
}

void HouseAdService::HideBanner(int id) {
    if (auto it = banners_.find(id); it != banners_.end()) {
        it->second.visible = false;
        SetActive(it->second.root, false);
    }
}

void HouseAdService::DestroyBanner(int id) {
    const auto it = banners_.find(id);
    if (it == banners_.end()) return;
    // The object may already be gone, but the entry is erased either way.
    if (GameObject* go = it->second.root.get()) Object::Destroy(go);
    banners_.erase(it);
}

bool HouseAdService::BannerOnScreen() const {
    return std::any_of(banners_.begin(), banners_.end(), [](const auto& entry) {
        const GameObject* go = entry.second.root.get();
        // Asks the object itself, so a banner under an inactive parent or about to be destroyed
        // does not count.
        return go && go->activeInHierarchy() && !go->IsDestroyPending();
    });
}

void HouseAdService::TurnBanners(float dt) {
    bannerClock_ += dt;
    if (bannerClock_ < settings_.bannerTurnSeconds) return;
    // Starts again from 0 without carrying the excess over, so a long frame turns one message and
    // does not race through several.
    bannerClock_ = 0.f;
    bannerMessage_ = (bannerMessage_ + 1) % static_cast<int>(std::size(kBannerMessages));
    for (auto& [id, b] : banners_)
        if (b.message) b.message->text = kBannerMessages[bannerMessage_];
}

// ---------------------------------------------------------------------------------------------
// The ad stock

void HouseAdService::Load(Stock& stock, float seconds) {
    // Asking again while loading does not restart the wait, and asking with an ad ready changes
    // nothing. Ready stays set while the ad is on screen, so a new load only takes effect after
    // the close.
    if (stock.ready || stock.loading) return;
    stock.loading = true;
    // Even a wait of 0 ends in the next AfterUpdate, so listeners are not called from inside the
    // load request.
    stock.wait = seconds;
}

void HouseAdService::LoadInterstitial() { Load(interstitial_, settings_.interstitialLoadSeconds); }
void HouseAdService::LoadRewardedVideo() { Load(rewarded_, settings_.rewardedLoadSeconds); }

void HouseAdService::Advance(Stock& stock, bool interstitial, float dt) {
    if (!stock.loading) return;
    stock.wait -= dt;
    if (stock.wait > 0.f) return;
    // The flags are settled before the listeners run, here and for ready below, so a listener may
    // load again or show the ad right away.
    stock.loading = false;
    if (settings_.failLoads) {
        if (interstitial)
            OnInterstitialFailedToLoad.Invoke();
        else
            OnRewardedVideoFailedToLoad.Invoke(3);  // "no fill"
        // Nothing tries again by itself; the stock stays empty until the next load request.
        return;
    }
    stock.ready = true;
    if (interstitial)
        OnInterstitialLoaded.Invoke();
    else
        OnRewardedVideoLoaded.Invoke();
}

// The frame's own step: the same in a recording and its replay.
void HouseAdService::AfterUpdate() {
    // Unscaled time keeps loads, banners and the clip going while the game's own time is slowed or
    // stopped.
    const float dt = Time::unscaledDeltaTime;
    Advance(interstitial_, true, dt);
    Advance(rewarded_, false, dt);
    TurnBanners(dt);
    // Comes after the stock, so a clip shown by a loaded listener takes its first step in the same
    // frame.
    if (ClipOnScreen()) PlayClip(dt);
}

// ---------------------------------------------------------------------------------------------
// Interstitial

bool HouseAdService::InterstitialOnScreen() const { return static_cast<bool>(interstitialRoot_); }

void HouseAdService::ShowInterstitial() {
    // A refused showing is silent: no event and no count. The stock is kept, so the caller can try
    // again later.
    if (!interstitial_.ready || InterstitialOnScreen() || ClipOnScreen()) return;
    BuildInterstitial();
    ++counts_.interstitialsShown;
}

void HouseAdService::BuildInterstitial() {
    Canvas* canvas = overlay::MakeCanvas("HouseAdInterstitial", kFullScreenOrder, true);
    Transform* root = canvas->transform();
    // The backdrop takes every press, so nothing of the game reacts under the ad.
    overlay::Stretched("InterstitialBackdrop", root)->AddComponent<Image>()->color = Color::Bytes(14, 20, 44);
    overlay::Label("AdvertisementTag", root, "Advertisement", 40, {0.f, 1.f}, {40.f, -60.f}, {420.f, 70.f},
                   TextAnchor::MiddleLeft, overlay::kDim);
    GameObject* art = overlay::Node("InterstitialArt", root, {0.5f, 0.5f}, {0.f, 120.f}, {760.f, 640.f});
    // Turns about between the two pictures: an even count draws the road corner, an odd one the
    // ad-free offer.
    const bool adFree = creative_++ % 2 == 1;
    if (adFree) {
        overlay::Panel("ArtGround", art->transform(), Color::Bytes(34, 44, 86), {0.5f, 0.5f}, {0.f, 0.f},
                       {760.f, 640.f});
        Image* badge =
            overlay::Panel("ArtBadge", art->transform(), overlay::kGold, {0.5f, 0.5f}, {0.f, 0.f}, {360.f, 240.f});
        overlay::Label("ArtBadgeText", badge->transform(), "AD", 170, {0.5f, 0.5f}, {0.f, 0.f}, {360.f, 240.f},
                       TextAnchor::MiddleCenter, Color::Bytes(22, 28, 52));
        Image* cross = overlay::Panel("ArtCross", art->transform(), Color::Bytes(230, 60, 60), {0.5f, 0.5f}, {0.f, 0.f},
                                      {520.f, 40.f});
        // One slanted bar, wider than the badge, strikes it out.
        cross->transform()->SetLocalEulerAngles({0.f, 0.f, 28.f});
    } else {
        DrawCorner(art->transform());
    }
    overlay::Label("InterstitialTitle", root, adFree ? "GO AD-FREE" : "CORNERLINE", 130, {0.5f, 0.5f}, {0.f, 620.f},
                   {1000.f, 180.f}, TextAnchor::MiddleCenter, overlay::kGold);
    overlay::Label("InterstitialBody", root,
                   adFree ? "One purchase removes the banner\nand the ads between runs.\nRestore it any time."
                          : "Hold to drift. Release to turn.\nLand in the green lane\nfor a perfect drift.",
                   58, {0.5f, 0.5f}, {0.f, -420.f}, {980.f, 300.f});
    overlay::Label("InterstitialFooter", root, "A house ad: nothing leaves this computer.", 36, {0.5f, 0.f},
                   {0.f, 60.f}, {980.f, 60.f}, TextAnchor::MiddleCenter, overlay::kDim);
    overlay::PushButton(
        "AdCloseButton", root, "X", {1.f, 1.f}, {-30.f, -30.f}, {150.f, 150.f}, overlay::kMuted,
        [this] { CloseInterstitial(); }, 80);
    // From here on the ad counts as on screen, which blocks a second one and the clip until it is
    // closed.
    interstitialRoot_ = canvas->gameObject();
}

void HouseAdService::CloseInterstitial() {
    GameObject* go = interstitialRoot_.get();
    // A second press on the close button finds no root and ends here, so one showing gives one
    // count and one event.
    if (!go) return;
    Object::Destroy(go);
    interstitialRoot_.reset();
    // Root and stock are cleared before the event, so a listener can load the next ad or show the
    // clip at once.
    interstitial_.ready = false;
    ++counts_.interstitialsClosed;
    OnInterstitialClosed.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Rewarded clip

bool HouseAdService::ClipOnScreen() const { return static_cast<bool>(clip_.root); }

void HouseAdService::ShowRewardedVideo() {
    if (!rewarded_.ready || ClipOnScreen() || InterstitialOnScreen()) return;
    // Built before the events, so listeners already find the clip on screen. Opened comes before
    // started.
    BuildClip();
    ++counts_.clipsShown;
    OnRewardedVideoOpened.Invoke();
    OnRewardedVideoStarted.Invoke();
}

void HouseAdService::BuildClip() {
    // Clears the time, corners and skid marks of the clip before, so each showing starts from the
    // beginning.
    clip_ = Clip{};
    Canvas* canvas = overlay::MakeCanvas("HouseAdClip", kFullScreenOrder, true);
    Transform* root = canvas->transform();
    overlay::Stretched("ClipBackdrop", root)->AddComponent<Image>()->color = Color::Bytes(10, 14, 30);
    overlay::Label("AdvertisementTag", root, "Advertisement", 40, {0.f, 1.f}, {40.f, -60.f}, {420.f, 70.f},
                   TextAnchor::MiddleLeft, overlay::kDim);
    clip_.countdown = overlay::Label("RewardCountdown", root, "", 60, {0.5f, 1.f}, {0.f, -190.f}, {900.f, 90.f},
                                     TextAnchor::MiddleCenter, overlay::kGold);
    overlay::PushButton(
        "ClipCloseButton", root, "X", {1.f, 1.f}, {-30.f, -30.f}, {150.f, 150.f}, overlay::kMuted,
        [this] { CloseClip(); }, 80);

    // The attract loop: grass, a square of road, the green lanes after each corner, a drifting car.
    GameObject* stage = overlay::Node("ClipStage", root, {0.5f, 0.5f}, {0.f, 60.f}, {860.f, 860.f});
    Transform* s = stage->transform();
    overlay::Panel("ClipGrass", s, Color::Bytes(44, 120, 76), {0.5f, 0.5f}, {0.f, 0.f}, {860.f, 860.f});
    const Color road = Color::Bytes(74, 78, 92);
    // h places each road's centre line where Loop drives the car. A road is 2 × 290 + 120 = 700
    // long, so neighbours overlap and fill the corners, and the infield covers the 460 left
    // inside.
    const float h = Loop::half, w = 120.f;
    overlay::Panel("ClipRoadTop", s, road, {0.5f, 0.5f}, {0.f, h}, {2.f * h + w, w});
    overlay::Panel("ClipRoadBottom", s, road, {0.5f, 0.5f}, {0.f, -h}, {2.f * h + w, w});
    overlay::Panel("ClipRoadLeft", s, road, {0.5f, 0.5f}, {-h, 0.f}, {w, 2.f * h + w});
    overlay::Panel("ClipRoadRight", s, road, {0.5f, 0.5f}, {h, 0.f}, {w, 2.f * h + w});
    overlay::Panel("ClipInfield", s, Color::Bytes(52, 136, 86), {0.5f, 0.5f}, {0.f, 0.f}, {2.f * h - w, 2.f * h - w});
    const Color lane = Color::Bytes(80, 235, 120);
    // The straight after a corner begins at -210, and this lane runs from -185 to -15, just past
    // the bend. The other three are the same turned by 90 degrees.
    overlay::Panel("ClipLaneTop", s, lane, {0.5f, 0.5f}, {-h + 190.f, h}, {170.f, 22.f});
    overlay::Panel("ClipLaneRight", s, lane, {0.5f, 0.5f}, {h, h - 190.f}, {22.f, 170.f});
    overlay::Panel("ClipLaneBottom", s, lane, {0.5f, 0.5f}, {h - 190.f, -h}, {170.f, 22.f});
    overlay::Panel("ClipLaneLeft", s, lane, {0.5f, 0.5f}, {-h, -h + 190.f}, {22.f, 170.f});
    // The marks are made once, invisible, and then used in turn. One fades from 0.8 at 0.5 a
    // second, so in 1.6 s, and they are laid at least 0.04 s apart: 40 are enough before the first
    // is needed again.
    for (int i = 0; i < 40; ++i) {
        Image* dot = overlay::Panel("ClipSkid", s, Color::Bytes(20, 22, 30, 0), {0.5f, 0.5f}, {0.f, 0.f}, {20.f, 20.f});
        clip_.skids.push_back(dot);
    }
    Image* car = overlay::Panel("ClipCar", s, Color::Bytes(235, 64, 64), {0.5f, 0.5f}, {0.f, 0.f}, {70.f, 120.f});
    overlay::Panel("ClipCabin", car->transform(), Color::Bytes(30, 36, 60), {0.5f, 0.5f}, {0.f, 16.f}, {52.f, 28.f});
    clip_.car = car->transform();
    clip_.praise = overlay::Label("ClipPraise", s, "", 90, {0.5f, 0.5f}, {0.f, 40.f}, {500.f, 130.f},
                                  TextAnchor::MiddleCenter, Color::Bytes(251, 255, 0));
    clip_.score = overlay::Label("ClipScore", s, "PERFECT DRIFTS 0", 48, {0.5f, 0.5f}, {0.f, -60.f}, {500.f, 80.f});

    overlay::Label("ClipCaption", root, "CORNERLINE  -  drift through every corner", 48, {0.5f, 0.f}, {0.f, 330.f},
                   {1000.f, 80.f});
    GameObject* done = overlay::Node("ClipDone", root, {0.5f, 0.f}, {0.f, 60.f}, {1000.f, 240.f});
    overlay::PushButton(
        "ClipDoneButton", done->transform(), "CLOSE", {0.5f, 0.f}, {0.f, 0.f}, {520.f, 150.f}, overlay::kGo,
        [this] { CloseClip(); }, 64);
    overlay::Label("ClipRewardText", done->transform(), "Reward earned: keep driving!", 48, {0.5f, 1.f}, {0.f, 0.f},
                   {1000.f, 80.f}, TextAnchor::MiddleCenter, Color::Bytes(140, 255, 160));
    // Stays hidden until the clip has run its time. Until then the X is the way out, and using it
    // gives up the reward.
    done->SetActive(false);
    clip_.done = done;
    clip_.root = canvas->gameObject();
    // A step of no time puts the car on the road before the clip is first drawn.
    PlayClip(0.f);
}

void HouseAdService::PlayClip(float dt) {
    Clip& c = clip_;
    c.elapsed += dt;
    const float lapSeconds = 3.2f;
    // The distance is not wrapped, because the corner count below needs the total; Loop::At does
    // the wrapping. A lap of 3.2 s makes each edge take 0.8 s.
    const float travelled = Loop::lap * c.elapsed / lapSeconds;
    const Loop::Pose pose = Loop::At(travelled);
    if (RectTransform* rt = RectOf(c.car.get())) {
        rt->SetAnchoredPosition(pose.position);
        // The nose swings past the turn and back, as a drift does.
        const float swing = 32.f * std::sin(kPi * pose.drift);
        // The car is drawn nose up, so heading 90 means no rotation. In the middle of the first
        // corner it is 45 - 32 - 90 = -77.
        c.car->SetLocalEulerAngles({0.f, 0.f, pose.heading - swing - 90.f});
    }
    // A corner is done each time the car starts a new edge of the loop.
    const int corners = static_cast<int>(travelled / Loop::edge);
    if (corners > c.corners) {
        c.corners = corners;
        if (c.score) c.score->text = "PERFECT DRIFTS " + std::to_string(corners);
        if (c.praise) c.praise->text = "PERFECT!";
    }
    // The praise lasts for 189 units of the next straight, about 0.28 s, which is close to the end
    // of the green lane.
    if (c.praise && pose.drift == 0.f && std::fmod(travelled, Loop::edge) > 0.45f * Loop::straight)
        c.praise->text.clear();
    // Skid marks behind the car through the corners, fading.
    c.skidClock += dt;
    // Fading comes before the new mark is laid, so that one starts at its full 0.8.
    for (Ref<Image>& dot : c.skids)
        if (dot && dot->color.a > 0.f) dot->color.a = std::max(0.f, dot->color.a - dt * 0.5f);
    // The clock also runs along the straights, so the first mark of a corner is laid at once.
    if (pose.drift > 0.f && c.skidClock >= 0.04f && !c.skids.empty()) {
        c.skidClock = 0.f;
        // Takes the marks in a circle, so the oldest is moved to the new place.
        Ref<Image>& dot = c.skids[static_cast<std::size_t>(c.nextSkid++) % c.skids.size()];
        if (RectTransform* rt = dot ? RectOf(dot->transform()) : nullptr) {
            const float hr = glm::radians(pose.heading);
            // Laid 40 behind the car along its path, not along the swung nose, so the marks follow
            // the road.
            rt->SetAnchoredPosition(pose.position - 40.f * Vector2(std::cos(hr), std::sin(hr)));
            dot->color.a = 0.8f;
        }
    }

    if (!c.finished && c.elapsed >= settings_.clipSeconds) {
        // Set first, so the reward is given once however long the clip stays open. The car goes on
        // driving until the player closes it.
        c.finished = true;
        if (c.countdown) c.countdown->text = "Reward earned";
        SetActive(c.done, true);
        ++counts_.clipsWatched;
        // Stays last in this branch: a listener may close the clip, which resets the Clip that c
        // refers to.
        OnRewarded.Invoke("continue", 1.0);
    } else if (!c.finished && c.countdown) {
        // With 2.7 s to go this shows 3. The small amount taken off stops a rounding error such as
        // 3.00001 from showing 4, and the lower bound of 1 keeps 0 off the screen before the
        // reward.
        const int left = std::max(1, static_cast<int>(std::ceil(settings_.clipSeconds - c.elapsed - 1e-4f)));
        // The string is built only when the number changes, not in each frame.
        if (left != c.shownLeft) {
            c.shownLeft = left;
            c.countdown->text = "Reward in " + std::to_string(left) + " s";
        }
    }
}

// Both the X and the CLOSE button end here. The reward has already been given by PlayClip if the
// clip ran to its end, so closing neither gives nor takes it.
void HouseAdService::CloseClip() {
    GameObject* go = clip_.root.get();
    if (!go) return;
    // Has to be read before clip_ is reset below.
    if (!clip_.finished) ++counts_.clipsClosedEarly;
    Object::Destroy(go);
    clip_ = Clip{};
    // A clip closed early is used up too, and another needs a new load. This is done before the
    // event so that a listener can ask for it.
    rewarded_.ready = false;
    OnRewardedVideoClosed.Invoke();
}
