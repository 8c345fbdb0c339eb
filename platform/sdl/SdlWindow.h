#pragma once
// The game's window: an SDL2 window with an OpenGL context, and the bridge from SDL's events to
// the engine's Input and Screen.
#include <array>
#include <cstdint>
#include <string>

struct SDL_Window;
struct _SDL_Sensor;

struct WindowOptions {
    std::string title = "Cornerline";
    int width = 540;  // window size in screen coordinates
    int height = 960;
    bool fullscreen = false;  // desktop fullscreen
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
    bool highDpi = true;
    // Skip desktop GL 3.3 core and ask for OpenGL ES 3.0 straight away (phones, tests of the ES path).
    bool preferGles = false;
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Initialises SDL's video (and sensors where there are any), opens the window and makes its GL
    // context current. False with LastError() set when no window or context could be made.
    bool Create(const WindowOptions& options);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }

    struct PumpResult {
        bool quit = false;
        bool focusLost = false;
        bool focusGained = false;
        bool wentToBackground = false;
        bool cameToForeground = false;
    };
    // Drains SDL's queue into Input (pointer, touches, keys, acceleration) and Screen (size).
    PumpResult PumpEvents();
    void Swap();

    int DrawableWidth() const;
    int DrawableHeight() const;

    // True when the context is OpenGL ES rather than desktop GL.
    bool IsGles() const { return gles_; }
    const std::string& LastError() const { return error_; }
    SDL_Window* Handle() const { return window_; }
    uint32_t WindowId() const { return windowId_; }

private:
    bool MakeContext(bool gles);
    void UpdateScreenSize();
    int FingerSlot(int64_t fingerId, bool create);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    _SDL_Sensor* accelerometer_ = nullptr;
    uint32_t windowId_ = 0;
    bool gles_ = false;
    bool minimized_ = false;
    bool videoStarted_ = false;
    bool sensorsStarted_ = false;
    std::string error_;

    // SDL's finger ids are arbitrary 64-bit values; the game sees small stable ones.
    static constexpr int kFingerSlots = 10;
    std::array<int64_t, kFingerSlots> fingers_{};
    std::array<bool, kFingerSlots> fingerUsed_{};
    int primaryFinger_ = -1;  // slot of the finger that drives the primary pointer
};
