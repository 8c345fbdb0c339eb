// Every screen of the shipped run, one at a time as a player meets it and filled with the longest
// values it shows, at a small and a large portrait phone and in landscape: no text leaves its
// rectangle, its panel or the screen, and none covers another text, an icon or a button. Measured
// headless with the DejaVu advances the renderer's font has (a GL twin checks the drawn glyphs).
#include <gtest/gtest.h>

#include "WindowStates.h"
#include "platform/gl/FontCache.h"
#include "platform/gl/TextMeasure.h"
#include "platform/gl/UiGeometry.h"

namespace {

class WindowText : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        Screen::SetSize(GetParam().first, GetParam().second);
        states_.Start(w_);
    }
    ShippedRun w_;
    windowstates::RunScreens states_;
};

TEST_P(WindowText, NoWindowsTextLeavesItsPanel) {
    const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    for (const windowstates::State& s : states_.All()) {
        const std::vector<GameObject*> roots = s.show();
        EXPECT_FALSE(roots.empty()) << s.name;
        const std::vector<std::string> problems = placement::Problems(roots, screen);
        EXPECT_TRUE(problems.empty()) << s.name << ":" << placement::Join(problems);
    }
}

// The same with the font the game draws with: the glyphs as the renderer lays them out (no GL
// needed for that), checked against the same rectangles.
TEST_P(WindowText, TheDrawnGlyphsStayInsideTooWithTheRealFont) {
    if (!FontCache::Shared().Ready(true)) GTEST_SKIP() << "no font installed";
    Text::measure = &MeasureTextBlock;
    const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    std::vector<UiCommand> frame;
    const placement::BlockFn glyphs = [&frame](Text* t) {
        RectTransform* rt = RectTransform::Of(t->gameObject());
        const std::string* lines = t->LayoutFor(rt->size()).lines;
        for (const UiCommand& c : frame) {
            if (c.kind != UiCommand::Kind::Text || c.text != lines) continue;
            UiCommand alone = c;
            alone.outline = alone.shadow = false;
            UiGeometry g;
            g.Build({alone});
            Vector2 lo(1e9f), hi(-1e9f);
            for (const UiVertex& v : g.Vertices()) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            if (g.Vertices().empty()) break;
            return RectF{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        }
        ADD_FAILURE() << "\"" << t->text << "\" is not drawn";
        return RectF{};
    };
    for (const windowstates::State& s : states_.All()) {
        const std::vector<GameObject*> roots = s.show();
        Canvas::BuildDrawList(frame);
        const std::vector<std::string> problems = placement::Problems(roots, screen, glyphs);
        EXPECT_TRUE(problems.empty()) << s.name << ":" << placement::Join(problems);
    }
    Text::measure = &Text::EstimateSize;
}

// The praise pop-up, every comment, from its entry at twice its size (and the swing beyond) until
// it rests, with the drift's score pop-up flying at the same time.
TEST_P(WindowText, PopUpsStayOnTheScreenAndOffEachOther) {
    const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    for (int theme = 0; theme <= 10; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        const std::vector<GameObject*> roots = states_.Praise(theme);
        float widest = 0.f;
        for (int frame = 0; frame < 45; ++frame) {
            w_.Step();
            const std::vector<std::string> problems = placement::Problems(roots, screen);
            ASSERT_TRUE(problems.empty()) << "frame " << frame << ":" << placement::Join(problems);
            widest = std::max(widest, placement::LaidOutBlock(states_.PraiseText()).width);
        }
        // Entering at twice its size, a praise spans most of a portrait screen's width.
        const float unit = std::min(screen.x / 1080.f, screen.y / 1920.f);
        if (theme > 0) {
            EXPECT_GT(widest, 800.f * unit) << "the praise enters big";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowText,
                         testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                         std::pair{2160, 3840}, std::pair{1080, 2400}, std::pair{1920, 1080}),
                         [](const auto& screen) {
                             return std::to_string(screen.param.first) + "x" + std::to_string(screen.param.second);
                         });

}  // namespace
