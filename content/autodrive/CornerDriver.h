#pragma once
// When a player presses before a corner and when they let go in it: the timing that the bot and
// the tests' scripted finger both drive by. It only reads the car and the track; the caller
// presses and releases the pointer itself and may move either moment by its own timing error.
#include <optional>

#include "engine/core/MathTypes.h"

class CarController;

class CornerDriver {
public:
    struct Corner {
        Vector3 centre{0.f};
        float along = 0.f;  // how far the car is past the cell centre along its heading (negative before it)
    };

    enum class Hold {
        Keep,        // not yet
        Release,     // now: the next frame leaves the car nearest the cell centre (or as late as asked)
        HelpFrozen,  // the first-run help holds the car at the release point until the finger comes up
        GiveUp,      // this corner is lost (no drift started, a crash, the early-release alert): let go
    };

    // The corner cell the car is heading for, while it is on the road into that cell.
    static std::optional<Corner> NextCorner(const CarController& car);
    // Whether a press now starts a drift: straight on after the last corner, nothing holding the run.
    static bool CanDrift(const CarController& car);
    // Whether to press now for a corner `along` away. `lateSeconds` moves the press later
    // (earlier when negative).
    static bool PressNow(const CarController& car, float along, float lateSeconds = 0.f);
    // What to do with a finger held for the corner at `centre`, with frames of `frameStep`.
    // `lateSeconds` moves the release later (earlier when negative).
    static Hold WhileHeld(const CarController& car, const Vector3& centre, float frameStep, float lateSeconds = 0.f);
};
