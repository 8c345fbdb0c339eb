/*
 * Draws all random values from one shared xoshiro256** state, gen. NextU64 is the only code that
 * steps it, and the other draws shape its output, so one extra draw anywhere shifts every later
 * result. The number of steps varies: the sphere and circle methods retry until a point fits, and
 * an empty int Range takes none.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace {
// xoshiro256** seeded through splitmix64.
struct Generator {
    uint64_t s[4];
    uint64_t seed;
};
Generator gen;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Declared after gen, so the state is already filled from seed 12345 for draws made before a
// caller picks a seed.
struct Init {
    Init() { Random::InitState(12345); }
} init;
}  // namespace

void Random::InitState(uint64_t seed) {
    gen.seed = seed;
    uint64_t x = seed;
    for (auto& v : gen.s) v = SplitMix(x);
}

uint64_t Random::Seed() { return gen.seed; }

uint64_t Random::NextU64() {
    uint64_t* s = gen.s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so both ends are reachable, as the inclusive range promises.
    return static_cast<float>(NextU64() >> 40) / 16777215.f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first because the full int range gives a span of 4294967295, which overflows int.
    // With span 6, limit is UINT64_MAX - 3, so the top 4 outputs are redrawn.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        const float len = glm::length(v);
        if (len > 1e-3f) return v / len;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

float Random::Gaussian(float mean, float stddev) {
    // Box-Muller on two uniform draws in (0, 1].
    const double u1 = (static_cast<double>(NextU64() >> 11) + 1.0) / 9007199254740992.0;
    const double u2 = static_cast<double>(NextU64() >> 11) / 9007199254740992.0;
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.14159265358979323846 * u2);
    return mean + stddev * static_cast<float>(z);
}
