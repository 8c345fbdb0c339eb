#include "content/autodrive/CornerDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/core/GameManager.h"
#include "game/track/TrackGenerator.h"
#include "game/vehicle/CarController.h"

namespace {
constexpr float kCellHalf = 5.25f;  // a corner cell is 10.5 across

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

std::optional<CornerDriver::Corner> CornerDriver::NextCorner(const CarController& car) {
    auto* gen = dynamic_cast<TrackGenerator*>(CarController::track.get());
    if (!gen) return std::nullopt;
    const Vector3 heading = car.currDirection;
    const Vector3 side(heading.z, 0.f, -heading.x);
    const Vector3 pos = car.transform()->position();
    std::optional<Corner> found;
    for (const Row& row : gen->rows) {
        const GameObject* corner = row.cornerPart.get();
        if (!corner || !corner->activeInHierarchy() || Dot(row.currDir, heading) < 0.9f) continue;
        const Vector3 c = corner->transform()->position();
        const float s = Dot(pos - c, heading);
        // On the road that leads into this cell, before its far edge.
        if (s > kCellHalf || std::fabs(Dot(pos - c, side)) > kCellHalf + 1.f) continue;
        if (!found || s > found->along) found = Corner{c, s};
    }
    return found;
}

bool CornerDriver::CanDrift(const CarController& car) {
    const GameManager* gm = GameManager::instance.get();
    return car.state == CarState::MoveForward && car.cornerPassed && car.stopFlag == 0 &&
           !CarController::levelCompleted_Flag && !car.crashed && !car.die_Checker && !(gm && gm->isPaused);
}

bool CornerDriver::PressNow(const CarController& car, float along, float lateSeconds) {
    const float speed = car.currentSpeed > 0.f ? car.currentSpeed : car.carInfo->acceleration;
    // Early enough that the hold lasts well past the tap limit at any speed, late enough to stay
    // after the last corner's exit volume.
    const float lead = std::clamp(0.25f * speed, 10.5f, 24.f);
    const float perSecond = speed * std::max(Time::timeScale, 0.01f);
    return !(along < -lead + lateSeconds * perSecond);
}

CornerDriver::Hold CornerDriver::WhileHeld(const CarController& car, const Vector3& centre, float frameStep,
                                           float lateSeconds) {
    if (car.state == CarState::none || car.crashed) return Hold::GiveUp;
    // The help has stopped the car at the release point: its hint says to let go.
    if (car.stopFlag == 1) return Hold::HelpFrozen;
    const float s = Dot(car.transform()->position() - centre, car.currDirection);
    if (car.state != CarState::Drifting) return s > kCellHalf ? Hold::GiveUp : Hold::Keep;
    // The car slides on along its old heading and turns where it is when the finger comes up;
    // the next frame moves it by `perFrame`: let go on the frame that leaves it nearest the centre.
    const float perFrame = car.currentSpeed * frameStep * std::max(Time::timeScale, 0.f);
    return s + 0.5f * perFrame >= lateSeconds * perFrame / frameStep ? Hold::Release : Hold::Keep;
}
