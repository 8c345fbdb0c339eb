#pragma once
#include <cstdint>

#include "engine/core/MathTypes.h"

// One seeded generator for the whole game, so a run with a given seed and input repeats exactly.
// The arithmetic is our own (no std distributions), so every platform draws the same numbers.
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();
    static float value();                         // [0, 1]
    static float Range(float min, float max);     // [min, max]
    static int Range(int min, int maxExclusive);  // [min, max), min when empty
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static float Gaussian(float mean = 0.f, float stddev = 1.f);
    static uint64_t NextU64();
};
