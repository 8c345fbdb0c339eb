/*
 * Writes a small four-channel picture with WritePng, decodes it with stb_image and compares the
 * bytes, then checks inputs for which WritePng must return false.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>

#include "platform/gl/Screenshot.h"

namespace {

TEST(Screenshot, WritesAPngThatReadsBackTopRowFirst) {
    const int w = 3, h = 2;
    std::vector<uint8_t> px(w * h * 4);
    // The 24 bytes run from 0 to 161 without a repeat, so swapped rows, pixels or channels cannot
    // compare equal.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    const auto path = std::filesystem::temp_directory_path() / ("cl_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(WritePng(path.string(), px, w, h));
    int rw = 0, rh = 0, n = 0;
    unsigned char* back = stbi_load(path.string().c_str(), &rw, &rh, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), back));
    stbi_image_free(back);
    std::filesystem::remove(path);
}

TEST(Screenshot, RefusesMismatchedSizesAndUnwritablePaths) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    // 4 x 5 pixels would need 80 bytes, but the buffer holds 64.
    EXPECT_FALSE(WritePng("/tmp/never.png", px, 4, 5));
    EXPECT_FALSE(WritePng("/tmp/never.png", px, 0, 0));
    EXPECT_FALSE(WritePng("/nonexistent-dir/shot.png", px, 4, 4));
}

}  // namespace
