// The window's event bridge, fed with synthetic SDL events on the offscreen video driver.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/OffscreenWindow.h"

namespace {

// The helpers only queue events in SDL's own queue; nothing reaches Input until Frame() pumps
// them. A test therefore pushes everything that should fall in one frame, calls Frame() once and
// then checks Input, Screen or the returned flags. gtest builds a new fixture for each test, so
// each one starts with its own window and a reset Input.
class SdlWindowTest : public testing::Test {
protected:
    // Width and height differ so that a mix-up of the axes, or a flip by the wrong one, changes
    // the expected numbers.
    static constexpr int kW = 200, kH = 300;

    void SetUp() override {
        Input::Reset();
        // A skip returns from SetUp and the test body does not run, but gtest still calls
        // TearDown, so Destroy() also runs on a window that failed to open.
        if (!testsupport::OpenOffscreenWindow(window, {.width = kW, .height = kH}))
            GTEST_SKIP() << "no window could be made here: " << window.LastError();
        window.PumpEvents();  // whatever the driver queued on creation
        // Closes the frame the creation events fell in, so the first Frame() of a test starts from
        // input the test pushed itself.
        Input::BeginFrame(0.f);
    }

    void TearDown() override { window.Destroy(); }

    // SDL copies the event into its queue and returns 1 when it was added, 0 when a filter dropped
    // it. A failed ASSERT leaves only this helper; the test body goes on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    // x and y are whole pixels from the top left, as SDL reports them. Motion and button events
    // are different members of the SDL_Event union, so only the one that matches the type is
    // filled in.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window.WindowId();
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window.WindowId();
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }

    // x and y are fractions of the window from its top left, not pixels: 0.25 across a width of
    // 200 is pixel 50.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = window.WindowId();
        Push(e);
    }

    void Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window.WindowId();
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }

    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window.WindowId();
        e.window.event = what;
        Push(e);
    }

    // Pumping comes first, so that BeginFrame already sees this frame's events and the presses and
    // releases among them can be read right after the call.
    SdlWindow::PumpResult Frame() {
        const auto r = window.PumpEvents();
        Input::BeginFrame(1.f / 60.f);
        return r;
    }

    SdlWindow window;
};

TEST_F(SdlWindowTest, OpensAGlContextAndReportsTheDrawableSize) {
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.DrawableWidth(), kW);
    EXPECT_EQ(window.DrawableHeight(), kH);
    EXPECT_EQ(Screen::width, kW);
    EXPECT_EQ(Screen::height, kH);
    window.Swap();
}

TEST_F(SdlWindowTest, MouseButtonsBecomeThePointerFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The pointer sits at the centre of its pixel: column 10 gives 10.5, and row 20 from the top
    // gives 300 - 20.5 = 279.5 from the bottom.
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 10.5f);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, kH - 20.5f);

    Mouse(SDL_MOUSEMOTION, 50, 290);
    Mouse(SDL_MOUSEBUTTONUP, 50, 290);
    // The last event of the frame decides the position, so y ends at 300 - 5.5 = 294.5 and not at
    // the height of the left release.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(Input::mousePosition().y, kH - 5.5f);
}

TEST_F(SdlWindowTest, ATouchCountsOnceAndItsFirstFingerDrivesThePointer) {
    // SDL's synthesized mouse copy of a touch must not press the pointer a second time.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 75, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 777, 0.25f, 0.25f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 50.f);
    // 0.25 of 300 is 75 from the top, so 225 from the bottom. Touches get no half-pixel shift; the
    // mouse copy at row 75 would have given 224.5.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 225.f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 225.f);

    // A second finger is a touch of its own but leaves the pointer where the first one is.
    Finger(SDL_FINGERDOWN, 9001, 0.9f, 0.9f);
    Finger(SDL_FINGERMOTION, 777, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    // The first finger at (0.5, 0.5) gives (100, 150). Had the second one taken over, the pointer
    // would be at (180, 30).
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100.f);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 150.f);

    // The synthesized release arrives while finger 777 is still down, so it must be ignored just
    // as the synthesized press was.
    Mouse(SDL_MOUSEBUTTONUP, 100, 150, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 9001, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the second finger released the pointer";
    Finger(SDL_FINGERUP, 777, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A frame without events lies between the lift and the check that the touch list is empty.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlWindowTest, KeysMapToKeyCodesWithoutRepeats) {
    Key(SDL_KEYDOWN, SDLK_d);
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Key(SDL_KEYDOWN, SDLK_z);  // not one of ours
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    // Right and left are both held and cancel out, 1 - 1 = 0. Once D is up, the arrow alone gives
    // -1.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);

    Key(SDL_KEYUP, SDLK_d, false);
    Key(SDL_KEYDOWN, SDLK_LEFT, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow)) << "a repeat counted as a new press";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.f);

    // The back key of Android arrives as Escape, and the space bar presses the pointer's button 0.
    Key(SDL_KEYDOWN, SDLK_AC_BACK);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(SdlWindowTest, WindowEventsReportFocusBackgroundAndQuit) {
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    auto r = Frame();
    EXPECT_TRUE(r.focusLost);
    EXPECT_FALSE(r.quit);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Two window events in one pump must both show in the same result; the later one does not
    // replace the earlier.
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    r = Frame();
    EXPECT_TRUE(r.focusGained);
    EXPECT_TRUE(r.wentToBackground);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    r = Frame();
    EXPECT_TRUE(r.cameToForeground);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(Frame().quit);
}

TEST_F(SdlWindowTest, ResizingUpdatesTheScreenSize) {
    SDL_SetWindowSize(window.Handle(), 240, 400);
    // The pushed event leaves its size fields at zero, so the 240 by 400 expected below cannot
    // come from it.
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    Frame();
    EXPECT_EQ(Screen::width, 240);
    EXPECT_EQ(Screen::height, 400);
    // Pointer coordinates follow the new size.
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    Frame();
    // The top row is now 399.5 from the bottom; a flip by the old height would give 299.5.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 400 - 0.5f);
}

TEST(SdlWindowOptions, OpensGlesWhenAskedAndDesktopGlOtherwise) {
    SdlWindow w;
    if (!testsupport::OpenOffscreenWindow(w, {.width = 32, .height = 32, .gles = true})) GTEST_SKIP() << w.LastError();
    EXPECT_TRUE(w.IsGles());
    w.Destroy();
    EXPECT_FALSE(w.IsOpen());
    // The same object is opened again after Destroy(). This is an assertion and not a skip, since
    // the first open has shown that a window can be made here.
    ASSERT_TRUE(testsupport::OpenOffscreenWindow(w, {.width = 32, .height = 32, .gles = false})) << w.LastError();
    EXPECT_FALSE(w.IsGles());
}

}  // namespace
