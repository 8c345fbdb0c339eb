#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TestWorld.h"

using namespace uitest;

namespace {

void ExpectRect(const RectF& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

struct Placement {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    RectF expected;  // at the 1080x1920 reference, pixels from the bottom-left
};

class AnchorLayout : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(AnchorLayout, PlacesStretchedCentredAndCornerChildrenAtAnyScreen) {
    TestWorld w;
    const auto [sw, sh] = GetParam();
    Screen::SetSize(sw, sh);
    const float k = sw / 1080.f;  // match = width
    Canvas* canvas = MakeCanvas();

    const Placement cases[] = {
        // Stretched with edge offsets: 10 from the left, 20 from the bottom, 30 right, 40 top.
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {10, 20, 1040, 1860}},
        // Centred, pivot at its upper-left corner, nudged right and down.
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {50, -20}, {200, 100}, {590, 840, 200, 100}},
        // Anchored to the lower-right corner with its own lower-right pivot.
        {"corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {970, 10, 100, 50}},
        // Stretched across the top edge, 150 tall.
        {"topbar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770, 1080, 150}},
    };
    std::vector<RectTransform*> rects;
    for (const auto& c : cases)
        rects.push_back(MakeRect(canvas, c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size));
    w.Step();
    Canvas::ForceUpdateCanvases();

    EXPECT_NEAR(canvas->scaleFactor, k, 1e-5f);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const RectF& e = cases[i].expected;
        ExpectRect(rects[i]->screenRect(), e.x * k, e.y * k, e.width * k, e.height * k);
        // The element's world position is its pivot on the screen.
        const Vector3 p = rects[i]->transform()->position();
        EXPECT_NEAR(p.x, (e.x + e.width * cases[i].pivot.x) * k, 1e-3f);
        EXPECT_NEAR(p.y, (e.y + e.height * cases[i].pivot.y) * k, 1e-3f);
    }
    // The stretched child's offsets read back as set, and setting them gives the same rect.
    EXPECT_NEAR(rects[0]->offsetMin().x, 10.f, 1e-4f);
    EXPECT_NEAR(rects[0]->offsetMax().y, -40.f, 1e-4f);
    RectTransform* byOffsets = MakeRect(canvas, "byOffsets", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.2f, 0.7f}, {0, 0}, {1, 1});
    byOffsets->Stretch({0, 0}, {1, 1}, {10, 20}, {-30, -40});
    w.Step();
    const RectF& e = cases[0].expected;
    ExpectRect(byOffsets->screenRect(), e.x * k, e.y * k, e.width * k, e.height * k);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorLayout, ::testing::Values(std::pair{1080, 1920}, std::pair{540, 960}));

TEST(CanvasScalerTest, MatchBlendsWidthAndHeightInLogSpace) {
    CanvasScaler s;
    struct Case {
        int w, h;
        float match;
        CanvasScaler::ScreenMatchMode mode;
        float expected;
    } cases[] = {
        {540, 960, 0.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {1080, 1920, 1.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {1080, 960, 0.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {1080, 960, 1.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {1080, 960, 0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, std::sqrt(0.5f)},
        {1080, 960, 0.f, CanvasScaler::ScreenMatchMode::Expand, 0.5f},
        {1080, 960, 0.f, CanvasScaler::ScreenMatchMode::Shrink, 1.f},
    };
    for (const auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(s.ComputeScaleFactor(c.w, c.h), c.expected, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2.f;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(540, 960), 2.f);
}

TEST(RectTransformTest, KeepsAnchoredPositionWhenTheScreenChangesAndFollowsTransformMoves) {
    TestWorld w;
    Screen::SetSize(1080, 1920);
    Canvas* canvas = MakeCanvas();
    RectTransform* corner = MakeRect(canvas, "corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 100});
    w.Step();
    ExpectRect(corner->screenRect(), 20, 30, 100, 100);

    // A wider screen at match = height keeps the scale; the corner element stays at its corner.
    canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1.f;
    Screen::SetSize(1440, 1920);
    w.Step();
    ExpectRect(corner->screenRect(), 20, 30, 100, 100);
    EXPECT_EQ(corner->anchoredPosition(), Vector2(20, 30));

    // Moving the Transform (as a tween does) moves the element and its anchored position.
    const Vector3 lp = corner->transform()->localPosition();
    corner->transform()->SetLocalPosition(lp + Vector3(5, 0, 0));
    w.Step();
    ExpectRect(corner->screenRect(), 25, 30, 100, 100);
    EXPECT_NEAR(corner->anchoredPosition().x, 25.f, 1e-4f);

    // Changing the anchors keeps the anchored position relative to the new anchors.
    corner->anchorMin = corner->anchorMax = Vector2(1, 1);
    corner->pivot = Vector2(1, 1);
    corner->SetAnchoredPosition({-20, -30});
    w.Step();
    ExpectRect(corner->screenRect(), 1440 - 120, 1920 - 130, 100, 100);
}

TEST(RectTransformTest, ScaleAndRotationOfTheTransformReachTheRectAndHitTest) {
    TestWorld w;
    Screen::SetSize(1080, 1920);
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas, "bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    bar->gameObject()->AddComponent<Image>();
    bar->transform()->SetLocalScale({0.5f, 2.f, 1.f});
    w.Step();
    ExpectRect(bar->screenRect(), 440, 860, 200, 200);

    bar->transform()->SetLocalScale({1, 1, 1});
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    w.Step();
    // Turned a quarter: now tall and narrow.
    ExpectRect(bar->screenRect(), 490, 760, 100, 400);
    EXPECT_TRUE(bar->ContainsScreenPoint({540, 1100}));
    EXPECT_FALSE(bar->ContainsScreenPoint({700, 960}));
    std::vector<UiCommand> cmds;
    Canvas::BuildDrawList(cmds);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_NEAR(cmds[0].rotation, 90.f, 1e-3f);
    ExpectRect(cmds[0].rect, 340, 910, 400, 100);  // unrotated, turned about its pivot
}

TEST(GridLayoutTest, PlacesCellsByColumnsCornerAndAlignment) {
    TestWorld w;
    Screen::SetSize(1080, 1920);
    Canvas* canvas = MakeCanvas();
    // A 700 x 500 panel whose lower-left corner is at (100, 200).
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {700, 500});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 150};
    grid->spacing = {10, 20};
    grid->padding = {15, 0, 25, 0};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(
            MakeRect(panel, "cell" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
    // An inactive child takes no cell.
    RectTransform* hidden = MakeRect(panel, "hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
    hidden->gameObject()->SetActive(false);
    cells.push_back(MakeRect(panel, "cell5", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
    w.Step();

    const float top = 200 + 500 - 25;
    auto cellAt = [&](int col, int row) { return RectF{100 + 15 + col * 210.f, top - 150 - row * 170.f, 200, 150}; };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const RectF e = cellAt(i % 3, i / 3);
        ExpectRect(cells[i]->screenRect(), e.x, e.y, e.width, e.height);
    }

    // From the lower-right corner, filling columns first, centred in the panel.
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 2;
    grid->padding = {};
    grid->childAlignment = TextAnchor::MiddleCenter;
    w.Step();
    // 3 columns x 2 rows: 620 x 320 centred in 700 x 500.
    const float left = 100 + 40, bottom = 200 + 90;
    auto at = [&](int col, int rowFromBottom) {
        return RectF{left + col * 210.f, bottom + rowFromBottom * 170.f, 200, 150};
    };
    const std::pair<int, int> expected[6] = {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const RectF e = at(expected[i].first, expected[i].second);
        ExpectRect(cells[i]->screenRect(), e.x, e.y, e.width, e.height);
    }
}

TEST(GridLayoutTest, FlexibleGridWrapsToThePanelWidth) {
    TestWorld w;
    Screen::SetSize(1080, 1920);
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {650, 1000});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 100};
    grid->spacing = {20, 0};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(MakeRect(panel, "c", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
    w.Step();
    // 650 fits three 200-wide cells with 20 between them; the fourth starts the next row.
    ExpectRect(cells[2]->screenRect(), 440, 900, 200, 100);
    ExpectRect(cells[3]->screenRect(), 0, 800, 200, 100);
}

}  // namespace
