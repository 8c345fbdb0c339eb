#pragma once
#include <memory>

#include "engine/core/Prefab.h"

enum class Drivetrain { RearWheel = 0, FrontWheel = 1, AllWheel = 2 };

// A vehicle's data, shared by every user of it for the life of the application.
struct CarInfo {
    Drivetrain drivetrain = Drivetrain::RearWheel;
    float acceleration = 15.f;  // cruising speed; written by the run
    float topSpeed = 100.f;
    float grip = 22.f;
    Prefab carBody;
    Prefab wheelPrefab;
    float steerAngle = 30.f;
};
