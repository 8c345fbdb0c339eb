/*
 * Holds the clock values that World::Frame advances and Reset restores.
 */
#include "engine/core/Time.h"

float Time::deltaTime = 0.f;
float Time::unscaledDeltaTime = 0.f;
float Time::time = 0.f;
float Time::unscaledTime = 0.f;
float Time::fixedTime = 0.f;
float Time::fixedDeltaTime = 0.02f;
float Time::timeScale = 1.f;
float Time::maximumDeltaTime = 1.f / 3.f;
float Time::realtimeSinceStartup = 0.f;
int64_t Time::frameCount = 0;
// World sums time in these doubles and copies them to the floats, so small steps are not lost in
// long runs.
double Time::timeAsDouble = 0.0;
double Time::unscaledTimeAsDouble = 0.0;
bool Time::inFixedTimeStep = false;

// Repeats the initial values above; change both together.
void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = fixedTime = realtimeSinceStartup = 0.f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.f;
    maximumDeltaTime = 1.f / 3.f;
    frameCount = 0;
    timeAsDouble = unscaledTimeAsDouble = 0.0;
    inFixedTimeStep = false;
}
