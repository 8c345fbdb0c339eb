// The icons of what a level counts and the level screen's four button faces, drawn procedurally.
#include <algorithm>
#include <cmath>
#include <functional>

#include "content/missions/MissionContent.h"
#include "content/ui/UiKit.h"
#include "engine/render/Texture2D.h"

namespace MissionContent {

namespace {

// The shapes below are yes/no tests of one point, with v growing toward the top. Button samples
// the same kind of test, which is how Star serves both as an icon and as a button symbol.
std::shared_ptr<Texture2D> Icon(int size, const char* name, const std::function<bool(float, float)>& inside) {
    return UiKit::DrawnIcon(name, size, inside);
}

// The angle is measured from straight up, so a tip points up and the others follow every 72
// degrees. t runs from 1 on a tip to 0 halfway between two, which takes the outline from radius
// 0.95 down to 0.42; squaring t bends the edges inward.
bool Star(float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float a = std::atan2(u, v);
    const float sector = 2.f * 3.14159265f / 5.f;
    float t = std::fmod(std::fabs(a), sector) / sector;
    t = std::fabs(t - 0.5f) * 2.f;
    return r <= 0.42f + 0.53f * t * t;
}

// A traffic cone: a tapering body with two bands cut out, on a wide foot.
bool Cone(float u, float v) {
    if (v >= -0.95f && v <= -0.78f && std::abs(u) <= 0.85f) return true;
    if (v < -0.78f || v > 0.9f) return false;
    // 1.68 is the body's height, from -0.78 to 0.9, so the half width grows from 0.12 at the tip
    // to 0.62 where the body meets the foot.
    const float half = 0.12f + (0.9f - v) / 1.68f * 0.5f;
    if (std::abs(u) > half) return false;
    const bool band = (v > -0.35f && v < -0.15f) || (v > 0.2f && v < 0.38f);
    return !band;
}

// An oil barrel: a rounded drum with two ribs cut out.
bool Barrel(float u, float v) {
    const float w = 0.62f - 0.06f * v * v;
    if (std::abs(u) > w || std::abs(v) > 0.9f) return false;
    if (std::abs(std::abs(v) - 0.38f) < 0.07f) return false;
    // The corners are rounded with a radius of 0.12: cu and cv measure how far the point lies past
    // the start of the rounding, and 0.0144 is 0.12 squared.
    const float cu = std::max(std::abs(u) - (w - 0.12f), 0.f), cv = std::max(std::abs(v) - 0.78f, 0.f);
    return cu * cu + cv * cv <= 0.0144f;
}

// A barricade: a board of diagonal stripes on two legs.
bool Barricade(float u, float v) {
    if (std::abs(u) <= 0.9f && v >= 0.05f && v <= 0.6f) {
        // The 4 keeps the argument of fmod positive. The lowest u - v on the board is -0.9 - 0.6 =
        // -1.5, and a negative remainder would pass the test below and fill the gaps.
        const float s = std::fmod(u - v + 4.f, 0.5f);
        return s < 0.32f;
    }
    for (float x : {-0.6f, 0.6f})
        if (std::abs(u - x) <= 0.09f && v >= -0.9f && v < 0.05f) return true;
    return std::abs(v + 0.9f) <= 0.06f && std::abs(u) <= 0.85f;
}

// A chequered flag on a pole.
bool Flag(float u, float v) {
    if (u >= -0.85f && u <= -0.72f && v >= -0.95f && v <= 0.9f) return true;
    const float wave = 0.06f * std::sin((u + 0.7f) * 5.f);
    const float top = 0.85f + wave, bottom = 0.05f + wave;
    if (u < -0.72f || u > 0.9f || v > top || v < bottom) return false;
    // Both indices start at 0 because points left of the cloth or under it have already returned,
    // so the parity test never sees a negative number. cy counts from the waving lower edge, so
    // the squares ride the wave.
    const int cx = static_cast<int>(std::floor((u + 0.72f) / 0.27f));
    const int cy = static_cast<int>(std::floor((v - bottom) / 0.27f));
    // The thin rim closes the outline where an empty square meets the edge of the cloth.
    const bool edge = u > 0.84f || v > top - 0.05f || v < bottom + 0.05f;
    return edge || (cx + cy) % 2 == 0;
}

// ---- button faces: a rounded square with a light top, a border and a symbol ----

float RoundedBox(float u, float v, float half, float r) {
    const float qx = std::abs(u) - half + r, qy = std::abs(v) - half + r;
    return std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f)) +
           std::min(std::max(qx, qy), 0.f) - r;
}

bool Padlock(float u, float v) {
    const bool body = std::abs(u) <= 0.32f && v >= -0.55f && v <= -0.05f;
    const float r = std::sqrt(u * u + (v + 0.05f) * (v + 0.05f));
    // The shackle is the upper half of a ring centred on the top edge of the body, so its two ends
    // meet the body without a gap.
    const bool shackle = v > -0.05f && r >= 0.17f && r <= 0.27f;
    const bool keyhole = std::abs(u) < 0.05f && v > -0.4f && v < -0.2f;
    return (body && !keyhole) || shackle;
}

// The buttons fill this by position, so the order of the fields matters.
struct Face {
    Color top, bottom, border;
    Color symbol;
    std::function<bool(float, float)> mark;  // may be empty
};

std::shared_ptr<Texture2D> Button(const char* name, const Face& f) {
    constexpr int kSize = 192;
    auto tex = std::make_shared<Texture2D>(kSize, kSize, name);
    tex->wrapMode = WrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float inside = 0.f, border = 0.f, mark = 0.f;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const float u =
                        ((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 3.f) / kSize) * 2.f - 1.f;
                    const float v =
                        ((static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 3.f) / kSize) * 2.f - 1.f;
                    const float d = RoundedBox(u, v, 0.96f, 0.26f);
                    if (d <= 0.f) inside += 1.f / 9.f;
                    if (d <= 0.f && d > -0.09f) border += 1.f / 9.f;
                    // The symbol sits in the lower part, under the level's number.
                    if (f.mark && d <= 0.f && f.mark(u * 1.9f, (v + 0.52f) * 1.9f)) mark += 1.f / 9.f;
                }
            const float t = static_cast<float>(y) / (kSize - 1);
            Color c = Color::Lerp(f.bottom, f.top, t);
            // Dividing by the covered share keeps the colour of an edge pixel full, as its partial
            // cover goes into alpha alone. The 1e-3 prevents a division by zero outside the face.
            c = Color::Lerp(c, f.border, border > 0.f ? std::min(1.f, border / std::max(inside, 1e-3f)) : 0.f);
            c = Color::Lerp(c, f.symbol, std::min(1.f, mark / std::max(inside, 1e-3f)));
            c.a = inside;
            tex->SetPixel(x, y, c);
        }
    tex->Apply();
    return tex;
}

}  // namespace

std::shared_ptr<Texture2D> ScoreUnitIcon(MissionTables::Counts counts) {
    using MissionTables::Counts;
    // The first call draws all five icons, and later calls share them. The order here must match
    // the indices in the switch.
    static const std::shared_ptr<Texture2D> icons[] = {
        Icon(96, "FinishFlagIcon", Flag), Icon(96, "ConeIcon", Cone), Icon(96, "BarrelIcon", Barrel),
        Icon(96, "BarricadeIcon", Barricade), Icon(96, "DriftStarIcon", Star)};
    switch (counts) {
        case Counts::None:
            return icons[0];
        case Counts::Cones:
            return icons[1];
        case Counts::Barrels:
            return icons[2];
        case Counts::Barricades:
            return icons[3];
        case Counts::Drifts:
            return icons[4];
    }
    return icons[0];
}

std::shared_ptr<Texture2D> LockedButtonTexture() {
    static const auto t = Button("LockedButton", {Color::Bytes(92, 98, 118), Color::Bytes(54, 58, 74),
                                                  Color::Bytes(130, 136, 156), Color::Bytes(200, 204, 216), Padlock});
    return t;
}

std::shared_ptr<Texture2D> NewButtonTexture() {
    // The empty mark leaves the face without a symbol; Button tests it before calling, since
    // calling an empty std::function throws.
    static const auto t = Button(
        "NewButton",
        {Color::Bytes(80, 224, 130), Color::Bytes(22, 140, 86), Color::Bytes(210, 255, 220), Color::White(), {}});
    return t;
}

std::shared_ptr<Texture2D> CompletedButtonTexture() {
    static const auto t = Button("CompletedButton", {Color::Bytes(255, 224, 92), Color::Bytes(226, 146, 26),
                                                     Color::Bytes(255, 248, 200), Color::White(), Star});
    return t;
}

std::shared_ptr<Texture2D> PlaneButtonTexture() {
    static const auto t = Button(
        "PlaneButton",
        {Color::Bytes(92, 150, 238), Color::Bytes(40, 82, 170), Color::Bytes(190, 214, 255), Color::White(), {}});
    return t;
}

}  // namespace MissionContent
