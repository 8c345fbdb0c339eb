#pragma once
// A scripted player for the generated track: presses before each corner and lets go on the frame
// that lands the car on the new centre line, with the corner timing the bot plays by (at once
// when the first-run help holds the car). Header-only so that tests and benchmarks linking the
// game can share it; they link cl_content_autodrive.
#include <optional>

#include "content/autodrive/CornerDriver.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/vehicle/CarController.h"

class ScriptedFinger {
public:
    // Feeds this frame's press or release (call before stepping the frame). Returns true when it
    // released, so the caller can look at the turn after the frame.
    bool Feed() {
        CarController* car = CarController::instance.get();
        if (!car) {
            // The run scene is gone (a reload, another scene): the finger comes up.
            if (!holding_) return false;
            Release();
            return true;
        }
        if (!holding_) {
            if (!CornerDriver::CanDrift(*car)) return false;
            const std::optional<CornerDriver::Corner> corner = CornerDriver::NextCorner(*car);
            if (!corner || !CornerDriver::PressNow(*car, corner->along)) return false;
            target_ = corner->centre;
            Press();
            return false;
        }
        if (CornerDriver::WhileHeld(*car, target_, frame) == CornerDriver::Hold::Keep) return false;
        Release();
        return true;
    }
    bool Holding() const { return holding_; }
    // The centre of the corner cell last pressed for.
    const Vector3& Target() const { return target_; }
    float frame = 1.f / 60.f;

private:
    void Press() {
        point_ = {Screen::width * 0.5f, Screen::height * 0.2f};
        Input::FeedPointerDown(point_);
        holding_ = true;
    }
    void Release() {
        Input::FeedPointerUp(point_);
        holding_ = false;
    }

    bool holding_ = false;
    Vector3 target_{0.f};
    Vector2 point_{0.f};
};
