#pragma once
// Random numbers for looks only (flicker, jitter). They come from a stream of their own, seeded
// from the game's seed, so that a light switched on or a decoration added never moves a draw of
// the game's generator: a seed lays the same track and a recording replays the same run whatever
// flickers beside the road.
#include <cstdint>

#include "engine/core/MathTypes.h"

class DecorativeRandom {
public:
    static float value();  // [0, 1]
    static Vector3 insideUnitSphere();
    // Starts the stream again from `seed`. Without a call it starts from the game's seed, and
    // again whenever the game is seeded with another one.
    static void Reseed(uint64_t seed);
    // As at application start: the next draw starts from the game's seed (tests).
    static void ResetStatics();
};
