// The two-line ticker: it scrolls by time, not by frames, and its lines follow one another.
#include <gtest/gtest.h>

#include "content/ui/UiKit.h"
#include "game/progression/MovingText.h"
#include "tests/support/GameTestWorld.h"

namespace {

// Pointers into the world that exists when MakeTicker runs, so each test declares its
// GameTestWorld first and makes a new Ticker for each world.
struct Ticker {
    MovingText* moving = nullptr;
    RectTransform* one = nullptr;
    RectTransform* two = nullptr;
};

Ticker MakeTicker() {
    Canvas* canvas = UiKit::MakeCanvas("Canvas");
    GameObject* band = UiKit::Node("Band", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 90});
    // The band stays off while the component is added and its fields are filled, so MovingText
    // first runs with both lines and its speed in place.
    band->SetActive(false);
    Ticker t;
    t.one = UiKit::Label("Line1", band->transform(), "ONE", 40, {0.5f, 0.5f}, {0, 0}, {1000, 90})->rectTransform();
    t.two = UiKit::Label("Line2", band->transform(), "TWO", 40, {0.5f, 0.5f}, {0, 0}, {1000, 90})->rectTransform();
    t.moving = band->AddComponent<MovingText>();
    t.moving->textLine1 = t.one;
    t.moving->textLine2 = t.two;
    t.moving->speed = 150.f;
    band->SetActive(true);
    return t;
}

TEST(MovingText, ScrollsTheSameDistanceAtAnyFrameRate) {
    float x[2] = {0.f, 0.f};
    const float rates[2] = {30.f, 144.f};
    for (int i = 0; i < 2; ++i) {
        GameTestWorld w;
        const Ticker t = MakeTicker();
        w.Step(1, 1.f / rates[i]);  // its start
        // Taken after the first step, so whatever the start does to the lines' positions is not
        // counted as scrolling. The lines move left, hence start minus the later x.
        const float start = t.one->anchoredPosition().x;
        w.StepSeconds(2.f, 1.f / rates[i]);
        x[i] = start - t.one->anchoredPosition().x;
    }
    // The slack is one frame of travel at the slower rate plus 1: 150 / 30 + 1 = 6, so 294 to 306
    // passes.
    EXPECT_NEAR(x[0], 300.f, 150.f / 30.f + 1.f) << "150 units a second for two seconds";
    EXPECT_NEAR(x[0], x[1], 150.f / 30.f + 1.f);
}

TEST(MovingText, TheLinesTakeTurnsAtTheirSpacing) {
    GameTestWorld w;
    const Ticker t = MakeTicker();
    w.Step();
    // Spacing comes to about 1054.7 and left to about -474.6, both scaled from the band's width of
    // 1080.
    const float spacing = 1080.f * 1000.f / 1024.f, left = -1080.f * 450.f / 1024.f;
    EXPECT_NEAR(t.two->anchoredPosition().x - t.one->anchoredPosition().x, spacing, 3.f);
    // Thirty seconds at 150 units is 4500 units, over four spacings, so the lines must change
    // places on the way. Either may then lead, which is why the gap is compared without its sign.
    for (int second = 0; second < 30; ++second) {
        w.StepSeconds(1.f);
        const float a = t.one->anchoredPosition().x, b = t.two->anchoredPosition().x;
        EXPECT_NEAR(std::abs(a - b), spacing, 3.f) << second;
        EXPECT_GE(std::min(a, b), left - 3.f) << second;
        EXPECT_EQ(t.one->anchoredPosition().y, 0.f);
    }
}

}  // namespace
