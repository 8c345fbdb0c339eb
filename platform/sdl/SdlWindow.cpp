/*
 * Opens an SDL2 window with an OpenGL context and turns SDL's event queue into calls on Input and
 * Screen. Create starts the subsystems and tries contexts through MakeContext until one is good
 * enough; Destroy undoes whatever part of that was reached, and serves the destructor, a failed
 * Create and a repeated one. PumpEvents and Swap do nothing without a window. Positions leave here
 * in drawable pixels counted from the bottom-left, whatever unit SDL gave. A finger keeps its slot
 * from touch to lift in a table that outlives each PumpEvents call, and one finger at a time also
 * acts as pointer button 0.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace {

// In m/s², the unit of SDL's accelerometer readings; dividing by it gives g.
constexpr float kStandardGravity = 9.80665f;
// One mask for both start and stop: SDL counts references per subsystem, so Destroy must quit
// exactly what Create began.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// Works on keycodes, which follow the keyboard layout, not on physical positions. A key without an
// entry gives None, which PumpEvents drops.
KeyCode MapKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the phone's back button
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_r:
            return KeyCode::R;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F12:
            return KeyCode::F12;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3, while Input is fed left 0, right 1, middle 2,
// so subtracting one would swap right and middle. Other buttons give -1 and are ignored.
int MapMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

SdlWindow::~SdlWindow() { Destroy(); }

// Closes an open window first, so it can be called again with other options. On failure nothing
// stays open and error_ keeps the reason, since Destroy leaves that string alone.
bool SdlWindow::Create(const WindowOptions& o) {
    Destroy();
    error_.clear();
    // A touch must reach the game once: as a finger, not also as a synthesized mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The same the other way round: a mouse click must not come back as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Tilt is read through the sensor events, so the accelerometer should not also show up as a
    // joystick.
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error_ = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    // Set only after success: Destroy quits a subsystem only when its flag says it was started
    // here.
    videoStarted_ = true;
    // No sensors is normal on desktops; tilt then stays at its resting value.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        sensorsStarted_ = true;
        // Takes the first accelerometer and leaves other sensors closed. If it cannot be opened
        // the pointer stays null and PumpEvents feeds no acceleration.
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                accelerometer_ = SDL_SensorOpen(i);
                break;
            }
        }
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Attempt 0 asks for desktop 3.3 core, attempt 1 for ES 3.0. With preferGles the loop starts
    // at 1, so desktop GL is then not tried even if ES fails.
    const bool tryCore = !o.preferGles;
    bool made = false;
    for (int attempt = tryCore ? 0 : 1; attempt < 2 && !made; ++attempt) {
        const bool gles = attempt == 1;
        // Attributes are global to SDL and last until changed; without the reset the ES attempt
        // could inherit settings from the core one.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // The window's attributes are fixed at creation, so each attempt gets a fresh window.
        window_ =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window_) {
            error_ = std::string("SDL could not open a window: ") + SDL_GetError();
            // Goes on to the next attempt, if one is left. A later failure overwrites error_, so
            // LastError() tells of the last attempt.
            continue;
        }
        made = MakeContext(gles);
        if (!made) {
            // MakeContext has already deleted its own context, so only the window is left to clear
            // before the next attempt.
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!made) {
        Destroy();
        return false;
    }
    // Kept to tell this window's events from those of another one in PumpEvents.
    windowId_ = SDL_GetWindowID(window_);
    // Acts on the current context, so it must come after MakeContext. The result is not checked: a
    // driver may refuse and the window still works.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);

    float ddpi = 0;
    // A display that does not know its density leaves Screen::dpi at the value it had.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::dpi = ddpi;
    Screen::fullScreen = o.fullscreen;
    // Gives Screen its first size here, so that it does not depend on a resize event arriving.
    UpdateScreenSize();
    return true;
}

// Creates a context for window_, makes it current and checks its version. context_ and gles_ are
// set only on success; each failure deletes the context it made and leaves the window to Create.
bool SdlWindow::MakeContext(bool gles) {
    SDL_GLContext ctx = SDL_GL_CreateContext(window_);
    if (!ctx) {
        error_ = std::string(gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // Must precede the version check, because epoxy asks the context that is current.
    if (SDL_GL_MakeCurrent(window_, ctx) != 0) {
        error_ = std::string("could not make the GL context current: ") + SDL_GetError();
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    // Some drivers hand out a lower version than asked for; the renderer needs 3.3 / ES 3.0.
    if (epoxy_gl_version() < 30 || (!gles && epoxy_gl_version() < 33)) {
        // epoxy gives ten times the major version plus the minor: a desktop 3.2 context reads 32,
        // passes the test against 30, fails the one against 33 and is refused here, while ES 3.0
        // reads 30 and is accepted.
        error_ = "the GL context is too old (version " + std::to_string(epoxy_gl_version()) + ")";
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    context_ = ctx;
    // Asks the context itself rather than trusting the request, as the driver decides what it
    // hands out.
    gles_ = !epoxy_is_desktop_gl();
    return true;
}

// Releases in reverse order of need: sensor and context first, then the window, and the subsystems
// last, since the handles belong to them. Each handle is nulled and each flag cleared, so a second
// call does nothing more.
void SdlWindow::Destroy() {
    if (accelerometer_) {
        SDL_SensorClose(accelerometer_);
        accelerometer_ = nullptr;
    }
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (videoStarted_) SDL_QuitSubSystem(kSubsystems);
    sensorsStarted_ = videoStarted_ = false;
    windowId_ = 0;
    // Lifts of fingers still down will not be seen after this; their slots must not stay taken in
    // the next window.
    fingerUsed_.fill(false);
    primaryFinger_ = -1;
}

// Pixels, not screen coordinates: on a high-density display this can be larger than the window's
// width. Zero without a window.
int SdlWindow::DrawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::DrawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void SdlWindow::UpdateScreenSize() {
    const int w = DrawableWidth(), h = DrawableHeight();
    // A zero in either direction is not passed on; Screen keeps its last usable size.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

// Looks for the id among the used slots before taking the lowest free one, so a known finger keeps
// its number. With fingers in slots 0 and 1, lifting the first frees 0 and the next new finger
// gets 0. Gives -1 for an unknown id when create is false, or when all the slots are taken.
int SdlWindow::FingerSlot(int64_t fingerId, bool create) {
    for (int i = 0; i < kFingerSlots; ++i)
        if (fingerUsed_[i] && fingers_[i] == fingerId) return i;
    if (!create) return -1;
    for (int i = 0; i < kFingerSlots; ++i) {
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = fingerId;
            return i;
        }
    }
    return -1;
}

// The flags add up over everything drained in one call, so focusLost and focusGained can both be
// true; their order is not kept.
SdlWindow::PumpResult SdlWindow::PumpEvents() {
    PumpResult r;
    if (!window_) return r;
    int winW = 0, winH = 0;
    // Read once per call and again on a resize, so mouse events queued behind the resize are
    // scaled by the new size.
    SDL_GetWindowSize(window_, &winW, &winH);
    int drawW = DrawableWidth(), drawH = DrawableHeight();
    // Window coordinates (top-left origin) to drawable pixels from the bottom-left, at pixel centres.
    auto toPixels = [&](int x, int y) {
        const float sx = winW > 0 ? static_cast<float>(drawW) / winW : 1.f;
        const float sy = winH > 0 ? static_cast<float>(drawH) / winH : 1.f;
        // With a 540x960 window on 1080x1920 pixels both scales are 2, and the top-left point (0,
        // 0) becomes (1, 1919).
        return Vector2((x + 0.5f) * sx, drawH - (y + 0.5f) * sy);
    };
    // SDL gives finger positions as fractions of the window from the top-left: (0.5, 0.25) on
    // 1080x1920 pixels becomes (540, 1440).
    auto fingerPixels = [&](float nx, float ny) { return Vector2(nx * drawW, (1.f - ny) * drawH); };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                r.quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                r.wentToBackground = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                r.cameToForeground = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != windowId_) break;
                switch (e.window.event) {
                    // One resize may bring both events; handling the second just sets the same
                    // sizes again.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        SDL_GetWindowSize(window_, &winW, &winH);
                        drawW = DrawableWidth();
                        drawH = DrawableHeight();
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        r.focusLost = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        r.focusGained = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized_ = true;
                        r.wentToBackground = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        // SDL also sends this when a maximized window returns to its normal size,
                        // which is no return from the background; hence the flag.
                        if (minimized_) r.cameToForeground = true;
                        minimized_ = false;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        r.quit = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                const int b = MapMouseButton(e.button.button);
                if (b < 0) break;
                const Vector2 p = toPixels(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    Input::FeedPointerDown(p, b);
                else
                    Input::FeedPointerUp(p, b);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::FeedPointerMove(toPixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN: {
                const int slot = FingerSlot(e.tfinger.fingerId, true);
                // With every slot in use a further finger is ignored, and its moves and lift find
                // no slot later and are dropped as well.
                if (slot < 0) break;
                const Vector2 p = fingerPixels(e.tfinger.x, e.tfinger.y);
                Input::FeedTouch(slot, TouchPhase::Began, p);
                // The first finger down becomes the pointer. When it lifts, fingers still down do
                // not take over; the next one to touch does.
                if (primaryFinger_ < 0) {
                    primaryFinger_ = slot;
                    Input::FeedPointerDown(p, 0);
                }
                break;
            }
            case SDL_FINGERMOTION: {
                const int slot = FingerSlot(e.tfinger.fingerId, false);
                if (slot < 0) break;
                const Vector2 p = fingerPixels(e.tfinger.x, e.tfinger.y);
                Input::FeedTouch(slot, TouchPhase::Moved, p);
                if (slot == primaryFinger_) Input::FeedPointerMove(p);
                break;
            }
            case SDL_FINGERUP: {
                const int slot = FingerSlot(e.tfinger.fingerId, false);
                if (slot < 0) break;
                const Vector2 p = fingerPixels(e.tfinger.x, e.tfinger.y);
                Input::FeedTouch(slot, TouchPhase::Ended, p);
                if (slot == primaryFinger_) {
                    Input::FeedPointerUp(p, 0);
                    primaryFinger_ = -1;
                }
                // Frees the number for the next finger; without it the slots would run out after
                // ten touches.
                fingerUsed_[slot] = false;
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key counts as one press, so the system's repeats are left out.
                if (e.key.repeat) break;
                const KeyCode k = MapKey(e.key.keysym.sym);
                if (k != KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_SENSORUPDATE:
                // Events carry the sensor's instance id, not the device index it was opened by.
                if (accelerometer_ && e.sensor.which == SDL_SensorGetInstanceID(accelerometer_)) {
                    // SDL reports the push that holds the device up; the game wants gravity's
                    // direction in g, as phones' game engines give it (flat face up = (0, 0, -1)).
                    const float* d = e.sensor.data;
                    // A phone held upright reads about (0, 9.80665, 0) and is fed as (0, -1, 0).
                    Input::FeedAcceleration(Vector3(-d[0], -d[1], -d[2]) / kStandardGravity);
                }
                break;
            default:
                break;
        }
    }
    return r;
}
