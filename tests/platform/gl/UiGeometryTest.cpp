// The interface geometry without a GL context: fills, rotation, effects and text layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Text.h"
#include "platform/gl/FontCache.h"
#include "platform/gl/TextMeasure.h"
#include "platform/gl/UiGeometry.h"

namespace {

// Adds half the absolute cross product of each triangle, so winding does not matter. Overlapping
// triangles count once each, which lets the effect tests add up stacked copies. An empty list
// gives 0.
float Area(const std::vector<UiVertex>& v) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vector2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Starts inside out, so the first vertex replaces both corners. With no vertices it stays that
// way, with min above max.
struct Box2 {
    Vector2 min{1e9f}, max{-1e9f};
};

// The default count goes with the default first: 0 + npos exceeds any size, so std::min picks
// v.size(). Give an explicit count with any other first, or the sum wraps around.
Box2 Extent(const std::vector<UiVertex>& v, std::size_t first = 0, std::size_t count = std::string::npos) {
    Box2 b;
    for (std::size_t i = first; i < std::min(v.size(), first + count); ++i) {
        b.min = glm::min(b.min, v[i].position);
        b.max = glm::max(b.max, v[i].position);
    }
    return b;
}

UiCommand Quad(RectF r) {
    UiCommand c;
    c.rect = r;
    return c;
}

TEST(UiGeometry, FillAmountsCoverTheirShareOfTheRect) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float share;
    };
    // share is the part of the 80 x 40 rect that must remain: Horizontal at 0.3 has to cover 960
    // of 3200 square units. None ignores its amount of 0.3 and keeps the whole rect, and an amount
    // of 0 leaves no area.
    const Case cases[] = {
        {FillMethod::None, 0, 0.3f, 1.f},         {FillMethod::Horizontal, 0, 0.3f, 0.3f},
        {FillMethod::Horizontal, 1, 0.3f, 0.3f},  {FillMethod::Vertical, 0, 0.6f, 0.6f},
        {FillMethod::Radial360, 0, 0.25f, 0.25f}, {FillMethod::Radial360, 2, 0.5f, 0.5f},
        {FillMethod::Radial360, 0, 0.75f, 0.75f}, {FillMethod::Radial360, 0, 1.f, 1.f},
        {FillMethod::Horizontal, 0, 0.f, 0.f},    {FillMethod::Radial360, 1, 0.f, 0.f},
    };
    // One builder serves all the cases, so this also relies on Build replacing the previous
    // vertices; if they piled up, the area would grow from case to case.
    UiGeometry g;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                                        << c.amount);
        UiCommand q = Quad({10, 20, 80, 40});
        q.fill = c.method;
        q.fillOrigin = c.origin;
        q.fillAmount = c.amount;
        g.Build({q});
        EXPECT_NEAR(Area(g.Vertices()), 80 * 40 * c.share, 0.5f);
    }
}

TEST(UiGeometry, FillOriginsChooseTheSideThatStaysFilled) {
    UiGeometry g;
    UiCommand q = Quad({0, 0, 100, 100});
    q.fill = FillMethod::Horizontal;
    q.fillAmount = 0.5f;
    q.fillOrigin = 1;
    g.Build({q});
    // Origin 1 fills from the right, so half of a 100 wide rect leaves x from 50 to 100.
    EXPECT_FLOAT_EQ(Extent(g.Vertices()).min.x, 50.f);

    // Radial from the bottom, clockwise: a quarter is the bottom-left quadrant.
    q.fill = FillMethod::Radial360;
    q.fillOrigin = 0;
    q.fillAmount = 0.25f;
    g.Build({q});
    const Box2 b = Extent(g.Vertices());
    EXPECT_FLOAT_EQ(b.max.x, 50.f);
    EXPECT_FLOAT_EQ(b.max.y, 50.f);
    // Texture coordinates follow positions.
    for (const UiVertex& v : g.Vertices()) {
        // The rect starts at 0 and is 100 wide and high, so dividing by 100 gives the expected
        // coordinate even at the vertices where the fill cuts the quad. A cut that kept the old
        // corner coordinates would squeeze the image.
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x / 100.f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y / 100.f);
    }
}

TEST(UiGeometry, RotationTurnsCounterClockwiseAroundThePivot) {
    UiGeometry g;
    UiCommand q = Quad({0, 0, 40, 10});
    // With the pivot in the bottom-left corner, a 90 degree turn takes (x, y) to (-y, x): the far
    // corner (40, 10) lands on (-10, 40). A clockwise turn would put the box at positive x and
    // negative y instead.
    q.pivot = Vector2(0.f, 0.f);
    q.rotation = 90.f;
    g.Build({q});
    const Box2 b = Extent(g.Vertices());
    EXPECT_NEAR(b.min.x, -10.f, 1e-4f);
    EXPECT_NEAR(b.max.x, 0.f, 1e-4f);
    EXPECT_NEAR(b.max.y, 40.f, 1e-4f);
}

TEST(UiGeometry, EffectsComeFirstAndBatchesBreakForEachKindAndClip) {
    Texture2D a(1, 1), b(1, 1);
    // The command holds only a pointer to the string, so the label has to outlive Build.
    static const std::string label = "A";
    UiCommand plain = Quad({0, 0, 10, 10});
    plain.color.a = 0.5f;  // translucent: the copies under it stay whole
    plain.shadow = true;
    plain.outline = true;
    UiCommand text = Quad({0, 0, 10, 10});
    text.kind = UiCommand::Kind::Text;
    text.text = &label;
    UiCommand texA = Quad({0, 0, 10, 10});
    texA.texture = &a;
    UiCommand texA2 = texA;
    UiCommand texB = texA;
    texB.texture = &b;
    UiCommand clipped = texB;
    clipped.clip = RectF{0, 0, 5, 5};
    UiGeometry g;
    // texA and texA2 share a texture and join in one batch, while clipped differs from texB only
    // by its clip and still needs its own. The last plain quad does not go back into the first
    // batch, since that would draw it under the images.
    g.Build({plain, text, texA, texA2, texB, clipped, plain});
    // Shadow, four outline copies and the quad itself, in that order.
    const auto& v = g.Vertices();
    ASSERT_GE(v.size(), 6u * 6u);
    // The quad's corner at (0, 0), moved by the default shadow distance, is the first vertex of
    // the shadow.
    EXPECT_EQ(v[0].position, Vector2(1.f, -1.f));
    // Five copies of six vertices come before the quad itself, so its first vertex is number 30.
    EXPECT_EQ(v[5 * 6].color, Vector4(1.f, 1.f, 1.f, 0.5f));
    // Plain quads, glyphs and each image keep to batches of their own, so each is drawn by a
    // program that samples only what it needs, and each batch says what that is. Without a font
    // the text draws nothing and has no batch.
    struct Want {
        const Texture2D* texture;
        bool clip;
        uint8_t needs;
    };
    std::vector<Want> want = {{nullptr, false, 0},
                              {nullptr, false, UiBatch::kNeedsGlyphs},
                              {&a, false, UiBatch::kNeedsImage},
                              {&b, false, UiBatch::kNeedsImage},
                              {&b, true, UiBatch::kNeedsImage},
                              {nullptr, false, 0}};
    if (!FontCache::Shared().Ready(true)) want.erase(want.begin() + 1);
    ASSERT_EQ(g.Batches().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const UiBatch& batch = g.Batches()[i];
        EXPECT_EQ(batch.texture, want[i].texture);
        EXPECT_EQ(batch.clip, want[i].clip);
        EXPECT_EQ(batch.needs, want[i].needs);
    }
    // Counted from the end, the clipped batch is second to last whether or not the glyph entry was
    // erased.
    EXPECT_EQ(g.Batches()[want.size() - 2].clipW, 5);
}

TEST(UiGeometry, LeavesOutOnlyWhatCannotShow) {
    // A textured panel (never cut in parts) and what may hide it: its vertices stay exactly when
    // some part of it shows.
    struct Case {
        const char* what;
        RectF over;
        float overAlpha;
        // overTextured gives the cover an image, which stops it from hiding anything; overFirst
        // puts it before the panel in the list, and so beneath it.
        bool overTextured, overFirst;
        RectF panel;
        bool drawn;
    };
    Texture2D tex(1, 1);
    // The edge-to-edge panel spans 1 to 99, which leaves one unit on each side for its outline
    // copies. The next one reaches 10 + 91 = 101, past the cover's edge at 100. Off the screen,
    // -200 + 150 ends at -50, while -70 + 150 ends at 80 and is partly visible.
    const Case cases[] = {
        {"under a later opaque quad", {0, 0, 100, 100}, 1.f, false, false, {10, 10, 80, 80}, false},
        {"edge to edge with it", {0, 0, 100, 100}, 1.f, false, false, {1, 1, 98, 98}, false},
        {"a pixel past its edge", {0, 0, 100, 100}, 1.f, false, false, {10, 10, 91, 80}, true},
        {"under a translucent quad", {0, 0, 100, 100}, 0.99f, false, false, {10, 10, 80, 80}, true},
        {"under a textured quad", {0, 0, 100, 100}, 1.f, true, false, {10, 10, 80, 80}, true},
        {"over an earlier opaque quad", {0, 0, 100, 100}, 1.f, false, true, {10, 10, 80, 80}, true},
        {"wholly off the screen", {300, 300, 10, 10}, 1.f, false, false, {-200, 10, 150, 80}, false},
        {"partly off the screen", {300, 300, 10, 10}, 1.f, false, false, {-70, 10, 150, 80}, true},
    };
    UiGeometry g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiCommand over = Quad(c.over);
        over.color.a = c.overAlpha;
        if (c.overTextured) over.texture = &tex;
        UiCommand panel = Quad(c.panel);
        panel.color = Color(1.f, 0.f, 0.f, 0.5f);
        panel.texture = &tex;
        panel.outline = true;  // the copies count as the panel's own
        const std::vector<UiCommand> list = c.overFirst ? std::vector{over, panel} : std::vector{panel, over};
        // The 200 x 200 size is the screen that the last two cases are tested against. Their cover
        // starts at 300, outside it, so it cannot be what removes the panel.
        g.Build(list, 200, 200);
        std::size_t panelVertices = 0;  // red and its black outline; the cover is white
        for (const UiVertex& v : g.Vertices()) panelVertices += v.color.y == 0.f;
        // Four outline copies and the panel make five quads of six vertices, and they must stay or
        // go together. A cut panel would show up here as a different count.
        EXPECT_EQ(panelVertices, c.drawn ? 5u * 6u : 0u);
    }
}

TEST(UiGeometry, PlainQuadsKeepOnlyWhatLaterOpaqueQuadsLeave) {
    // A translucent panel with two opaque buttons on it, one reaching past its edge, and one drawn
    // before it: only the later ones are cut out of it.
    const UiCommand earlier = Quad({0, 0, 20, 20});
    UiCommand panel = Quad({0, 0, 100, 50});
    // The alpha of 0.5 also marks the panel's triangles, so the loop below can pick them out from
    // the opaque quads.
    panel.color.a = 0.5f;
    const UiCommand inside = Quad({10, 10, 30, 20}), across = Quad({80, 40, 40, 40});
    UiGeometry g;
    g.Build({earlier, panel, inside, across});
    float panelArea = 0;
    for (std::size_t i = 0; i + 2 < g.Vertices().size(); i += 3)
        if (g.Vertices()[i].color.w == 0.5f)
            panelArea += Area({g.Vertices().begin() + i, g.Vertices().begin() + i + 3});
    // The inner button takes 30 x 20 = 600. The other overlaps the panel only from x 80 to 100 and
    // y 40 to 50, which takes 200 and leaves 4200 of 5000. Cutting out the earlier quad as well
    // would lose another 400.
    EXPECT_NEAR(panelArea, 100 * 50 - 30 * 20 - 20 * 10, 1e-3f);
}

TEST(UiGeometry, EffectsUnderAnOpaqueQuadKeepOnlyTheirRing) {
    UiCommand q = Quad({10, 10, 40, 20});
    q.outline = true;
    q.outlineDistance = Vector2(2.f, -2.f);
    q.shadow = true;
    q.shadowDistance = Vector2(3.f, -3.f);
    UiGeometry g;
    g.Build({q});
    // Each copy keeps its rect less the quad's: two bands of an L.
    const float ring = 40 * 20 - 38 * 18, shadowRing = 40 * 20 - 37 * 17;
    // Four rings, the shadow's ring and the quad add up to 464 + 171 + 800 = 1435.
    EXPECT_NEAR(Area(g.Vertices()), 4 * ring + shadowRing + 40 * 20, 1e-3f);
    // A translucent quad shows what lies under it, so its copies stay whole.
    q.color.a = 0.5f;
    g.Build({q});
    // Four outline copies, the shadow and the quad, each with its full 800, make 4800.
    EXPECT_NEAR(Area(g.Vertices()), 6 * 40 * 20, 1e-3f);
}

// Lays out one text command at a time and looks only at the box around its glyph quads. Glyphs
// need a real font, so each test is skipped when the bold face is not ready.
class TextLayout : public testing::Test {
protected:
    void SetUp() override {
        if (!FontCache::Shared().Ready(true)) GTEST_SKIP() << "no font installed";
    }
    // The command keeps a pointer to s, which is enough because Build and the reading of the
    // vertices both finish before this returns. That is why callers may pass a string literal.
    static Box2 Layout(const std::string& s, TextAnchor a, float size = 40.f, RectF r = {0, 0, 400, 200},
                       float lineSpacing = 1.f) {
        UiCommand t;
        t.lineSpacing = lineSpacing;
        t.kind = UiCommand::Kind::Text;
        t.text = &s;
        t.fontSize = size;
        t.alignment = a;
        t.rect = r;
        UiGeometry g;
        g.Build({t});
        for (const UiVertex& v : g.Vertices()) EXPECT_EQ(v.kind, UiGeometry::kGlyph);
        return Extent(g.Vertices());
    }
};

TEST_F(TextLayout, AnchorsPlaceTheBlockInTheRect) {
    const std::string s = "Level 12";
    const Box2 ul = Layout(s, TextAnchor::UpperLeft), mc = Layout(s, TextAnchor::MiddleCenter),
               lr = Layout(s, TextAnchor::LowerRight);
    EXPECT_NEAR(ul.min.x, 0.f, 6.f);
    // Y grows upward, so the upper anchor puts the block near the rect's height of 200, and the
    // lower one puts it near 0.
    EXPECT_NEAR(ul.max.y, 200.f, 12.f);
    EXPECT_LE(ul.max.y, 200.f);
    EXPECT_NEAR((mc.min.x + mc.max.x) * 0.5f, 200.f, 3.f);
    EXPECT_NEAR((mc.min.y + mc.max.y) * 0.5f, 100.f, 8.f);
    EXPECT_NEAR(lr.max.x, 400.f, 6.f);
    EXPECT_GE(lr.min.y, 0.f);
    EXPECT_LT(lr.min.y, 14.f);
}

TEST_F(TextLayout, LinesStackDownwardAndScaleWithTheSize) {
    const Box2 one = Layout("HH", TextAnchor::UpperLeft), two = Layout("HH\nHH", TextAnchor::UpperLeft);
    EXPECT_FLOAT_EQ(one.max.y, two.max.y);
    // Both blocks hang from the same top, so their bottoms differ by exactly one line. lineHeight
    // is given per unit of font size, hence the factor 40.
    EXPECT_NEAR(one.min.y - two.min.y, FontCache::Shared().Metrics(true).lineHeight * 40.f, 1.f);
    const Box2 small = Layout("HH", TextAnchor::LowerLeft, 24.f), big = Layout("HH", TextAnchor::LowerLeft, 120.f);
    // The sizes 120 and 24 have a ratio of 5, and the widths must follow it.
    EXPECT_NEAR((big.max.x - big.min.x) / (small.max.x - small.min.x), 5.f, 0.35f);
}

TEST_F(TextLayout, MeasureTextMatchesWhatIsDrawn) {
    const std::string s = "Best 1234";
    const Box2 drawn = Layout(s, TextAnchor::MiddleLeft, 48.f);
    const float measured = MeasureText(s, 48.f);
    EXPECT_NEAR(measured, drawn.max.x - drawn.min.x, 8.f);
    // A block is as wide as its widest line, so the shorter first line adds nothing.
    EXPECT_FLOAT_EQ(MeasureText("ab\nabcd", 30.f), MeasureText("abcd", 30.f));
    EXPECT_FLOAT_EQ(MeasureText("", 30.f), 0.f);
    EXPECT_LT(MeasureText("iii", 30.f, false), MeasureText("WWW", 30.f, false));
}

// Layouts made without a window (tests, headless runs) measure with a table of the font's advances:
// it must agree with the font the renderer draws with.
TEST_F(TextLayout, TheHeadlessEstimateAgreesWithTheFont) {
    if (FontCache::Shared().FontFile(true).find("DejaVuSans-Bold") == std::string::npos)
        GTEST_SKIP() << "another face than DejaVu Sans is installed: " << FontCache::Shared().FontFile(true);
    for (const bool bold : {true, false})
        for (const std::string s : {"Keep your finger down", "CORNERS TO NEXT STAGE", "Best : 12345",
                                    "Outstanding ! \nSpeed Level X 2", "{[(%&@#)]} ~ |/\\ _-+=*^$!?"}) {
            const Vector2 real = MeasureTextBlock(s, 64.f, bold, 1.f);
            const Vector2 guess = Text::EstimateSize(s, 64.f, bold, 1.f);
            EXPECT_NEAR(guess.x, real.x, real.x * 0.002f) << s;
            EXPECT_NEAR(guess.y, real.y, real.y * 0.002f) << s;
        }
}

// Spaced lines stack by the spacing, and the block measure follows them.
TEST_F(TextLayout, LineSpacingSpreadsTheLinesAsMeasured) {
    const float lh = FontCache::Shared().Metrics(true).lineHeight * 40.f;
    const Box2 one = Layout("HH", TextAnchor::UpperLeft, 40.f, {0, 0, 400, 400}, 1.5f);
    const Box2 three = Layout("HH\nHH\nHH", TextAnchor::UpperLeft, 40.f, {0, 0, 400, 400}, 1.5f);
    // Three lines have two gaps, each 1.5 line heights. The top line stays where it is however
    // many follow, so the difference between the bottoms is just those gaps.
    EXPECT_NEAR(one.min.y - three.min.y, 2.f * 1.5f * lh, 1.f);
    // Taking away the one-line height cancels whatever a single line contributes and leaves the
    // two gaps.
    EXPECT_NEAR(MeasureTextBlock("HH\nHH\nHH", 40.f, true, 1.5f).y - MeasureTextBlock("HH", 40.f, true, 1.5f).y,
                2.f * 1.5f * lh, 1e-3f);
    // Centred, the spaced block sits in the middle of its rect.
    const Box2 mid = Layout("HH\nHH\nHH", TextAnchor::MiddleCenter, 40.f, {0, 0, 400, 400}, 1.5f);
    EXPECT_NEAR((mid.min.y + mid.max.y) * 0.5f, 200.f, 8.f);
}

TEST(FontCacheUtf8, DecodesAndReplacesMalformedBytes) {
    // One character each of one, two, three and four bytes, then 0xFF, which can never occur in
    // UTF-8, and a three-byte sequence cut off after two bytes.
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82";
    std::size_t i = 0;
    std::vector<uint32_t> cps;
    while (i < s.size()) cps.push_back(FontCache::NextCodepoint(s, i));
    // The cut-off pair at the end gives one replacement character, not one per byte. NextCodepoint
    // must move i forward on malformed input too, or the loop above would not end.
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD}));
}

}  // namespace
