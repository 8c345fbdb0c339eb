#include <string>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

// The interface pass alone, over a plain clear colour.
class UiRenderTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        CameraView cam = LookAt(Vector3(0, 0, -5), Vector3(0.f));
        cam.clearColor = Color(0.f, 0.f, 0.5f);
        frame.cameras.push_back(cam);
    }

    static bool Inside(int x, int yFromTop, const RectF& r, int height) {
        const float y = static_cast<float>(height - 1 - yFromTop) + 0.5f, fx = static_cast<float>(x) + 0.5f;
        return fx >= r.x && fx <= r.x + r.width && y >= r.y && y <= r.y + r.height;
    }

    // Pixels that differ from the clear colour, inside and outside a rect.
    std::pair<int, int> Ink(const Picture& p, const RectF& r) const {
        int in = 0, out = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                if (Near(p.At(x, y), {0, 0, 128}, 1)) continue;
                (Inside(x, y, r, p.height) ? in : out)++;
            }
        return {in, out};
    }
};

TEST_P(UiRenderTest, AQuadFillsExactlyItsRect) {
    UiCommand q;
    q.rect = RectF{10, 20, 40, 30};  // from the bottom-left
    q.color = Color(1.f, 1.f, 0.f);
    frame.ui.push_back(q);
    Picture p = Draw();
    const auto [in, out] = Ink(p, q.rect);
    EXPECT_EQ(in, 40 * 30);
    EXPECT_EQ(out, 0);
    // Bottom-left origin: the rect is near the bottom of the picture.
    EXPECT_TRUE(Near(p.At(12, kSize - 1 - 22), {255, 255, 0}, 1));
}

TEST_P(UiRenderTest, FillsAndClipsCutTheQuad) {
    UiCommand q;
    q.rect = RectF{0, 0, 100, 20};
    q.fill = FillMethod::Horizontal;
    q.fillAmount = 0.25f;
    frame.ui.push_back(q);
    UiCommand clipped;
    clipped.rect = RectF{0, 60, 100, 20};
    clipped.clip = RectF{50, 0, 78, 128};
    frame.ui.push_back(clipped);
    Picture p = Draw();
    EXPECT_EQ(Ink(p, RectF{0, 0, 25, 20}).first, 25 * 20);
    EXPECT_EQ(Ink(p, RectF{50, 60, 50, 20}).first, 50 * 20);
    EXPECT_EQ(Ink(p, RectF{0, 0, 25, 20}).first + Ink(p, RectF{50, 60, 50, 20}).first,
              Ink(p, RectF{0, 0, 128, 128}).first);
}

TEST_P(UiRenderTest, TexturedQuadsSampleTheirUvRect) {
    auto tex = std::make_shared<Texture2D>(2, 2, "quarters");
    tex->SetPixel(0, 0, Color(1, 0, 0));  // bottom-left
    tex->SetPixel(1, 0, Color(0, 1, 0));
    tex->SetPixel(0, 1, Color(0, 0, 1));  // top-left
    tex->SetPixel(1, 1, Color(1, 1, 1));
    tex->filterMode = FilterMode::Point;
    tex->mipmaps = false;
    UiCommand q;
    q.rect = RectF{0, 0, 64, 64};
    q.texture = tex.get();
    frame.ui.push_back(q);
    UiCommand part = q;
    part.rect = RectF{64, 64, 64, 64};
    part.uv = RectF{0.5f, 0.5f, 0.5f, 0.5f};  // the white quarter only
    part.color = Color(1.f, 0.f, 1.f);        // tints it
    frame.ui.push_back(part);
    Picture p = Draw();
    EXPECT_TRUE(Near(p.At(10, kSize - 10), {255, 0, 0}, 1)) << p.At(10, kSize - 10);  // bottom-left of the picture
    EXPECT_TRUE(Near(p.At(10, kSize - 60), {0, 0, 255}, 1)) << p.At(10, kSize - 60);
    EXPECT_TRUE(Near(p.At(100, 20), {255, 0, 255}, 1)) << p.At(100, 20);
}

TEST_P(UiRenderTest, RotationTurnsAroundThePivot) {
    UiCommand q;
    q.rect = RectF{54, 24, 20, 80};  // tall bar in the middle
    q.rotation = 90.f;
    frame.ui.push_back(q);
    Picture p = Draw();
    // Now a wide bar through the centre.
    EXPECT_TRUE(Near(p.At(kMid - 30, kMid), {255, 255, 255}, 1));
    EXPECT_TRUE(Near(p.At(kMid, kMid - 30), {0, 0, 128}, 1));
}

TEST_P(UiRenderTest, TextInksInsideItsRectOnly) {
    static const std::string text = "Score 42";
    UiCommand t;
    t.kind = UiCommand::Kind::Text;
    t.text = &text;
    t.fontSize = 24.f;
    t.rect = RectF{4, 40, 120, 40};
    t.color = Color::White();
    frame.ui.push_back(t);
    Picture p = Draw();
    const auto [in, out] = Ink(p, t.rect);
    EXPECT_GT(in, 150);
    EXPECT_EQ(out, 0);
}

TEST_P(UiRenderTest, TextFollowsItsAnchor) {
    static const std::string text = "Hi";
    const RectF box{0, 0, 128, 128};
    struct Case {
        TextAnchor anchor;
        RectF where;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, 64, 64, 64}},     {TextAnchor::UpperRight, {64, 64, 64, 64}},
        {TextAnchor::MiddleCenter, {32, 32, 64, 64}}, {TextAnchor::LowerLeft, {0, 0, 64, 64}},
        {TextAnchor::LowerRight, {64, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        frame.ui.clear();
        UiCommand t;
        t.kind = UiCommand::Kind::Text;
        t.text = &text;
        t.fontSize = 28.f;
        t.rect = box;
        t.alignment = c.anchor;
        frame.ui.push_back(t);
        const auto [in, out] = Ink(Draw(), c.where);
        EXPECT_GT(in, 60);
        EXPECT_EQ(out, 0);
    }
}

TEST_P(UiRenderTest, OutlineAndShadowDrawUnderTheText) {
    static const std::string text = "8";
    UiCommand t;
    t.kind = UiCommand::Kind::Text;
    t.text = &text;
    t.fontSize = 60.f;
    t.rect = RectF{0, 0, 128, 128};
    t.color = Color(1.f, 1.f, 1.f);
    frame.ui.push_back(t);
    int plainRed = 0;
    Picture plain = Draw();
    t.outline = true;
    t.outlineColor = Color(1.f, 0.f, 0.f);
    t.outlineDistance = Vector2(2.f, -2.f);
    frame.ui[0] = t;
    Picture outlined = Draw();
    int red = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb a = outlined.At(x, y), b = plain.At(x, y);
            if (a.r > 200 && a.g < 60) ++red;
            if (b.r > 200 && b.g < 60) ++plainRed;
        }
    EXPECT_EQ(plainRed, 0);
    EXPECT_GT(red, 40) << "no outline around the glyph";
    // The text itself stays on top: its middle row still has white pixels.
    int white = 0;
    for (int x = 0; x < kSize; ++x) white += outlined.At(x, kMid).Sum() > 740;
    EXPECT_GT(white, 4);
}

TEST_P(UiRenderTest, WhatOpaqueQuadsHideIsLeftOutWithoutChangingThePicture) {
    // A translucent panel, an outlined opaque quad on it and an opaque quad over part of both; the
    // renderer cuts what the opaque ones hide. Drawn again with the opaque quads textured in plain
    // white (the same colours, but nothing is cut for them) the pixels must be the very same,
    // off-grid edges and blended overlaps included.
    UiCommand panel;
    panel.rect = RectF{4.5f, 8.25f, 100.f, 70.7f};
    panel.color = Color(0.2f, 0.3f, 1.f, 0.6f);
    UiCommand q;
    q.rect = RectF{10.3f, 20.6f, 40.5f, 30.25f};
    q.color = Color(1.f, 0.8f, 0.1f);
    q.outline = true;
    q.outlineColor = Color(1.f, 0.f, 0.f, 0.5f);
    q.outlineDistance = Vector2(1.5f, -1.25f);
    q.shadow = true;
    q.shadowColor = Color(0.f, 1.f, 0.f, 0.4f);
    q.shadowDistance = Vector2(3.f, -2.5f);
    UiCommand over;
    over.rect = RectF{40.75f, 15.1f, 30.f, 20.35f};
    over.color = Color(0.f, 0.6f, 0.3f);
    frame.ui = {panel, q, over};
    const Picture cut = Draw();

    Texture2D white(1, 1);
    white.Fill(Color::White());
    frame.ui[1].texture = frame.ui[2].texture = &white;
    const Picture whole = Draw();

    int differing = 0, ring = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb a = cut.At(x, y);
            differing += !Near(a, whole.At(x, y), 0);
            ring += a.r > 100 && a.g < 100;  // the red of the outline round the quad
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ring, 50);
}

TEST_P(UiRenderTest, TheWorldUnderOpaqueQuadsIsNotDrawnButShowsAroundThem) {
    // The world (a lit box seen by the full-screen camera and, through a corner viewport, by a
    // second one) under an opaque quad with off-grid edges. The renderer keeps the world from
    // under the quad; drawn again with the quad textured in plain white (the same colour, nothing
    // kept out) the pixels must be the very same, round the quad's edges and in the corner too.
    frame.cameras.clear();
    SimpleScene(Color(0.f, 0.f, 0.5f));
    CameraView corner = frame.cameras[0];
    corner.viewport = RectF{0.5f, 0.5f, 0.5f, 0.5f};
    corner.clear = CameraClear::DepthOnly;
    corner.depth = 1.f;
    frame.cameras.push_back(corner);
    const auto box = Box(Vector3(3.f));
    Material red("red", Color(1.f, 0.2f, 0.2f));
    Add(*box, red, Matrix4x4(1.f));
    UiCommand q;
    q.rect = RectF{30.3f, 40.6f, 70.45f, 50.2f};
    q.color = Color(0.1f, 0.9f, 0.4f);
    frame.ui.push_back(q);
    const Picture kept = Draw();

    Texture2D white(1, 1);
    white.Fill(Color::White());
    frame.ui[0].texture = &white;
    const Picture whole = Draw();

    int differing = 0, world = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb a = kept.At(x, y);
            differing += !Near(a, whole.At(x, y), 0);
            world += a.r > 100 && a.g < 100;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(world, 500) << "the box does not show round the quad";
}

INSTANTIATE_TEST_SUITE_P(Api, UiRenderTest, ::testing::Bool(), ApiName);

}  // namespace
