/*
 * Resets the engine's global state around each test, then drives it through World::Frame and fed
 * pointer events, so a press or release made here lands between frames.
 */
#include "tests/support/TestWorld.h"

#include "engine/core/Calendar.h"
#include "engine/input/Input.h"

TestWorld::TestWorld() {
    World::Get().Reset();
    Application::Reset();
    Application::platform = RuntimePlatform::Headless;
    Screen::SetSize(540, 960);
    Debug::Clear();
    Debug::SetQuiet(true);
    Random::InitState(1234);
    Calendar::Reset();  // no clock: the fixed day, unless a test pins one
}

TestWorld::~TestWorld() { World::Get().Reset(); }

void TestWorld::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) World::Get().Frame(dt);
}

void TestWorld::StepSeconds(float seconds, float dt) {
    // Rounds a part frame up: 0.51 s at 1/60 is 30.6, so 31 frames. The small subtraction keeps a
    // quotient that float error leaves just above 30 from costing a 31st.
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
    Step(frames, dt);
}

void TestWorld::Press(float fx, float fy) { PressPixels({fx * Screen::width, fy * Screen::height}); }

void TestWorld::PressPixels(Vector2 p) {
    // Kept so that Release lifts the pointer where it went down.
    pointer_ = p;
    Input::FeedPointerDown(p);
}

void TestWorld::Release() { Input::FeedPointerUp(pointer_); }

void TestWorld::Hold(float seconds, float fx, float fy) {
    Press(fx, fy);
    StepSeconds(seconds);
    Release();
}

void TestWorld::LoadScene(std::string_view name) {
    SceneManager::LoadScene(name);
    Step();
}
