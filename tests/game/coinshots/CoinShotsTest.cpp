// The coins' screens drawn by the real renderer over the shipped scenes at 540x960: the shop
// before and after a purchase, the daily reward panel on day 3, and a run's track at decoration
// levels 0 and 4. Set CL_UI_SHOTS_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Calendar.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "tests/game/ShotKit.h"
#include "tests/game/progression/VehicleWorld.h"

namespace {

using shots::Picture;

// Pixels of a screen rect whose colour differs from the other picture's, channel by channel.
int Differing(const Picture& a, const Picture& b, const RectF& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    return n;
}

// Distinct colours in a rect, coarsely: a flat panel has one or two, a drawn model many.
int Colours(const Picture& pic, const RectF& r) {
    std::vector<int> seen;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 2)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 2) {
            const uint8_t* p = pic.At(x, y);
            const int key = (p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    return static_cast<int>(seen.size());
}

RectF RectOf(const Component* c) { return RectTransform::Of(c->gameObject())->screenRect(); }

class CoinShots : public ::testing::Test, public VehicleWorld {
protected:
    void SetUp() override {
        if (!camera_.Open(540, 960)) GTEST_SKIP() << "no GL context here: " << camera_.Why();
        ReturningPlayer(1);
    }
    void TearDown() override {
        camera_.Close();
        Calendar::Reset();
    }

    Picture Draw(const std::string& name) { return camera_.Draw(name); }
    // Two shots side by side in one picture, for the eye.
    static void KeepSideBySide(const std::string& name, const Picture& a, const Picture& b) {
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
        shots::Keep(name, out, w, h);
    }

    shots::Camera camera_;
};

TEST_F(CoinShots, TheShopBeforeAndAfterAPurchase) {
    PlayerPrefs::SetInt("receivedRewardDayNum", 1);
    PlayerPrefs::SetInt("totalCoins", 320);
    OpenMainScreen();
    StepSeconds(8.f);  // the day's message has come and gone
    const Picture screen = Draw("coins_main_screen");
    Tap(ButtonLabelled("shop"));
    StepSeconds(0.2f);
    const Picture before = Draw("coins_shop_before");
    EvnUpgradeHandler* shop = FindObjectOfType<EvnUpgradeHandler>();
    ASSERT_NE(shop, nullptr);
    const RectF track = RectOf(shop->items[0]->parent()->gameObject()->GetComponent<RectTransform>());
    EXPECT_GT(Colours(before, track), 40) << "the track and its trees are drawn in the frame";
    EXPECT_GT(Differing(before, screen, track), track.width * track.height * 0.5f) << "the window covers the screen";

    Tap(ButtonLabelled("upgrade"));
    StepSeconds(1.2f);
    const Picture after = Draw("coins_shop_after");
    EXPECT_EQ(PlayerPrefs::GetInt("currentIndex"), 1);
    EXPECT_EQ(shop->textTotalCoins->text, "220");
    EXPECT_GT(Differing(after, before, track), 500) << "the lamps stand around the corner now";
    const RectF next = RectOf(shop->textNext.get());
    EXPECT_GT(Differing(after, before, next), 100) << "the next level's words changed";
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
    const Picture open = Draw("coins_daily_reward_day3");
    Button* claim = ButtonLabelled("claim");
    ASSERT_NE(claim, nullptr);
    const RectF claimRect = RectOf(claim);
    EXPECT_GT(Colours(open, claimRect), 3) << "CLAIM is written on its button";
    Tap(claim);
    StepSeconds(0.6f);
    Draw("coins_daily_reward_flight");
    StepSeconds(2.f);
    const Picture closed = Draw("coins_daily_reward_closed");
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_GT(Differing(closed, open, claimRect), claimRect.width * claimRect.height * 0.3f) << "the panel is gone";
    EXPECT_EQ(PlayerPrefs::GetInt("totalCoins"), 90);
}

// A run at decoration level 0 and at level 4 on the same seed: the same road, and around the
// corners ahead level 4's lamps, flags, billboards and palms.
TEST_F(CoinShots, ARunsTrackAtDecorationLevelsZeroAndFour) {
    Picture pictures[2];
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
        pictures[i] = Draw("coins_track_level" + std::to_string(levels[i]));
    }
    const RectF world{0.f, 0.f, static_cast<float>(pictures[0].width), pictures[0].height * 0.7f};
    EXPECT_GT(Differing(pictures[1], pictures[0], world), 500) << "level 4 is visibly richer along the track";
    KeepSideBySide("coins_track_levels_0_4", pictures[0], pictures[1]);
}

}  // namespace
