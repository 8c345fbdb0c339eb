#pragma once
// A bot that plays as a person would, through the same input a person gives: it presses in the
// lower part of the screen as a corner comes, lets go when the car will land in the perfect lane
// (the corner timing of CornerDriver), and presses the buttons that go on. A Gaussian timing
// error makes it human.
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class Button;
class CarController;
class GameObject;

class AutoPilot {
public:
    // `noiseMs`: standard deviation of the timing error of every press and release.
    AutoPilot(uint64_t seed, float noiseMs, float frameStep);
    // Between frames: looks at the frame just run and feeds what a player would do next.
    void Think();

private:
    void Drive(CarController& car);
    void KeepHolding(CarController& car);
    void GatherButtons();
    bool PressGoOnButton();
    bool RetryMission();
    bool PassServiceScreen();
    bool CloseUnlockCard();
    bool ClaimDailyReward();
    bool PressAfterALook(GameObject* found, Vector2 at);
    float Error();  // seconds
    void Down(Vector2 at);
    void Up();

    std::mt19937_64 rng_;
    float sigma_;
    float step_;
    bool held_ = false;
    bool holdingButton_ = false;
    Vector2 at_{0.f};
    int frames_ = 0;        // of the current press
    int cooldown_ = 0;      // frames before the next button press
    Ref<GameObject> seen_;  // the go-on button in view and for how long
    int seenFrames_ = 0;
    float buttonWait_ = 0.f;
    Vector3 target_{0.f};  // the corner being taken
    bool hasTarget_ = false;
    float pressError_ = 0.f, releaseError_ = 0.f;
    float frozen_ = 0.f;            // real seconds the car has stood at the release point
    std::vector<Button*> buttons_;  // this frame's buttons of active objects, kept to spare allocations
    std::vector<std::pair<int, std::size_t>> order_;
};
