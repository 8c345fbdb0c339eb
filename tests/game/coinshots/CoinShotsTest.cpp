// The coins' screens drawn by the real renderer over the shipped scenes at 540x960: the shop
// before and after a purchase, the daily reward panel on day 3, and a run's track at decoration
// levels 0 and 4. Set CL_UI_SHOTS_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Calendar.h"
#include "engine/render/RenderGather.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "tests/game/progression/VehicleWorld.h"
#include "tests/support/OffscreenWindow.h"

namespace {

struct Shot {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // From the bottom-left, as the interface places things.
    const uint8_t* At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
    // Pixels of a screen rect whose colour differs from the other shot's.
    int Differing(const Shot& o, const RectF& r) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const uint8_t *a = At(x, y), *b = o.At(x, y);
                n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
            }
        return n;
    }
    // Distinct colours in a rect, coarsely: a flat panel has one or two, a drawn model many.
    int Colours(const RectF& r) const {
        std::vector<int> seen;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 2)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 2) {
                const uint8_t* p = At(x, y);
                const int key = (p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16);
                if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
            }
        return static_cast<int>(seen.size());
    }
};

RectF RectOf(const Component* c) { return RectTransform::Of(c->gameObject())->screenRect(); }

class CoinShots : public ::testing::Test, public VehicleWorld {
protected:
    void SetUp() override {
        testsupport::OffscreenWindowOptions o;
        o.width = 540;
        o.height = 960;
        o.highDpi = false;
        if (!testsupport::OpenOffscreenWindow(window_, o))
            GTEST_SKIP() << "no GL context here: " << window_.LastError();
        renderer_ = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer_->Init()) << renderer_->LastError();
        Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight());
        Text::measure = &MeasureTextBlock;
        ReturningPlayer(1);
    }
    void TearDown() override {
        World::Get().Reset();
        Calendar::Reset();
        Text::measure = &Text::EstimateSize;
        renderer_.reset();
        window_.Destroy();
    }

    Shot Draw(const std::string& name) {
        RenderFrame frame;
        Canvas::BuildDrawList(frame);  // first: the models it shows stay out of the world
        RenderGather::Gather(frame, Screen::width, Screen::height);
        renderer_->Render(frame);
        Shot s;
        s.rgba = renderer_->ReadPixels(s.width, s.height);
        if (const char* dir = std::getenv("CL_UI_SHOTS_DIR")) {
            EXPECT_TRUE(WritePng(std::string(dir) + "/" + name + ".png", s.rgba, s.width, s.height));
        }
        return s;
    }
    // Two shots side by side in one picture, for the eye.
    static void KeepSideBySide(const std::string& name, const Shot& a, const Shot& b) {
        const char* dir = std::getenv("CL_UI_SHOTS_DIR");
        if (!dir) return;
        const int gap = 8, w = a.width + gap + b.width, h = std::max(a.height, b.height);
        std::vector<uint8_t> out(static_cast<std::size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y) {
            std::memcpy(&out[(static_cast<std::size_t>(y) * w) * 4],
                        &a.rgba[(static_cast<std::size_t>(y) * a.width) * 4], static_cast<std::size_t>(a.width) * 4);
            std::memcpy(&out[(static_cast<std::size_t>(y) * w + a.width + gap) * 4],
                        &b.rgba[(static_cast<std::size_t>(y) * b.width) * 4], static_cast<std::size_t>(b.width) * 4);
        }
        EXPECT_TRUE(WritePng(std::string(dir) + "/" + name + ".png", out, w, h));
    }

    SdlWindow window_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_F(CoinShots, TheShopBeforeAndAfterAPurchase) {
    PlayerPrefs::SetInt("receivedRewardDayNum", 1);
    PlayerPrefs::SetInt("totalCoins", 320);
    OpenMainScreen();
    StepSeconds(8.f);  // the day's message has come and gone
    const Shot screen = Draw("coins_main_screen");
    Tap(ButtonLabelled("shop"));
    StepSeconds(0.2f);
    const Shot before = Draw("coins_shop_before");
    EvnUpgradeHandler* shop = FindObjectOfType<EvnUpgradeHandler>();
    ASSERT_NE(shop, nullptr);
    const RectF track = RectOf(shop->items[0]->parent()->gameObject()->GetComponent<RectTransform>());
    EXPECT_GT(before.Colours(track), 40) << "the track and its trees are drawn in the frame";
    EXPECT_GT(before.Differing(screen, track), track.width * track.height * 0.5f) << "the window covers the screen";

    Tap(ButtonLabelled("upgrade"));
    StepSeconds(1.2f);
    const Shot after = Draw("coins_shop_after");
    EXPECT_EQ(PlayerPrefs::GetInt("currentIndex"), 1);
    EXPECT_EQ(shop->textTotalCoins->text, "220");
    EXPECT_GT(after.Differing(before, track), 500) << "the lamps stand around the corner now";
    const RectF next = RectOf(shop->textNext.get());
    EXPECT_GT(after.Differing(before, next), 100) << "the next level's words changed";
}

TEST_F(CoinShots, TheDailyRewardPanelOnDayThree) {
    const CalendarDate today{2026, 5, 20};
    Calendar::PinDate(today);
    PlayerPrefs::SetInt("consecutiveDay", 3);
    PlayerPrefs::SetInt("receivedRewardDayNum", 2);
    PlayerPrefs::SetInt("totalCoins", 40);
    PlayerPrefs::SetString("PreviousDateTime", Calendar::FormatDateTime({Calendar::AddDays(today, -2), 10, 0, 0}));
    OpenMainScreen();
    StepSeconds(1.2f);
    OpenMainScreen();
    StepSeconds(0.8f);
    DailyRewardHandler* panel = FindObjectOfType<DailyRewardHandler>();
    ASSERT_TRUE(panel && panel->IsOpen());
    const Shot open = Draw("coins_daily_reward_day3");
    Button* claim = ButtonLabelled("claim");
    ASSERT_NE(claim, nullptr);
    const RectF claimRect = RectOf(claim);
    EXPECT_GT(open.Colours(claimRect), 3) << "CLAIM is written on its button";
    Tap(claim);
    StepSeconds(0.6f);
    Draw("coins_daily_reward_flight");
    StepSeconds(2.f);
    const Shot closed = Draw("coins_daily_reward_closed");
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_GT(closed.Differing(open, claimRect), claimRect.width * claimRect.height * 0.3f) << "the panel is gone";
    EXPECT_EQ(PlayerPrefs::GetInt("totalCoins"), 90);
}

// A run at decoration level 0 and at level 4 on the same seed: the same road, and around the
// corners ahead level 4's lamps, flags, billboards and palms.
TEST_F(CoinShots, ARunsTrackAtDecorationLevelsZeroAndFour) {
    Shot shots[2];
    const int levels[2] = {0, 4};
    for (int i = 0; i < 2; ++i) {
        World::Get().Reset();
        ResetGameStatics();
        PlayerPrefs::ResetForTests();
        SceneManager::ClearBuild();
        RegisterScenes();
        ReturningPlayer(1);
        Random::InitState(7);
        PlayerPrefs::SetInt("currentIndex", levels[i]);
        StartEndless();
        StepSeconds(0.5f);  // on the first straight, the corners ahead in view
        shots[i] = Draw("coins_track_level" + std::to_string(levels[i]));
    }
    const RectF world{0.f, 0.f, static_cast<float>(shots[0].width), shots[0].height * 0.7f};
    EXPECT_GT(shots[1].Differing(shots[0], world), 500) << "level 4 is visibly richer along the track";
    KeepSideBySide("coins_track_levels_0_4", shots[0], shots[1]);
}

}  // namespace
