#pragma once
// Pictures of the game as a player sees them: the real renderer on a hidden offscreen window,
// drawing the world and the interface gathered in the game's own order, with the renderer's own
// text measure for the layout. Set CL_UI_SHOTS_DIR to keep every picture as a PNG file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "tests/support/OffscreenWindow.h"

namespace shots {

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;

    // From the bottom-left, as the interface places things; clamped to the picture.
    const uint8_t* At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
    int Sum(float x, float y) const {
        const uint8_t* p = At(static_cast<int>(x), static_cast<int>(y));
        return p[0] + p[1] + p[2];
    }
    // Pixels of a rect that stand out from the colour near its corner (ink over a plate).
    int Ink(const RectF& r, int threshold = 150, float inset = 2.f) const {
        const int base = Sum(r.x + inset, r.y + inset);
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 2.f)
            for (float x = r.x; x < r.x + r.width; x += 2.f) n += std::abs(Sum(x, y) - base) > threshold ? 1 : 0;
        return n;
    }
    // Pixels whose colour passes `test`, over the whole picture.
    template <class Test>
    int Count(const Test& test) const {
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) n += test(rgba[i], rgba[i + 1], rgba[i + 2]) ? 1 : 0;
        return n;
    }
    // Mean of every channel of every pixel, 0 to 255.
    double Brightness() const {
        double sum = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return sum / (static_cast<double>(width) * height * 3.0);
    }
    // Pixels of a rect that differ clearly between two pictures.
    int Differ(const Picture& o, const RectF& r, int threshold = 150) const {
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 2.f)
            for (float x = r.x; x < r.x + r.width; x += 2.f) n += std::abs(Sum(x, y) - o.Sum(x, y)) > threshold ? 1 : 0;
        return n;
    }
};

inline void Keep(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height) {
    if (const char* dir = std::getenv("CL_UI_SHOTS_DIR")) {
        EXPECT_TRUE(WritePng(std::string(dir) + "/" + name + ".png", rgba, width, height)) << name;
    }
}

class Camera {
public:
    // False when this machine cannot make a GL context; Why() says what failed.
    bool Open(int width, int height) {
        testsupport::OffscreenWindowOptions o;
        o.width = width;
        o.height = height;
        o.highDpi = false;
        if (!testsupport::OpenOffscreenWindow(window_, o)) {
            why_ = window_.LastError();
            return false;
        }
        renderer_ = std::make_unique<GlRenderer>();
        if (!renderer_->Init()) {
            why_ = renderer_->LastError();
            renderer_.reset();
            return false;
        }
        FitScreen();
        Text::measure = &MeasureTextBlock;
        return true;
    }
    // The game's screen is the window's: again after a test world set its own size.
    void FitScreen() { Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight()); }
    const std::string& Why() const { return why_; }

    // The world goes before the window: a scene left in the world would outlive its context.
    void Close() {
        World::Get().Reset();
        Text::measure = &Text::EstimateSize;
        renderer_.reset();
        window_.Destroy();
    }

    // The frame as it stands; kept as `name`.png when CL_UI_SHOTS_DIR is set.
    Picture Draw(const std::string& name) {
        RenderFrame frame;
        Canvas::BuildDrawList(frame);  // first, as the game does: the models it shows stay out of the world
        RenderGather::Gather(frame, Screen::width, Screen::height);
        renderer_->Render(frame);
        Picture p;
        p.rgba = renderer_->ReadPixels(p.width, p.height);
        Keep(name, p.rgba, p.width, p.height);
        return p;
    }

private:
    SdlWindow window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::string why_;
};

}  // namespace shots
