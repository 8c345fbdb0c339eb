#pragma once
// A player on the shipped endless run who chooses where each release falls: presses as a corner
// comes (the bot's timing) or as soon as a drift may start, and lets go when the car has slid a
// chosen distance past the centre of the cell ahead (negative: before it, out on the straight).
// Also a record of what the car's box meets. Header-only, for the scenario tests.
#include <optional>
#include <string>
#include <vector>

#include "content/autodrive/CornerDriver.h"
#include "engine/physics/Collider.h"
#include "game/services/VessaBridge.h"
#include "tests/support/ShippedRun.h"

// Sits on the car's object and records the tagged volumes its box enters.
class ContactLog : public Component {
public:
    struct Entry {
        std::string tag;
        Ref<GameObject> what;
        int hitsAfter;  // the car's lost lives once it had met this (the log sits after the car)
    };
    std::vector<Entry> entered;
    int Count(const std::string& tag) const {
        int n = 0;
        for (const Entry& e : entered) n += e.tag == tag ? 1 : 0;
        return n;
    }
    void OnTriggerEnter(Collider& other) override {
        const CarController* car = ShippedRun::Car();
        entered.push_back({other.gameObject()->tag, other.gameObject(), car ? car->totalHitCount : 0});
    }
};

class RunPlayer {
public:
    explicit RunPlayer(ShippedRun& w) : w_(w) {}

    // Wrecked, thrown or handed over to the end of the run.
    static bool Wrecked() {
        const CarController* car = ShippedRun::Car();
        return !car || car->Wrecked();
    }
    static ContactLog* Log() {
        CarController* car = ShippedRun::Car();
        if (!car) return nullptr;
        auto* log = car->GetComponent<ContactLog>();
        return log ? log : car->gameObject()->AddComponent<ContactLog>();
    }

    enum class Press { AsACornerComes, AsSoonAsAllowed };

    // Drives to the next corner and lets go with the car `releaseAt` past the cell centre (which
    // is also its place across the new road when it lets go inside the cell). True when the car
    // turned and was not wrecked on the way.
    bool Drift(float releaseAt, Press when = Press::AsACornerComes) {
        std::optional<CornerDriver::Corner> corner;
        const bool pressed = w_.StepUntil(
            [&] {
                const CarController* car = ShippedRun::Car();
                if (Wrecked()) return true;
                if (!CornerDriver::CanDrift(*car)) return false;
                corner = CornerDriver::NextCorner(*car);
                return corner && (when == Press::AsSoonAsAllowed || CornerDriver::PressNow(*car, corner->along));
            },
            3000);
        if (!pressed || Wrecked()) return false;
        CarController* car = ShippedRun::Car();
        const Vector3 heading = car->currDirection;
        cell = corner->centre;
        w_.Press();
        w_.Step();
        // Let go on the frame that leaves the car nearest the chosen place.
        const bool reached = w_.StepUntil(
            [&] {
                if (Wrecked() || car->state != CarState::Drifting) return true;
                const float perFrame = car->currentSpeed * TestWorld::kFrame * Time::timeScale;
                return glm::dot(car->transform()->position() - cell, heading) + 0.5f * perFrame >= releaseAt &&
                       car->hold_NotJustTap;
            },
            900);
        releasedAt = glm::dot(car->transform()->position() - cell, heading);
        w_.Release();
        w_.Step();
        return reached && !Wrecked() && car->currDirection != heading;
    }
    // The good line: let go at the cell centre.
    bool TakeCorner() { return Drift(0.f); }

    // How far the cell ahead is, once a drift may start: how much straight a player has to let go on.
    std::optional<float> StraightAhead() {
        std::optional<float> ahead;
        w_.StepUntil(
            [&] {
                const CarController* car = ShippedRun::Car();
                if (Wrecked()) return true;
                if (!CornerDriver::CanDrift(*car)) return false;
                if (const auto c = CornerDriver::NextCorner(*car)) ahead = -c->along;
                return ahead.has_value();
            },
            3000);
        return ahead;
    }

    Vector3 cell{0.f};       // the cell of the last drift
    float releasedAt = 0.f;  // where the car was, past that cell's centre, when the finger came up

private:
    ShippedRun& w_;
};
