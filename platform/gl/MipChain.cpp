#include "platform/gl/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace mipchain {

namespace {

bool ExactSide(int n) { return n == 1 || n == 3 || n % 2 == 0; }

// Where a texel of the smaller level samples along one side: the first of the two texels it
// blends and the weight of the second, out of 256. An even side blends each pair evenly; a side
// of 3 or 1 hits a texel's centre.
struct Tap {
    int first;
    int weight;
};
Tap TapFor(int side, int i) {
    if (side % 2 == 0) return {2 * i, 128};
    return {side == 3 ? 1 : 0, 0};
}

int Blend(int a, int b, int weight) { return (a * (256 - weight) + b * weight + 128) >> 8; }

}  // namespace

bool Exact(int width, int height) {
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2))
        if (!ExactSide(w) || !ExactSide(h)) return false;
    return width > 0 && height > 0;
}

std::vector<uint8_t> Halve(const uint8_t* rgba, int width, int height) {
    const int nw = std::max(1, width / 2), nh = std::max(1, height / 2);
    std::vector<uint8_t> out(static_cast<std::size_t>(nw) * nh * 4);
    const auto at = [&](int x, int y, int c) {
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<int>(rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]);
    };
    for (int y = 0; y < nh; ++y) {
        const Tap ty = TapFor(height, y);
        for (int x = 0; x < nw; ++x) {
            const Tap tx = TapFor(width, x);
            for (int c = 0; c < 4; ++c) {
                const int top = Blend(at(tx.first, ty.first, c), at(tx.first + 1, ty.first, c), tx.weight);
                const int bottom = Blend(at(tx.first, ty.first + 1, c), at(tx.first + 1, ty.first + 1, c), tx.weight);
                out[(static_cast<std::size_t>(y) * nw + x) * 4 + c] =
                    static_cast<uint8_t>(Blend(top, bottom, ty.weight));
            }
        }
    }
    return out;
}

}  // namespace mipchain
