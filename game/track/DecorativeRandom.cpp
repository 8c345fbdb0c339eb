#include "game/track/DecorativeRandom.h"

#include "engine/core/Random.h"

namespace {
// splitmix64: small, fast and the same on every platform; looks need no more.
struct Stream {
    uint64_t state = 0;
    uint64_t followedSeed = 0;  // the game's seed this stream last started from
    bool seeded = false;
};
Stream stream;

constexpr uint64_t kSalt = 0xD1B54A32D192ED03ull;

uint64_t Next() {
    // Follows the game's seed: a new run seeded anew (a test, a replay) starts this stream anew too.
    if (!stream.seeded || stream.followedSeed != Random::Seed()) DecorativeRandom::Reseed(Random::Seed());
    uint64_t z = (stream.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void DecorativeRandom::Reseed(uint64_t seed) {
    stream.state = seed ^ kSalt;
    stream.followedSeed = Random::Seed();
    stream.seeded = true;
}

void DecorativeRandom::ResetStatics() { stream.seeded = false; }

float DecorativeRandom::value() { return static_cast<float>(Next() >> 40) / 16777215.f; }

Vector3 DecorativeRandom::insideUnitSphere() {
    for (;;) {
        const Vector3 v(value() * 2.f - 1.f, value() * 2.f - 1.f, value() * 2.f - 1.f);
        if (glm::dot(v, v) <= 1.f) return v;
    }
}
