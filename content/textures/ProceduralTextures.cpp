/*
 * Computes textures pixel by pixel, with no image files and no state kept between calls, so equal
 * arguments give equal pictures. Hash scrambles a grid point and a seed, ValueNoise blends the
 * four points around a position, and Fbm layers several scales of that noise; the surface builders
 * turn the result into brightness, colour or alpha, while the plain patterns use arithmetic alone.
 * Noise repeats without a seam when the sampled range spans a whole number of periods, which is
 * why callers pass the same number as scale and period.
 */
#include "content/textures/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ProceduralTextures {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Eases 0..1 with zero slope at both ends, so neighbouring noise cells meet without a crease. The
// input must already be within 0..1.
float Smooth(float t) { return t * t * (3.f - 2.f * t); }

Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Sides are limited to 1..1024, so builders read the real size back from the texture and don't
// rely on the argument they were given.
std::shared_ptr<Texture2D> Make(int w, int h, const char* name) {
    return std::make_shared<Texture2D>(std::clamp(w, 1, 1024), std::clamp(h, 1, 1024), name);
}

// The % operator keeps the sign of a negative value, hence the second step: -1 with period 4 gives
// -1, then 3. The period must be positive.
int Wrap(int v, int period) { return ((v % period) + period) % period; }

}  // namespace

// Unsigned arithmetic wraps on overflow, which the mixing relies on. Changing a constant or a
// shift changes every noise-based texture.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result can be 0
// but never reaches 1.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.f; }

// Grid points wrap at the period: with period 4, x = 3.5 blends point 3 with point 0, so the right
// edge runs on into the left.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    period = std::max(1, period);
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = Wrap(static_cast<int>(fx), period), y0 = Wrap(static_cast<int>(fy), period);
    const int x1 = Wrap(x0 + 1, period), y1 = Wrap(y0 + 1, period);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    auto h = [&](int a, int b) { return Hash01(static_cast<uint32_t>(a), static_cast<uint32_t>(b), seed); };
    const float top = h(x0, y0) + (h(x1, y0) - h(x0, y0)) * tx;
    const float bottom = h(x0, y1) + (h(x1, y1) - h(x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

// Each octave doubles the frequency and the period together, which keeps the sum seamless, and
// halves the weight. Dividing by the total weight (1.75 for three octaves) brings the result back
// to 0..1. The seed moves by 101 so that octaves don't repeat one grid.
float Fbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0.f, amp = 1.f, norm = 0.f;
    for (int o = 0; o < std::max(1, octaves); ++o) {
        sum += ValueNoise(x, y, period, seed + static_cast<uint32_t>(o) * 101u) * amp;
        norm += amp;
        x *= 2.f;
        y *= 2.f;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

std::shared_ptr<Texture2D> Asphalt(const AsphaltOptions& o) {
    auto tex = Make(o.width, o.height, "Asphalt");
    const int w = tex->width(), h = tex->height();
    constexpr float kRoadWidth = 7.2f, kTileLength = 10.5f;
    constexpr float kLineWidth = 0.16f, kEdgeInset = 0.3f, kDashFill = 0.5f;
    const int dashes = std::max(1, o.dashesPerTile);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            const float across = (u - 0.5f) * kRoadWidth;  // metres from the centre line
            const float along = v * kTileLength;
            const float n = Fbm(u * 16.f, v * 16.f, 16, 3, o.seed) - 0.5f;
            const float grit = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), o.seed + 1) - 0.5f;
            // The noise term spans -1 to 1 and the grit -0.5 to 0.5, so brightness strays from the
            // base by at most 1.5 times o.noise.
            Color c = Scale(o.asphalt, 1.f + o.noise * (2.f * n + grit));
            // The 0.75 offset centres each dash in its section. With one dash per tile it covers
            // 0.25 to 0.75 of the length, and the gap falls across the join between tiles.
            const float dashPhase = std::fmod(along / (kTileLength / dashes) + 0.75f, 1.f);
            if (o.centreDashes && std::abs(across) < kLineWidth * 0.5f && dashPhase < kDashFill) c = o.centre;
            // The edge lines are centred 3.3 m from the middle (3.6 - 0.3) and cover 3.22 to 3.38
            // m on both sides.
            if (o.edgeLines && std::abs(std::abs(across) - (kRoadWidth * 0.5f - kEdgeInset)) < kLineWidth * 0.5f)
                c = o.line;
            tex->SetPixel(x, y, c);
        }
    }
    return tex;
}

std::shared_ptr<Texture2D> Checker(int size, int cells, const Color& a, const Color& b) {
    auto tex = Make(size, size, "Checker");
    const int n = tex->width();
    // A cell can't be smaller than a pixel. With 8 pixels and 2 cells, x 0..3 is cell 0 and 4..7
    // is cell 1; an even count is needed for the colours to alternate across a repeated edge.
    cells = std::clamp(cells, 1, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) tex->SetPixel(x, y, ((x * cells / n + y * cells / n) % 2 == 0) ? a : b);
    // Point filtering keeps the cell borders hard.
    tex->filterMode = FilterMode::Point;
    return tex;
}

std::shared_ptr<Texture2D> Water(int size, const Color& deep, const Color& light, uint32_t seed) {
    auto tex = Make(size, size, "Water");
    const int n = tex->width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            // Warped bands make ripples; whole periods keep the tile seamless.
            const float warp = Fbm(u * 4.f, v * 4.f, 4, 3, seed);
            const float bands = 0.5f + 0.5f * std::sin(2.f * kPi * (3.f * v + 1.f * u) + 6.f * warp);
            const float cross = 0.5f + 0.5f * std::sin(2.f * kPi * (2.f * u - 1.f * v) + 4.f * warp);
            // The weights add up to at most 0.9 after the 0.1 offset, and the next step scales by
            // 0.8, so light never makes up more than 72 percent of the mix.
            const float t = std::clamp(0.35f * bands + 0.25f * cross + 0.4f * warp - 0.1f, 0.f, 1.f);
            Color c = Color::Lerp(deep, light, t * 0.8f);
            // Glints appear only where both waves crest together, with a product above 0.8.
            const float glint = std::clamp((bands * cross - 0.8f) * 6.f, 0.f, 1.f);  // soft crest glints
            c = Color::Lerp(c, Color::White(), 0.4f * glint);
            tex->SetPixel(x, y, c);
        }
    }
    return tex;
}

std::shared_ptr<Texture2D> Grass(int size, const Color& base, uint32_t seed) {
    auto tex = Make(size, size, "Grass");
    const int n = tex->width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            const float patches = Fbm(u * 4.f, v * 4.f, 4, 3, seed);
            const float blade = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 9);
            // Patches vary brightness from 0.85 to 1.15; then about 7 percent of pixels are
            // lightened and 5 percent darkened as single blades.
            float k = 0.85f + 0.3f * patches;
            if (blade > 0.93f) k += 0.15f;
            if (blade < 0.05f) k -= 0.15f;
            tex->SetPixel(x, y, Scale(base, k));
        }
    }
    return tex;
}

std::shared_ptr<Texture2D> Concrete(int size, const Color& base, uint32_t seed) {
    auto tex = Make(size, size, "Concrete");
    const int n = tex->width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            const float k = 0.9f + 0.1f * Fbm(u * 8.f, v * 8.f, 8, 3, seed) +
                            0.04f * (Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) - 0.5f);
            tex->SetPixel(x, y, Scale(base, k));
        }
    }
    return tex;
}

std::shared_ptr<Texture2D> BlockFacade(const FacadeOptions& o) {
    auto tex = Make(o.size, o.size, "BlockFacade");
    const int n = tex->width();
    const int floors = std::clamp(o.floors, 1, n / 4), columns = std::clamp(o.columns, 1, n / 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // With 128 pixels and 4 columns, x = 33 falls in column 1, and cu is 4/128 plus half a
            // pixel, about 0.047. The integer remainder avoids rounding drift between columns.
            const int col = x * columns / n, row = y * floors / n;
            // Position inside this window's cell, 0..1.
            const float cu = static_cast<float>(x * columns % n) / n + 0.5f / n * columns;
            const float cv = static_cast<float>(y * floors % n) / n + 0.5f / n * floors;
            Color c = Scale(o.wall, 0.96f + 0.04f * Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), o.seed));
            const bool inWindow = cu > 0.18f && cu < 0.82f && cv > 0.22f && cv < 0.85f;
            // The frame area contains the window area, so the window is tested first and only the
            // ring round it gets the frame colour.
            const bool inFrame = cu > 0.14f && cu < 0.86f && cv > 0.16f && cv < 0.89f;
            if (inWindow) {
                // Hashes the cell and not the pixel, so a whole window is lit or dark. A fraction
                // of 0 lights none and 1 lights them all.
                const bool lit =
                    Hash01(static_cast<uint32_t>(col), static_cast<uint32_t>(row), o.seed + 3) < o.litFraction;
                if (lit) {
                    c = o.litWindow;
                } else {
                    // A diagonal sheen reads as glass.
                    const float sheen =
                        std::clamp(1.f - std::abs((cu - 0.18f) / 0.64f - (cv - 0.22f) / 0.63f) * 3.f, 0.f, 1.f);
                    // The highlight's share runs from 0.15 up to 0.65 on the diagonal, or 0.45 in
                    // the lower half of the cell.
                    c = Color::Lerp(o.window, o.windowHighlight, 0.15f + 0.5f * sheen * (cv > 0.5f ? 1.f : 0.6f));
                }
            } else if (inFrame) {
                c = o.frame;
            }
            tex->SetPixel(x, y, c);
        }
    }
    return tex;
}

std::shared_ptr<Texture2D> Stripes(int size, int pairs, const Color& a, const Color& b, bool diagonal) {
    auto tex = Make(size, size, "Stripes");
    const int n = tex->width();
    pairs = std::clamp(pairs, 1, n / 2);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Moving by a full texture size adds 2 * pairs stripes, an even number, so diagonal
            // stripes also join up across both edges.
            const int s = diagonal ? x + y : x;
            tex->SetPixel(x, y, ((s * pairs * 2 / n) % 2 == 0) ? a : b);
        }
    }
    return tex;
}

std::shared_ptr<Texture2D> Gradient(int height, const Color& bottom, const Color& top, int width) {
    auto tex = Make(width, height, "Gradient");
    const int h = tex->height();
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the last row exactly the top colour. A single row would divide
        // by zero, so it takes the bottom colour.
        const Color c = Color::Lerp(bottom, top, h > 1 ? static_cast<float>(y) / (h - 1) : 0.f);
        for (int x = 0; x < tex->width(); ++x) tex->SetPixel(x, y, c);
    }
    // Clamping stops filtering from blending the top row with the bottom one at the edges.
    tex->wrapMode = WrapMode::Clamp;
    return tex;
}

std::shared_ptr<Texture2D> SoftDot(int size) {
    auto tex = Make(size, size, "SoftDot");
    const int n = tex->width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2.f - 1.f, dy = (y + 0.5f) / n * 2.f - 1.f;
            // Capped at 1 because the corners reach nearly 2, where the squared falloff would rise
            // again and leave them visible. Halfway out, alpha is about 0.56.
            const float r2 = std::min(dx * dx + dy * dy, 1.f);
            const float a = (1.f - r2) * (1.f - r2);
            tex->SetPixel(x, y, Color(1.f, 1.f, 1.f, a));
        }
    }
    tex->wrapMode = WrapMode::Clamp;
    return tex;
}

std::shared_ptr<Texture2D> SmokePuff(int size, uint32_t seed) {
    auto tex = Make(size, size, "SmokePuff");
    const int n = tex->width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            const float dx = u * 2.f - 1.f, dy = v * 2.f - 1.f;
            const float lump = Fbm(u * 4.f, v * 4.f, 4, 3, seed);
            // The noise varies the radius at which the puff ends between 0.7 and 1, giving an
            // uneven outline that still fades out before the texture's border.
            const float r = std::sqrt(dx * dx + dy * dy) / (0.7f + 0.3f * lump);
            const float a = std::clamp(1.f - r, 0.f, 1.f);
            const float shade = 0.8f + 0.2f * lump;
            tex->SetPixel(x, y, Color(shade, shade, shade, Smooth(a) * (0.6f + 0.4f * lump)));
        }
    }
    tex->wrapMode = WrapMode::Clamp;
    return tex;
}

}  // namespace ProceduralTextures
