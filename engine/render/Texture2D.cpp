/*
 * Stores colours as four bytes per pixel in one row-by-row array, converting between float
 * channels and bytes. Writes outside the image are dropped, while reads outside it take the
 * nearest edge pixel.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {
uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
// Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

// Sizes below 1 become 1, which keeps the clamps in GetPixel within a valid range.
Texture2D::Texture2D(int w, int h, std::string texName)
    : name(std::move(texName)),
      width_(std::max(1, w)),
      height_(std::max(1, h)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 255),
      id_(NextTextureId()) {}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}
