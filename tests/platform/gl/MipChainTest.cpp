/*
 * Checks the CPU-side halving of RGBA8 images against hand-worked values and against the mipmaps
 * the GL driver generates. The plain tests need no GL context: one feeds small images to Halve,
 * the other asks Exact which sizes can be halved all the way down. The GL test uploads noise, lets
 * the driver build its chain, then repeats Halve on its own previous result and compares level by
 * level.
 */
#include "platform/gl/MipChain.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

// The same seed gives the same noise, so a failure repeats. Each byte is the top one of the state,
// because the low bits of such a generator repeat after short cycles.
std::vector<uint8_t> Pixels(int w, int h, uint32_t seed) {
    std::vector<uint8_t> p(static_cast<std::size_t>(w) * h * 4);
    for (uint8_t& b : p) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return p;
}

TEST(MipChain, EachAxisBlendsAndRoundsOnItsOwn) {
    struct Case {
        int w, h;
        std::vector<uint8_t> in;  // one channel shown; the others are copies of it
        std::vector<uint8_t> out;
    };
    // Halves round up at each step: 1x4 pairs 0|3 to 1.5, so 2, and 100|201 to 150.5, so 151.
    const Case cases[] = {
        {2, 2, {0, 1, 0, 0}, {1}},       // across 0|1 rounds to 1, down 1|0 to 1: not the mean, 0
        {2, 2, {10, 20, 30, 40}, {25}},  // 15 and 35, then 25
        {2, 2, {255, 255, 255, 254}, {255}},
        {3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {5}},  // a side of 3 takes its middle texel
        {1, 4, {0, 3, 100, 201}, {2, 151}},        // a side of 1 stays
        {4, 1, {9, 9, 0, 255}, {9, 128}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        for (uint8_t v : c.in) rgba.insert(rgba.end(), {v, v, v, v});
        const std::vector<uint8_t> got = mipchain::Halve(rgba.data(), c.w, c.h);
        // Must stop here on a wrong size, since the loop below indexes the expected values by the
        // result's length.
        ASSERT_EQ(got.size(), c.out.size() * 4) << c.w << "x" << c.h;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.out[i / 4]) << c.w << "x" << c.h << " @" << i;
    }
}

TEST(MipChain, SizesItCannotMakeExactlyAreLeftToTheDriver) {
    // Each side here is a power of two or three times one, so halving meets no odd side but 3 and
    // 1.
    for (auto [w, h] : {std::pair{64, 64}, {96, 96}, {128, 32}, {6, 12}, {1, 8}, {3, 1}, {1, 1}})
        EXPECT_TRUE(mipchain::Exact(w, h)) << w << "x" << h;
    // 80 goes 40, 20, 10, 5 and ends on an odd side above 3, though 24 alone would pass.
    for (auto [w, h] : {std::pair{5, 4}, {10, 10}, {64, 7}, {0, 4}, {24, 80}})
        EXPECT_FALSE(mipchain::Exact(w, h)) << w << "x" << h;
}

// The chain must be the driver's own, texel for texel, or textures would look different from
// those it made itself. The rounding is the software rasteriser's: other drivers may differ.
class MipChainGlTest : public GlFixture {};

TEST_P(MipChainGlTest, LevelsEqualWhatTheDriverGenerates) {
    const std::string driverName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (driverName.find("llvmpipe") == std::string::npos) GTEST_SKIP() << "rounding checked on llvmpipe only";
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glGenFramebuffers(1, &fbo);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (auto [w0, h0] : {std::pair{64, 64}, {96, 96}, {128, 32}, {6, 12}, {1, 8}}) {
        std::vector<uint8_t> ours = Pixels(w0, h0, static_cast<uint32_t>(w0 * 131 + h0));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w0, h0, 0, GL_RGBA, GL_UNSIGNED_BYTE, ours.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        for (int level = 1, w = w0, h = h0; w > 1 || h > 1; ++level) {
            // Halve takes the size of the level above, so w and h shrink only afterwards: 6x12
            // gives 3x6, 1x3, 1x1.
            ours = mipchain::Halve(ours.data(), w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            // glReadPixels reads from a framebuffer, so each level is attached in turn.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, level);
            ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            std::vector<uint8_t> driver(ours.size());
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
            EXPECT_TRUE(driver == ours) << w0 << "x" << h0 << " level " << level;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Api, MipChainGlTest, ::testing::Bool(), ApiName);

}  // namespace
