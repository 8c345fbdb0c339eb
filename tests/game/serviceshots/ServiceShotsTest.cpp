// The services' screens drawn by the real renderer over the shipped scenes, at the game's
// default 540x960. Set CL_UI_SHOTS_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/RenderGather.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/game/services/ServiceWorld.h"
#include "tests/support/LocalHttpServer.h"

using namespace servicetest;

namespace {

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Brightness at a point from the bottom-left, as the interface places things.
    int At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, width - 1);
        const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<std::size_t>(py) * width + px) * 4];
        return p[0] + p[1] + p[2];
    }
    // Pixels in a rect that differ clearly from its corner's colour: something is written there.
    int Ink(const RectF& r) const {
        const int base = At(r.x + 3.f, r.y + 3.f);
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 2.f)
            for (float x = r.x; x < r.x + r.width; x += 2.f) n += std::abs(At(x, y) - base) > 150 ? 1 : 0;
        return n;
    }
};

Vector2 MeasureWithFont(std::string_view text, float size, bool bold, float lineSpacing) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return {MeasureText(text, size, bold), size * lineSpacing * 1.15f * static_cast<float>(lines)};
}

RectF RectOf(std::string_view button) {
    Button* b = ServiceWorld::Find(button);
    return b ? RectTransform::Of(b->gameObject())->screenRect() : RectF{};
}

class ServiceShots : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.hidden = true;
        o.vsync = false;
        o.highDpi = false;
        if (!window_.Create(o)) GTEST_SKIP() << "no GL context here: " << window_.LastError();
        renderer_ = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer_->Init()) << renderer_->LastError();
        Text::measure = &MeasureWithFont;
    }
    void TearDown() override {
        World::Get().Reset();
        Text::measure = &Text::EstimateSize;
        renderer_.reset();
        window_.Destroy();
    }
    void Start(ServiceWorld& w) {
        Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight());
        w.Load("MainScreen");
    }
    Picture Draw(ServiceWorld& w, const char* shotName) {
        w.Frames(1);
        RenderFrame frame;
        Canvas::BuildDrawList(frame);  // first: the models it shows stay out of the world
        RenderGather::Gather(frame, Screen::width, Screen::height);
        renderer_->Render(frame);
        Picture p;
        p.rgba = renderer_->ReadPixels(p.width, p.height);
        if (const char* dir = std::getenv("CL_UI_SHOTS_DIR")) {
            EXPECT_TRUE(WritePng(std::string(dir) + "/" + shotName + ".png", p.rgba, p.width, p.height));
        }
        return p;
    }

    SdlWindow window_;
    std::unique_ptr<GlRenderer> renderer_;
};

bool OfferUp() {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    return d && d->WatchVideoAlertMain && d->WatchVideoAlertMain->activeSelf();
}

}  // namespace

TEST_F(ServiceShots, BannerInARunAndAnInterstitialOverThePause) {
    ServiceWorld w;
    Start(w);
    w.Seconds(11.f);
    w.Tap("PlayButton");
    w.Seconds(1.f);
    const Picture run = Draw(w, "service_run_banner");
    // The strip along the bottom: dark, with its message written on it.
    EXPECT_LT(run.At(Screen::width * 0.5f, 4.f), 200);
    EXPECT_GT(run.Ink({80.f, 8.f, Screen::width - 100.f, 50.f}), 40) << "the banner's message";

    w.Tap("PauseButton");
    ASSERT_TRUE(w.ads->InterstitialOnScreen());
    const Picture ad = Draw(w, "service_interstitial");
    EXPECT_GT(ad.Ink(RectOf("AdCloseButton")), 30) << "the close button is marked";
    EXPECT_LT(ad.At(20.f, Screen::height * 0.3f), 150) << "the ad covers the run";
    w.Tap("AdCloseButton");
    EXPECT_FALSE(w.ads->InterstitialOnScreen());
}

TEST_F(ServiceShots, RewardedClipWithItsCountdown) {
    ServiceWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 50);
    Start(w);
    w.Seconds(4.f);
    w.Tap("PlayButton");
    ASSERT_TRUE(w.Until(OfferUp, 1200));
    Draw(w, "service_continue_offer");
    w.Tap("WATCHVIDEOButton");
    w.Seconds(2.2f);
    const Picture clip = Draw(w, "service_rewarded_clip");
    EXPECT_GT(clip.Ink(RectOf("ClipCloseButton")), 30);
    GameObject* countdown = GameObject::Find("RewardCountdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 3 s");
    EXPECT_GT(clip.Ink(RectTransform::Of(countdown)->screenRect()), 40) << "the countdown is written";
    ASSERT_TRUE(w.Until([] { return ServiceWorld::Find("ClipDoneButton") != nullptr; }, 240));
    const Picture done = Draw(w, "service_rewarded_done");
    EXPECT_GT(done.Ink(RectOf("ClipDoneButton")), 30);
}

TEST_F(ServiceShots, PurchaseDialogAndLeaderboardPanel) {
    LocalHttpServer server;
    ServiceWorld w(server.Url());
    for (auto [score, date] :
         {std::pair{128, "2026-12-21"}, {97, "2026-12-19"}, {64, "2026-12-12"}, {23, "2026-12-02"}})
        ScoreTable::Add({ServiceSettings::kLeaderboardId, "Tester", score, date});
    Start(w);
    w.Seconds(0.5f);
    Draw(w, "service_main_screen");
    w.Tap("RemoveAdsButton");
    ASSERT_TRUE(w.Until([&] { return w.store->DialogOnScreen(); }, 180));
    const Picture dialog = Draw(w, "service_purchase_dialog");
    EXPECT_GT(dialog.Ink(RectOf("StoreBuyButton")), 30);
    EXPECT_GT(dialog.Ink(RectOf("StoreCancelButton")), 30);
    w.Tap("StoreCancelButton");

    w.Tap("LeaderboardButton");
    ASSERT_TRUE(w.board->BoardOnScreen());
    const Picture board = Draw(w, "service_leaderboard");
    EXPECT_GT(board.Ink(RectOf("BoardCloseButton")), 30);
    const RectF rows{40.f, Screen::height * 0.45f, Screen::width - 80.f, Screen::height * 0.25f};
    EXPECT_GT(board.Ink(rows), 300) << "scores and dates are written";
}
