#pragma once
// A scripted player for the generated track: presses before each corner and releases when the
// car's centre crosses the corner cell's centre (the release that lands on the new centre line).
// Header-only so that tests and benchmarks linking the game can share it.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/track/TrackGenerator.h"
#include "game/vehicle/CarController.h"

class ScriptedFinger {
public:
    // Feeds this frame's press or release (call before stepping the frame). Returns true when it
    // released, so the caller can look at the turn after the frame.
    bool Feed() {
        CarController* car = CarController::instance.get();
        auto* gen = dynamic_cast<TrackGenerator*>(CarController::track.get());
        if (!car || !gen) return false;
        const Vector3 pos = car->transform()->position();
        Vector3 c;
        const bool ahead = NextCorner(*gen, *car, c);
        const float along = ahead ? glm::dot(c - pos, car->currDirection) : 1e9f;
        if (!holding_ && car->state == CarState::MoveForward && car->cornerPassed && ahead && along < 9.f &&
            along > 3.f) {
            Press();
            holding_ = true;
            target_ = c;
        } else if (holding_ && car->state == CarState::Drifting) {
            const float step = car->currentSpeed * Time::timeScale * frame;
            if (glm::dot(target_ - pos, car->currDirection) <= step * 0.5f || car->stopFlag == 1) {
                Release();
                holding_ = false;
                return true;
            }
        }
        return false;
    }
    const Vector3& Target() const { return target_; }
    float frame = 1.f / 60.f;

private:
    static bool NextCorner(const TrackGenerator& gen, const CarController& car, Vector3& centre) {
        const Vector3 pos = car.transform()->position();
        const Vector3 dir = car.currDirection;
        float best = 1e9f;
        for (const Row& row : gen.rows) {
            if (!row.cornerPart || !row.cornerPart->activeSelf()) continue;
            const Vector3 c = row.cornerPart->transform()->position();
            const float along = glm::dot(c - pos, dir);
            const float across = std::fabs(glm::dot(c - pos, Vector3(dir.z, 0.f, -dir.x)));
            if (along > -3.f && across < 6.f && along < best) {
                best = along;
                centre = c;
            }
        }
        return best < 1e8f;
    }
    void Press() {
        point_ = {Screen::width * 0.5f, Screen::height * 0.2f};
        Input::FeedPointerDown(point_);
    }
    void Release() { Input::FeedPointerUp(point_); }

    bool holding_ = false;
    Vector3 target_{0.f};
    Vector2 point_{0.f};
};
