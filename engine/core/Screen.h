#pragma once

// The drawable size in pixels, set by the platform (or by a test).
class Screen {
public:
    static int width;
    static int height;
    static float dpi;
    static bool fullScreen;
    static void SetSize(int w, int h) {
        width = w;
        height = h;
    }
};
