#pragma once
// A fresh headless world per test: step frames with a fixed step, press and release the pointer
// the way a player does, and read the log.
#include <string_view>

#include "engine/core/Engine.h"

class TestWorld {
public:
    static constexpr float kFrame = 1.f / 60.f;

    TestWorld();
    ~TestWorld();

    void Step(int frames = 1, float dt = kFrame);
    // Steps whole frames until at least `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = kFrame);
    // Steps until the condition holds or the frame budget runs out; true when it held.
    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 6000, float dt = kFrame) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step(1, dt);
        }
        return pred();
    }

    // Pointer at a fraction of the screen (0..1 from the bottom-left), or at pixels.
    void Press(float fx = 0.5f, float fy = 0.25f);
    void PressPixels(Vector2 p);
    void Release();
    void Hold(float seconds, float fx = 0.5f, float fy = 0.25f);

    void LoadScene(std::string_view name);  // and steps one frame so it is built

    static bool LogContains(std::string_view s) { return Debug::Contains(s); }

private:
    Vector2 pointer_{0.f};
};
