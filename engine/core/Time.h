#pragma once
#include <cstdint>

// The game clock. Set timeScale to slow or stop scaled time; the world advances the rest.
class Time {
public:
    static float deltaTime;  // scaled; fixedDeltaTime inside a fixed step
    static float unscaledDeltaTime;
    static float time;  // scaled seconds since start
    static float unscaledTime;
    static float fixedTime;
    static float fixedDeltaTime;  // 0.02
    static float timeScale;
    static float maximumDeltaTime;  // a longer real frame is clamped to this (1/3 s)
    static float realtimeSinceStartup;
    static int64_t frameCount;
    static double timeAsDouble;
    static double unscaledTimeAsDouble;
    static bool inFixedTimeStep;

    static void Reset();
};
