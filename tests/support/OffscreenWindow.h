#pragma once
// A hidden window with a GL context on SDL's offscreen video driver (Mesa's EGL), for the tests
// and benchmarks that draw or take window events without a display.
#include <cstdlib>

#include "platform/sdl/SdlWindow.h"

namespace testsupport {

struct OffscreenWindowOptions {
    int width = 128;
    int height = 128;
    bool gles = false;  // OpenGL ES 3.0 instead of desktop GL 3.3 core
    bool highDpi = true;
    // Tests always draw offscreen so their pixels do not depend on the machine; a benchmark keeps
    // an SDL_VIDEODRIVER the caller chose, to be measured on a real driver.
    bool keepChosenDriver = false;
};

// False, with window.LastError() saying why, when no window or context can be made here.
inline bool OpenOffscreenWindow(SdlWindow& window, const OffscreenWindowOptions& options = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", options.keepChosenDriver ? 0 : 1);
    WindowOptions o;
    o.width = options.width;
    o.height = options.height;
    o.hidden = true;
    o.vsync = false;
    o.highDpi = options.highDpi;
    o.preferGles = options.gles;
    return window.Create(o);
}

}  // namespace testsupport
