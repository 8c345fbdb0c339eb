#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

// A lit box and a glass one: two mesh variants in opaque and blended draw states, what a warm-up
// prepares. The meshes and materials live as long as the returned value.
struct LitAndGlass {
    std::shared_ptr<Mesh> box;
    std::unique_ptr<Material> lit, glass;
};

class RenderTest : public GlFixture {
protected:
    LitAndGlass LitAndGlassScene() {
        SimpleScene(Color(0.2f, 0.3f, 0.4f));
        LitAndGlass s{Box(Vector3(2.f), Color(1.f, 0.8f, 0.6f)),
                      std::make_unique<Material>("lit", Color(0.9f, 0.5f, 0.3f)),
                      std::make_unique<Material>("glass", Color(0.2f, 0.4f, 1.f, 0.5f))};
        s.glass->blend = BlendMode::Transparent;
        Add(*s.box, *s.lit, At(Vector3(-1.f, 0.f, 0.f)));
        Add(*s.box, *s.glass, At(Vector3(1.f, 0.f, -1.f)));
        return s;
    }
};

TEST_P(RenderTest, ClearsToTheCameraColourAndToBlackWithoutCameras) {
    frame.cameras.push_back(LookAt(Vector3(0, 0, -5), Vector3(0.f)));
    frame.cameras.back().clearColor = Color(1.f, 0.5f, 0.f);
    Picture p = Draw();
    for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, kSize - 1}, {kMid, kMid}})
        EXPECT_TRUE(Near(p.At(x, y), {255, 128, 0}, 2)) << p.At(x, y);

    frame.cameras.clear();
    p = Draw();
    EXPECT_TRUE(Near(p.At(kMid, kMid), {0, 0, 0}, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RenderTest, FacesWoundClockwiseTowardsTheCameraAreFrontFaces) {
    SimpleScene();
    auto front = Square(2.f, false), back = Square(2.f, true);
    Material white("white");
    Add(*front, white, At(Vector3(-1.5f, 0, 0)));
    Add(*back, white, At(Vector3(1.5f, 0, 0)));
    Picture p = Draw();
    const int left = kMid - 30, right = kMid + 30;
    EXPECT_GT(p.At(left, kMid).Sum(), 300) << "the clockwise square is culled";
    EXPECT_EQ(p.At(right, kMid).Sum(), 0) << "the counter-clockwise square is drawn";

    Material twoSided("twoSided");
    twoSided.doubleSided = true;
    frame.opaque[1].material = &twoSided;
    p = Draw();
    EXPECT_GT(p.At(right, kMid).Sum(), 100) << "a double-sided material still culls";
}

// +x shows right and +y shows up in the picture, whose row 0 is its top.
TEST_P(RenderTest, ObjectsAppearWhereTheLeftHandedCameraSeesThem) {
    SimpleScene();
    auto box = Box(Vector3(1.f), Color(1.f, 0.f, 0.f));
    Material mat("red");
    Add(*box, mat, At(Vector3(1.6f, 1.6f, 0)));
    Picture p = Draw();
    // Camera at z = -6 with 60° fov: x = 1.6 at depth 5.5 (the front face) is ~0.5 of the half-width.
    const int quarter = kSize / 4;
    EXPECT_GT(p.At(kMid + quarter, kMid - quarter).r, 100) << p.At(kMid + quarter, kMid - quarter);
    for (auto [x, y] : {std::pair{kMid - quarter, kMid - quarter},
                        {kMid - quarter, kMid + quarter},
                        {kMid + quarter, kMid + quarter}})
        EXPECT_EQ(p.At(x, y).Sum(), 0) << x << "," << y;
}

TEST_P(RenderTest, TheSideFacingTheDirectionalLightIsBrighter) {
    SimpleScene();
    frame.lights[0].direction = Vector3(1, 0, 0);  // travels to +x, so it lights faces looking to -x
    frame.lights[0].intensity = 1.f;
    auto box = Box(Vector3(2.f));
    Material mat("grey", Color(0.8f, 0.8f, 0.8f));
    Add(*box, mat, At(Vector3(0.f), Vector3(1.f), 45.f));  // one face to each side of the camera
    Picture p = Draw();
    const Rgb lit = p.At(kMid - 12, kMid), shade = p.At(kMid + 12, kMid);
    EXPECT_GT(lit.Sum(), shade.Sum() + 150) << "lit " << lit << " shade " << shade;
    EXPECT_GT(shade.Sum(), 100) << "ambient light is missing";
}

TEST_P(RenderTest, HemisphereAmbientFollowsTheNormal) {
    SimpleScene();
    frame.lights.clear();
    frame.environment.ambientSky = Color(0.f, 0.f, 1.f);
    frame.environment.ambientEquator = Color(0.f, 1.f, 0.f);
    frame.environment.ambientGround = Color(1.f, 0.f, 0.f);
    frame.cameras[0] = LookAt(Vector3(0, 0, -6), Vector3(0.f));
    auto top = Square(2.f), bottom = Square(2.f), side = Square(2.f);
    Material mat("white");
    // Square faces -z; pitching it turns its face up or down.
    Add(*top, mat, glm::rotate(At(Vector3(-2.2f, 0, 0)), glm::radians(60.f), Vector3(1, 0, 0)));
    Add(*side, mat, At(Vector3(0, 0, 0)));
    Add(*bottom, mat, glm::rotate(At(Vector3(2.2f, 0, 0)), glm::radians(-60.f), Vector3(1, 0, 0)));
    Picture p = Draw();
    const Rgb up = p.At(kMid - 40, kMid), flat = p.At(kMid, kMid), down = p.At(kMid + 40, kMid);
    EXPECT_GT(up.b, up.g) << up;
    EXPECT_GT(flat.g, 240) << flat;
    EXPECT_GT(down.r, down.g) << down;
}

TEST_P(RenderTest, MirroredObjectsAreNeitherCulledNorLitInsideOut) {
    SimpleScene();
    auto box = Box(Vector3(2.f));
    Material mat("grey", Color(0.8f, 0.8f, 0.8f));
    Add(*box, mat, At(Vector3(0.f)));
    const Rgb normal = Draw().At(kMid, kMid);

    frame.opaque[0].model = At(Vector3(0.f), Vector3(-1.f, 1.f, 1.f));
    Picture p = Draw();
    EXPECT_TRUE(Near(p.At(kMid, kMid), normal, 3)) << "mirrored " << p.At(kMid, kMid) << " plain " << normal;
    EXPECT_GT(normal.Sum(), 400);
}

TEST_P(RenderTest, TheCullingMaskHidesLayers) {
    SimpleScene();
    frame.cameras[0].cullingMask = ~(1u << 8);
    auto box = Box(Vector3(1.5f));
    Material mat("white");
    Add(*box, mat, At(Vector3(-1.5f, 0, 0)), 0);
    Add(*box, mat, At(Vector3(1.5f, 0, 0)), 8);
    Picture p = Draw();
    EXPECT_GT(p.At(kMid - 30, kMid).Sum(), 200);
    EXPECT_EQ(p.At(kMid + 30, kMid).Sum(), 0);
}

TEST_P(RenderTest, LightsOnlyReachTheLayersInTheirMask) {
    SimpleScene();
    frame.lights[0].cullingMask = 1u << 0;
    auto box = Box(Vector3(1.5f));
    Material mat("white");
    Add(*box, mat, At(Vector3(-1.5f, 0, 0)), 0);
    Add(*box, mat, At(Vector3(1.5f, 0, 0)), 3);
    Picture p = Draw();
    EXPECT_GT(p.At(kMid - 30, kMid).Sum(), p.At(kMid + 30, kMid).Sum() + 200);
}

TEST_P(RenderTest, PointLightsBrightenWhatIsNearThem) {
    SimpleScene();
    frame.lights.clear();
    LightData lamp;
    lamp.kind = LightKind::Point;
    lamp.position = Vector3(-1.5f, 0, -1.5f);
    lamp.range = 3.f;
    lamp.color = Color(1.f, 1.f, 0.f);
    lamp.intensity = 2.f;
    frame.lights.push_back(lamp);
    auto box = Box(Vector3(1.5f));
    Material mat("white");
    Add(*box, mat, At(Vector3(-1.5f, 0, 0)));
    Add(*box, mat, At(Vector3(1.5f, 0, 0)));
    Picture p = Draw();
    const Rgb near = p.At(kMid - 30, kMid), far = p.At(kMid + 30, kMid);
    EXPECT_GT(near.r, far.r + 100) << near << far;
    EXPECT_LT(near.b, near.r) << "the lamp's colour is lost";
}

struct FogCase {
    const char* name;
    FogMode mode;
    float start, end, density;
    bool receiveFog;
    bool towardFog;
};

class FogTest : public GlFixture {};

TEST_P(FogTest, TintsFarObjectsTowardTheFogColour) {
    const FogCase cases[] = {
        {"linear", FogMode::Linear, 1.f, 9.f, 0.f, true, true},
        {"exponential", FogMode::Exponential, 0.f, 0.f, 0.35f, true, true},
        {"linear, beyond reach", FogMode::Linear, 50.f, 90.f, 0.f, true, false},
        {"material ignores fog", FogMode::Linear, 1.f, 9.f, 0.f, false, false},
    };
    auto box = Box(Vector3(2.f));
    for (const FogCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        frame.Clear();
        SimpleScene();
        frame.environment.fog = true;
        frame.environment.fogMode = fc.mode;
        frame.environment.fogColor = Color(0.f, 0.f, 1.f);
        frame.environment.fogStart = fc.start;
        frame.environment.fogEnd = fc.end;
        frame.environment.fogDensity = fc.density;
        Material mat("red", Color(1.f, 0.f, 0.f));
        mat.shading = Shading::Unlit;
        mat.receiveFog = fc.receiveFog;
        Add(*box, mat, At(Vector3(0, 0, 2.f)));  // front face 7 units away
        const Rgb c = Draw().At(kMid, kMid);
        if (fc.towardFog) {
            EXPECT_GT(c.b, 150) << c;
            EXPECT_LT(c.r, 100) << c;
        } else {
            EXPECT_TRUE(Near(c, {255, 0, 0}, 3)) << c;
        }
    }
}

// A water plane has its corners far away; its near part must not take their fog.
TEST_P(FogTest, FogDependsOnEachPixelsOwnDistance) {
    SimpleScene();
    frame.environment.fog = true;
    frame.environment.fogColor = Color(0.f, 0.f, 1.f);
    frame.environment.fogStart = 10.f;
    frame.environment.fogEnd = 20.f;
    auto plane = Square(4000.f);
    Material mat("red", Color(1.f, 0.f, 0.f));
    mat.shading = Shading::Unlit;
    Add(*plane, mat, At(Vector3(0, 0, 2.f)));
    const Rgb c = Draw().At(kMid, kMid);
    EXPECT_TRUE(Near(c, {255, 0, 0}, 3)) << c;
}

TEST_P(RenderTest, TransparentObjectsBlendBackToFront) {
    SimpleScene();
    auto square = Square(3.f);
    Material red("red", Color(1.f, 0.f, 0.f));
    red.shading = Shading::Unlit;
    Material green("green", Color(0.f, 1.f, 0.f, 0.5f));
    green.shading = Shading::Unlit;
    green.blend = BlendMode::Transparent;
    Material blue("blue", Color(0.f, 0.f, 1.f, 0.5f));
    blue.shading = Shading::Unlit;
    blue.blend = BlendMode::Transparent;
    Add(*square, red, At(Vector3(0, 0, 2.f)));
    // Listed near first: drawn in that order the far green would end on top.
    Add(*square, blue, At(Vector3(0, 0, 0.f)));
    Add(*square, green, At(Vector3(0, 0, 1.f)));
    const Rgb c = Draw().At(kMid, kMid);
    // red, then green at half, then blue at half; the other order would give (64, 128, 64).
    EXPECT_TRUE(Near(c, {64, 64, 128}, 4)) << c;
}

TEST_P(RenderTest, AdditiveMaterialsAddLight) {
    SimpleScene();
    auto square = Square(3.f);
    Material red("red", Color(0.5f, 0.f, 0.f));
    red.shading = Shading::Unlit;
    Material glow("glow", Color(0.5f, 0.25f, 0.f, 1.f));
    glow.shading = Shading::Unlit;
    glow.blend = BlendMode::Additive;
    Add(*square, red, At(Vector3(0, 0, 1.f)));
    Add(*square, glow, At(Vector3(0, 0, 0.f)));
    const Rgb c = Draw().At(kMid, kMid);
    EXPECT_TRUE(Near(c, {255, 64, 0}, 3)) << c;
}

TEST_P(RenderTest, EmissionUnlitAndVertexColoursCombine) {
    SimpleScene();
    frame.lights.clear();
    frame.environment.ambientSky = frame.environment.ambientEquator = frame.environment.ambientGround = Color::Black();
    auto square = Square(2.f, false, Color(0.5f, 1.f, 1.f));
    Material dark("dark", Color(1.f, 1.f, 1.f));
    dark.emission = Color(0.f, 0.f, 0.5f);
    Material unlit("unlit", Color(1.f, 0.5f, 1.f));
    unlit.shading = Shading::Unlit;
    Material plain("plain", Color(1.f, 0.5f, 1.f));
    plain.shading = Shading::Unlit;
    plain.useVertexColor = false;
    Add(*square, dark, At(Vector3(-2.2f, 0, 0)));
    Add(*square, unlit, At(Vector3(0, 0, 0)));
    Add(*square, plain, At(Vector3(2.2f, 0, 0)));
    Picture p = Draw();
    EXPECT_TRUE(Near(p.At(kMid - 40, kMid), {0, 0, 128}, 3)) << p.At(kMid - 40, kMid);
    EXPECT_TRUE(Near(p.At(kMid, kMid), {128, 128, 255}, 3)) << p.At(kMid, kMid);
    EXPECT_TRUE(Near(p.At(kMid + 40, kMid), {255, 128, 255}, 3)) << p.At(kMid + 40, kMid);
}

TEST_P(RenderTest, TexturesFollowTheMaterialOffsetAndScale) {
    SimpleScene();
    auto tex = std::make_shared<Texture2D>(2, 1, "halves");
    tex->SetPixel(0, 0, Color(1.f, 0.f, 0.f));
    tex->SetPixel(1, 0, Color(0.f, 0.f, 1.f));
    tex->filterMode = FilterMode::Point;
    tex->mipmaps = false;
    auto square = Square(4.f);
    Material mat("tex");
    mat.shading = Shading::Unlit;
    mat.mainTexture = tex;
    Add(*square, mat, At(Vector3(0.f)));
    Picture p = Draw();
    EXPECT_TRUE(Near(p.At(kMid - 20, kMid), {255, 0, 0}, 2)) << p.At(kMid - 20, kMid);
    EXPECT_TRUE(Near(p.At(kMid + 20, kMid), {0, 0, 255}, 2)) << p.At(kMid + 20, kMid);

    mat.mainTextureScale = Vector2(0.5f, 1.f);
    mat.mainTextureOffset = Vector2(0.5f, 0.f);
    p = Draw();
    EXPECT_TRUE(Near(p.At(kMid - 20, kMid), {0, 0, 255}, 2)) << p.At(kMid - 20, kMid);

    // New pixels reach the GPU once the texture says they changed.
    tex->SetPixel(1, 0, Color(0.f, 1.f, 0.f));
    tex->Apply();
    p = Draw();
    EXPECT_TRUE(Near(p.At(kMid - 20, kMid), {0, 255, 0}, 2)) << p.At(kMid - 20, kMid);
}

TEST_P(RenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    CameraView world = LookAt(Vector3(0, 0, -6), Vector3(0.f));
    world.clearColor = Color(1.f, 0.f, 0.f);
    world.depth = 0;
    world.cullingMask = ~(1u << 5);
    CameraView inset = world;
    inset.clearColor = Color(0.f, 1.f, 0.f);
    inset.depth = 1;
    inset.viewport = RectF{0.5f, 0.f, 0.5f, 1.f};
    CameraView overlay = world;
    overlay.clear = CameraClear::DepthOnly;
    overlay.depth = 2;
    overlay.cullingMask = 1u << 5;
    overlay.clearColor = Color(0.f, 0.f, 1.f);
    // Listed out of order on purpose.
    frame.cameras = {overlay, inset, world};
    auto box = Box(Vector3(1.f));
    Material white("white");
    white.shading = Shading::Unlit;
    Add(*box, white, At(Vector3(0, 2.2f, 0)), 5);  // only the overlay sees it
    Picture p = Draw();
    EXPECT_TRUE(Near(p.At(10, kMid), {255, 0, 0}, 1)) << p.At(10, kMid);
    EXPECT_TRUE(Near(p.At(kSize - 10, kMid), {0, 255, 0}, 1)) << p.At(kSize - 10, kMid);
    // The overlay kept both clears and drew its layer on top (above the centre, in the picture's top half).
    int white_pixels = 0;
    for (int y = 0; y < kMid; ++y)
        for (int x = 0; x < kSize; ++x) white_pixels += p.At(x, y).Sum() == 765;
    EXPECT_GT(white_pixels, 50);
}

TEST_P(RenderTest, RepeatedMeshAndMaterialBecomeOneInstancedDraw) {
    SimpleScene();
    frame.cameras[0] = LookAt(Vector3(0, 30, -1), Vector3(0, 0, 0));
    auto tile = Box(Vector3(0.9f, 0.2f, 0.9f));
    auto other = Box(Vector3(0.5f));
    Material road("road", Color(0.5f, 0.5f, 0.5f));
    Material car("car", Color(1.f, 0.f, 0.f));
    for (int i = 0; i < 300; ++i)
        Add(*tile, road, At(Vector3(static_cast<float>(i % 20) - 10.f, 0, static_cast<float>(i / 20) - 7.f)));
    for (int i = 0; i < 5; ++i) Add(*other, car, At(Vector3(static_cast<float>(i), 1.f, 0)));
    Add(*tile, road, At(Vector3(0, 0, 9.f), Vector3(-1.f, 1.f, 1.f)));  // mirrored: its own draw
    Picture p = Draw();
    const auto& s = renderer->LastStats();
    EXPECT_EQ(s.meshItems, 306);
    EXPECT_EQ(s.meshDrawCalls, 3);
    EXPECT_EQ(s.cachedMeshes, 2);
    // Every instance is drawn, not just the first: the tiles cover much of the picture.
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) covered += p.At(x, y).Sum() > 30;
    EXPECT_GT(covered, kSize * kSize * 15 / 100);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RenderTest, GpuCopiesFollowMeshChangesAndAreDroppedWhenUnused) {
    SimpleScene();
    auto square = Square(3.f, false, Color(1.f, 0.f, 0.f));
    Material mat("unlit");
    mat.shading = Shading::Unlit;
    Add(*square, mat, At(Vector3(0.f)));
    EXPECT_TRUE(Near(Draw().At(kMid, kMid), {255, 0, 0}, 2));

    for (auto& v : square->vertices) v.color = Color(0.f, 1.f, 0.f);
    square->MarkChanged();
    EXPECT_TRUE(Near(Draw().At(kMid, kMid), {0, 255, 0}, 2));
    EXPECT_EQ(renderer->LastStats().cachedMeshes, 1);

    renderer->SetCacheLifetime(0.0);
    frame.opaque.clear();
    Draw();
    EXPECT_EQ(renderer->LastStats().cachedMeshes, 0);
    // And it comes back when needed again.
    Add(*square, mat, At(Vector3(0.f)));
    EXPECT_TRUE(Near(Draw().At(kMid, kMid), {0, 255, 0}, 2));
}

// Items wholly outside the camera's view are not sent; one reaching into it from outside is, and so is
// one whose vertices were moved into view without its bounds being brought up to date.
TEST_P(RenderTest, OnlyWhatReachesIntoTheViewIsDrawn) {
    SimpleScene();
    auto box = Box(Vector3(1.f));
    auto wall = Box(Vector3(1.f));
    auto stale = Square(2.f, false, Color(0.f, 1.f, 0.f));
    for (auto& v : stale->vertices) v.position += Vector3(0.f, 40.f, 0.f);
    stale->RecalculateBounds();                                              // the bounds say far above the view...
    for (auto& v : stale->vertices) v.position -= Vector3(0.f, 41.5f, 0.f);  // ...the vertices: inside it
    stale->MarkChanged();
    Material grey("grey", Color(0.6f, 0.6f, 0.6f));
    Material green("green");
    green.shading = Shading::Unlit;
    Add(*box, grey, At(Vector3(0.f)));                                       // in view
    Add(*box, grey, At(Vector3(0.f, 0.f, -12.f)));                           // behind the camera
    Add(*box, grey, At(Vector3(40.f, 0.f, 0.f)));                            // far to the side
    Add(*box, grey, At(Vector3(0.f, 0.f, 500.f)));                           // beyond the far plane
    Add(*wall, grey, At(Vector3(-9.f, 0.f, 0.f), Vector3(16.f, 1.f, 1.f)));  // centre outside, reaches in
    Add(*stale, green, At(Vector3(0.f)));
    const Picture p = Draw();
    EXPECT_EQ(renderer->LastStats().meshItems, 3);
    EXPECT_GT(p.At(kMid, kMid).Sum(), 60) << "the box in view";
    EXPECT_GT(p.At(4, kMid).Sum(), 60) << "the wall reaching in from the left";
    EXPECT_TRUE(Near(p.At(kMid, kMid + 28), {0, 255, 0}, 2)) << "the square below, drawn by its vertices";
}

// The warm-up ends, draws nothing, and leaves every later frame as it would have been.
TEST_P(RenderTest, WarmingUpChangesNoPicture) {
    const LitAndGlass scene = LitAndGlassScene();
    const Picture before = Draw();

    GlRenderer fresh;
    ASSERT_TRUE(fresh.Init());
    int steps = 0;
    while (fresh.WarmUpStep()) ASSERT_LT(++steps, 1000) << "the warm-up never ends";
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(fresh.WarmUpStep());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    fresh.Render(frame);
    int w = 0, h = 0;
    EXPECT_EQ(fresh.ReadPixels(w, h), before.rgba);
}

// A launch warms up what an earlier one drew and nothing more; notes it cannot trust (damaged,
// cut short, from another layout of the variants) plan nothing, and the frames draw the same.
TEST_P(RenderTest, TheWarmUpFollowsTheNotesOfAnEarlierLaunch) {
    const LitAndGlass scene = LitAndGlassScene();
    const Picture before = Draw();
    const std::string notes = renderer->WarmUpNotes();

    const auto warmUpSteps = [](GlRenderer& r) {
        int steps = 0;
        while (r.WarmUpStep() && steps < 1000) ++steps;
        return steps;
    };
    const auto drawsAsBefore = [&](GlRenderer& r) {
        r.Render(frame);
        int w = 0, h = 0;
        return r.ReadPixels(w, h) == before.rgba;
    };
    {
        GlRenderer next;
        ASSERT_TRUE(next.Init());
        EXPECT_TRUE(next.PlanWarmUp(notes));
        EXPECT_EQ(warmUpSteps(next), 2) << notes;  // one lit variant, opaque and blended
        EXPECT_TRUE(drawsAsBefore(next));
        EXPECT_EQ(next.WarmUpNotes(), notes);
    }
    const std::string header = notes.substr(0, notes.find('\n') + 1);
    const std::string bad[] = {
        "",
        header,                                          // cut short: no end line
        notes.substr(0, notes.size() - 2),               // cut inside the end line
        "cornerline warm-up 1 variants 32\n2 3\nend\n",  // another layout of the variants
        header + "2\nend\n",                             // a line cut short
        header + "2 9\nend\n",                           // no such draw state
        header + "2 0\nend\n",
        header + "64 1\nend\n",      // no such variant
        header + "2 3\n2 1\nend\n",  // a variant twice
        header + "2 3 \nend\n",
        header + "-2 3\nend\n",
        std::string("\0\xff\x01garbage", 10),
    };
    for (const std::string& b : bad) {
        SCOPED_TRACE(b);
        GlRenderer next;
        ASSERT_TRUE(next.Init());
        EXPECT_FALSE(next.PlanWarmUp(b));
        EXPECT_EQ(warmUpSteps(next), 0);
        EXPECT_TRUE(drawsAsBefore(next));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RenderTest, ParticlesAreSoftRoundBillboards) {
    SimpleScene();
    frame.cameras[0] = LookAt(Vector3(3, 2, -5), Vector3(0.f));  // any angle: they still face us
    frame.particles.push_back({Vector3(0.f), Color(1.f, 1.f, 1.f), 2.f, 0.f});
    frame.particleBatches.push_back({nullptr, 0, 1, 0});
    Picture p = Draw();
    const Rgb centre = p.At(kMid, kMid);
    EXPECT_GT(centre.Sum(), 600) << centre;
    // Round: the middle of a side is lit, the corner of the quad is not; soft: in between fades.
    // Half the size in pixels, at 6.16 units with a 60° field of view: 18.
    const int r = 18;
    EXPECT_EQ(p.At(kMid + r * 8 / 10, kMid - r * 8 / 10).Sum(), 0) << "square corners";
    EXPECT_GT(p.At(kMid + r * 8 / 10, kMid).Sum(), 0) << "too small";
    EXPECT_LT(p.At(kMid + r * 6 / 10, kMid).Sum(), centre.Sum()) << "hard edge";
}

TEST_P(RenderTest, TrailsDrawAsRibbonsOnTheGround) {
    frame.cameras.push_back(LookAt(Vector3(0, 10, -0.01f), Vector3(0.f)));  // looking down
    Material skid("skid", Color(0.f, 0.f, 0.f, 1.f));
    skid.blend = BlendMode::Transparent;
    frame.cameras[0].clearColor = Color(1.f, 1.f, 1.f);
    for (int i = 0; i < 5; ++i) {
        const float z = -2.f + i;
        frame.trailPoints.push_back({Vector3(-0.3f, 0, z), Color::White()});
        frame.trailPoints.push_back({Vector3(0.3f, 0, z), Color::White()});
    }
    frame.trailBatches.push_back({&skid, 0, 10, 0});
    Picture p = Draw();
    EXPECT_LT(p.At(kMid, kMid).Sum(), 10) << p.At(kMid, kMid);
    EXPECT_EQ(p.At(kMid + 30, kMid).Sum(), 765) << "the ribbon is too wide";
}

// Trails and particles share one vertex buffer and a frame: batches the camera does not see, or
// too short to draw, must neither show nor shift where the later batches start.
TEST_P(RenderTest, TrailsAndParticlesInOneFrameSkipHiddenAndShortBatches) {
    frame.cameras.push_back(LookAt(Vector3(0, 10, -0.01f), Vector3(0.f)));  // looking down: +x right, +z up
    frame.cameras[0].clearColor = Color(1.f, 1.f, 1.f);
    frame.cameras[0].cullingMask = ~(1u << 3);
    Material ribbon("ribbon");
    ribbon.blend = BlendMode::Transparent;
    const Color red(1.f, 0.f, 0.f), blue(0.f, 0.f, 1.f);
    const auto trail = [&](float x, int pairs, int layer) {
        frame.trailBatches.push_back(
            {&ribbon, static_cast<uint32_t>(frame.trailPoints.size()), static_cast<uint32_t>(pairs * 2), layer});
        for (int i = 0; i < pairs; ++i) {
            const float z = -2.f + i;
            frame.trailPoints.push_back({Vector3(x - 0.3f, 0, z), red});
            frame.trailPoints.push_back({Vector3(x + 0.3f, 0, z), red});
        }
    };
    trail(-3.f, 5, 3);  // hidden layer
    trail(3.f, 1, 0);   // one pair: nothing to draw yet
    trail(-1.5f, 5, 0);
    // The hidden batch's material would turn the visible dot black if their ranges were swapped.
    Material green("green", Color(0.f, 1.f, 0.f));
    green.blend = BlendMode::Transparent;
    const auto particle = [&](float x, const Material* m, int layer) {
        frame.particleBatches.push_back({m, static_cast<uint32_t>(frame.particles.size()), 1, layer});
        frame.particles.push_back({Vector3(x, 0, 3.5f), blue, 1.5f, 0.f});
    };
    particle(-2.f, &green, 3);  // hidden layer
    particle(2.f, nullptr, 0);
    const Picture p = Draw();

    // About 11 pixels a unit from the centre at this height.
    const auto px = [](float x) { return kMid + static_cast<int>(std::lround(x * 11.1f)); };
    const auto row = [](float z) { return kMid - static_cast<int>(std::lround(z * 11.1f)); };
    for (float z : {-1.8f, 0.f, 1.8f})
        EXPECT_TRUE(Near(p.At(px(-1.5f), row(z)), {255, 0, 0}, 2))
            << "the ribbon at z " << z << ": " << p.At(px(-1.5f), row(z));
    EXPECT_EQ(p.At(px(-3.f), row(0.f)).Sum(), 765) << "a hidden trail is drawn";
    EXPECT_EQ(p.At(px(0.75f), row(-1.8f)).Sum(), 765) << "the short trail's points were drawn into the next ribbon";
    const Rgb dot = p.At(px(2.f), row(3.5f));
    EXPECT_TRUE(dot.b > 250 && dot.r < 60 && dot.g < 60) << "the particle is missing: " << dot;
    EXPECT_EQ(p.At(px(-2.f), row(3.5f)).Sum(), 765) << "a hidden particle is drawn";
    EXPECT_EQ(p.At(px(2.f), row(0.f)).Sum(), 765) << "the particle pass drew more than its dot";
}

INSTANTIATE_TEST_SUITE_P(Api, RenderTest, ::testing::Bool(), ApiName);
INSTANTIATE_TEST_SUITE_P(Api, FogTest, ::testing::Bool(), ApiName);

}  // namespace
