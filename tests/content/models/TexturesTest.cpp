/*
 * Generates the procedural textures and checks their pixels. One parameterised test runs the same
 * size, repeatability and variation checks on a table of generators; the separate tests then
 * sample known pixels for what is particular to a texture, such as road lines, lit windows or
 * transparent edges. The last test checks the noise functions for wrapping, then the water texture
 * for a visible seam. Brightness comparisons go through Luma with a margin, while flat colours are
 * compared exactly.
 */
#include "content/textures/ProceduralTextures.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/content/models/MeshChecks.h"

namespace {

namespace PT = ProceduralTextures;
using meshcheck::Luma;

// Holds a callback rather than a finished texture, so the test can generate the same texture twice
// and compare the results.
struct TextureCase {
    const char* name;
    std::function<std::shared_ptr<Texture2D>()> make;
    int width, height;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }

class ProceduralTexture : public ::testing::TestWithParam<TextureCase> {};

TEST_P(ProceduralTexture, DeterministicAndTheRightSize) {
    // Equal pixels show the generator is repeatable; different ids show that two textures were
    // really made, not one handed out twice.
    const auto a = GetParam().make(), b = GetParam().make();
    EXPECT_EQ(a->width(), GetParam().width);
    EXPECT_EQ(a->height(), GetParam().height);
    EXPECT_EQ(a->Pixels(), b->Pixels());
    EXPECT_NE(a->Id(), b->Id());
    // Not a flat fill: every texture has some structure.
    bool varied = false;
    for (int y = 0; y < a->height() && !varied; ++y)
        for (int x = 0; x < a->width() && !varied; ++x) varied = !(a->GetPixel(x, y) == a->GetPixel(0, 0));
    EXPECT_TRUE(varied);
}

INSTANTIATE_TEST_SUITE_P(All, ProceduralTexture,
                         ::testing::Values(TextureCase{"Asphalt", [] { return PT::Asphalt(); }, 128, 256},
                                           TextureCase{"Checker", [] { return PT::Checker(64, 8); }, 64, 64},
                                           TextureCase{"Water", [] { return PT::Water(128); }, 128, 128},
                                           TextureCase{"Grass", [] { return PT::Grass(64); }, 64, 64},
                                           TextureCase{"Concrete", [] { return PT::Concrete(64); }, 64, 64},
                                           TextureCase{"BlockFacade", [] { return PT::BlockFacade(); }, 128, 128},
                                           TextureCase{"Stripes", [] { return PT::Stripes(64, 3); }, 64, 64},
                                           TextureCase{"Gradient", [] { return PT::Gradient(128); }, 8, 128},
                                           TextureCase{"SoftDot", [] { return PT::SoftDot(64); }, 64, 64},
                                           TextureCase{"SmokePuff", [] { return PT::SmokePuff(64); }, 64, 64}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(ProceduralTextures, AsphaltLinesAreBrighterThanTheRoad) {
    PT::AsphaltOptions o;
    const auto tex = PT::Asphalt(o);
    const int w = tex->width(), h = tex->height();
    // Turns metres into a pixel: across runs from -3.6 to just under 3.6 with 0 in the middle,
    // along from 0 to just under 10.5. At 128 by 256, (0, 2.625) becomes pixel (64, 64) and (3.3,
    // 1) becomes (122, 24).
    auto at = [&](float metresAcross, float metresAlong) {
        const int x = static_cast<int>((metresAcross / 7.2f + 0.5f) * w);
        const int y = static_cast<int>(metresAlong / 10.5f * h);
        return tex->GetPixel(x, y);
    };
    // The first dash of a tile is centred a quarter of the way along it.
    const Color asphalt = at(1.5f, 2.625f), centre = at(0.f, 2.625f), gap = at(0.f, 5.25f);
    const Color edge = at(3.3f, 1.f), edgeLeft = at(-3.3f, 7.f);
    EXPECT_GT(Luma(centre), Luma(asphalt) + 0.3f);
    EXPECT_GT(Luma(edge), Luma(asphalt) + 0.3f);
    EXPECT_GT(Luma(edgeLeft), Luma(asphalt) + 0.3f);
    EXPECT_LT(Luma(gap), Luma(asphalt) + 0.1f);  // dashes, not a solid line
    o.centreDashes = o.edgeLines = false;
    const auto plain = PT::Asphalt(o);
    // The same pixel that held the centre dash above must now be about as dark as the road.
    EXPECT_LT(Luma(plain->GetPixel(w / 2, static_cast<int>(0.25f * h))), Luma(asphalt) + 0.1f);
}

TEST(ProceduralTextures, FacadeLightsWindowsOnlyWhenAsked) {
    PT::FacadeOptions o;
    // Counts pixels of exactly the lit-window colour, so any shading of lit panes in the generator
    // would bring the count down.
    auto countLit = [&](const Texture2D& t) {
        int lit = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) lit += t.GetPixel(x, y) == Color::Bytes(255, 220, 120) ? 1 : 0;
        return lit;
    };
    o.litFraction = 0.f;
    EXPECT_EQ(countLit(*PT::BlockFacade(o)), 0);
    o.litFraction = 1.f;
    const int all = countLit(*PT::BlockFacade(o));
    o.litFraction = 0.5f;
    const int half = countLit(*PT::BlockFacade(o));
    // At least an eighth of the facade, over 2048 of its 16384 pixels, must be lit when the
    // fraction is 1.
    EXPECT_GT(all, 128 * 128 / 8);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, all);
}

TEST(ProceduralTextures, StripesCheckerAndGradientUseTheirColours) {
    const Color red = Color::Bytes(230, 40, 40);
    const auto stripes = PT::Stripes(64, 2, red, Color::White(), true);
    EXPECT_EQ(stripes->GetPixel(0, 0), red);
    EXPECT_EQ(stripes->GetPixel(20, 0), Color::White());  // bands are 16 px wide along x + y
    // Bands follow x + y, so 10 + 10 = 20 falls in the second band (16 to 31), just as (20, 0)
    // does.
    EXPECT_EQ(stripes->GetPixel(10, 10), Color::White());
    const auto checker = PT::Checker(64, 8, Color::White(), Color::Black());
    EXPECT_EQ(checker->GetPixel(0, 0), Color::White());
    EXPECT_EQ(checker->GetPixel(8, 0), Color::Black());
    // One cell across flips the colour; one across and one along flips it twice, back to white.
    EXPECT_EQ(checker->GetPixel(8, 8), Color::White());
    const auto sky = PT::Gradient(64, Color::Black(), Color::White());
    EXPECT_EQ(sky->GetPixel(0, 0), Color::Black());
    EXPECT_EQ(sky->GetPixel(0, 63), Color::White());
    EXPECT_LT(Luma(sky->GetPixel(0, 20)), Luma(sky->GetPixel(0, 40)));
}

TEST(ProceduralTextures, SpritesFadeToTransparentEdges) {
    for (const auto& tex : {PT::SoftDot(64), PT::SmokePuff(64)}) {
        EXPECT_GT(tex->GetPixel(32, 32).a, 0.5f) << tex->name;
        EXPECT_EQ(tex->GetPixel(0, 0).a, 0.f) << tex->name;
        EXPECT_EQ(tex->GetPixel(63, 32).a, 0.f) << tex->name;
        EXPECT_EQ(tex->wrapMode, WrapMode::Clamp);
    }
    const auto dot = PT::SoftDot(64);
    // Samples lie 0, 12 and 24 pixels from the middle, so alpha must keep falling outward.
    EXPECT_GT(dot->GetPixel(32, 32).a, dot->GetPixel(44, 32).a);
    EXPECT_GT(dot->GetPixel(44, 32).a, dot->GetPixel(56, 32).a);
}

TEST(ProceduralTextures, NoiseWrapsSoTilesAreSeamless) {
    for (float x : {0.f, 0.3f, 2.7f, 5.5f}) {
        for (float y : {0.f, 1.25f, 3.9f}) {
            // The period is 4: adding 4 to x moves one period and adding 8 to y moves two. The
            // tolerance absorbs float rounding in the shifted coordinate.
            EXPECT_NEAR(PT::ValueNoise(x, y, 4, 9), PT::ValueNoise(x + 4.f, y, 4, 9), 1e-5f);
            EXPECT_NEAR(PT::ValueNoise(x, y, 4, 9), PT::ValueNoise(x, y + 8.f, 4, 9), 1e-5f);
            EXPECT_NEAR(PT::Fbm(x, y, 4, 3, 9), PT::Fbm(x + 4.f, y, 4, 3, 9), 1e-5f);
        }
    }
    // Swapping the coordinates must change the hash, or the noise would mirror across its
    // diagonal.
    EXPECT_NE(PT::Hash(1, 2, 3), PT::Hash(2, 1, 3));
    EXPECT_NE(PT::Hash(1, 2, 3), PT::Hash(1, 2, 4));
    // A seamless tile: the step across the wrap is no bigger than steps inside the texture.
    const auto water = PT::Water(128);
    // Columns 0 and 127 become neighbours when the texture repeats. Their largest step over the
    // rows is held against the step between columns 63 and 64, with some slack because that is a
    // single pair.
    float inside = 0.f, across = 0.f;
    for (int y = 0; y < 128; ++y) {
        inside = std::max(inside, std::abs(Luma(water->GetPixel(64, y)) - Luma(water->GetPixel(63, y))));
        across = std::max(across, std::abs(Luma(water->GetPixel(0, y)) - Luma(water->GetPixel(127, y))));
    }
    EXPECT_LE(across, inside * 1.5f + 0.02f);
}

}  // namespace
