// The run windows drawn by the real renderer over the endless scene at a phone's 1080x1920.
// Set CL_UI_SHOTS_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DisplayTestKit.h"
#include "content/scenes/Scenes.h"
#include "engine/render/RenderGather.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "platform/sdl/SdlWindow.h"

using namespace displaytest;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // From the bottom-left, as the interface places things.
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, width - 1);
        const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<std::size_t>(py) * width + px) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels in a rect that differ clearly from its centre colour (ink of a text over a plate).
    int Contrast(const RectF& r, int threshold = 150) const {
        const Rgb base = At(r.x + 4.f, r.y + 4.f);
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 2.f)
            for (float x = r.x; x < r.x + r.width; x += 2.f)
                n += std::abs(At(x, y).Sum() - base.Sum()) > threshold ? 1 : 0;
        return n;
    }
};

class WindowShots : public ::testing::Test {
protected:
    static constexpr int kWidth = 1080, kHeight = 1920;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.highDpi = false;
        if (!window_.Create(o)) GTEST_SKIP() << "no GL context here: " << window_.LastError();
        renderer_ = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer_->Init()) << renderer_->LastError();
        Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight());
        Text::measure = &MeasureTextBlock;
        RegisterScenes();
        UpgradeScore_Manager::stage_Index = 3;
        w_.LoadScene("Drift_Endless_2");
        w_.StepSeconds(1.5f);  // the car is under way
    }

    void TearDown() override {
        World::Get().Reset();
        Text::measure = &Text::EstimateSize;
        SceneManager::ClearBuild();
        renderer_.reset();
        window_.Destroy();
    }

    Picture Draw(const char* shotName) {
        w_.Step();
        RenderFrame frame;
        Canvas::BuildDrawList(frame);  // first: the models it shows stay out of the world
        RenderGather::Gather(frame, Screen::width, Screen::height);
        renderer_->Render(frame);
        Picture p;
        p.rgba = renderer_->ReadPixels(p.width, p.height);
        if (const char* dir = std::getenv("CL_UI_SHOTS_DIR")) {
            EXPECT_TRUE(WritePng(std::string(dir) + "/" + shotName + ".png", p.rgba, p.width, p.height));
        }
        return p;
    }

    static RectF RectOf(GameObject* go) { return RectTransform::Of(go)->screenRect(); }
    static RectF RectOf(Component* c) { return RectOf(c->gameObject()); }

    // A window's card stands out, its dimmer darkens the road, its title and buttons are written.
    void ExpectWindowDrawn(const Picture& before, const Picture& shown, GameObject* window,
                           std::initializer_list<const char*> labels) {
        const RectF card = RectOf(window->transform()->GetChild(1)->gameObject());
        const Vector2 outside{card.x * 0.5f, card.y * 0.5f};
        EXPECT_LT(shown.At(outside.x, outside.y).Sum(), before.At(outside.x, outside.y).Sum() * 0.6f) << "dimmed";
        for (const char* label : labels) {
            Button* b = DisplayWorld::FindButton(window, label);
            ASSERT_NE(b, nullptr) << label;
            const RectF r = RectOf(b);
            EXPECT_GE(r.height, 120.f) << label << " is thumb-sized";
            EXPECT_GT(shown.Contrast(r), 150) << label << " is written on its plate";
        }
    }

    DisplayWorld w_;
    SdlWindow window_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_F(WindowShots, PauseWindow) {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    ASSERT_NE(d, nullptr);
    const Picture before = Draw("run_display");
    // The in-run display: score and the pause button are drawn.
    EXPECT_GT(before.Contrast(RectOf(d->ScoreText.get())), 100);
    w_.TapPause(d);
    const Picture shown = Draw("pause_window");
    ExpectWindowDrawn(before, shown, d->PauseWindow.get(), {"RESUME", "RESTART", "MAIN MENU"});
}

TEST_F(WindowShots, UpgradeScreen) {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    ASSERT_NE(d, nullptr);
    const Picture before = Draw("upgrade_before");
    d->GameUpgradeMainScreen();
    const Picture shown = Draw("upgrade_screen");
    ExpectWindowDrawn(before, shown, d->GameUpgradeScreen.get(), {"NEXT STAGE", "MAIN MENU"});
    EXPECT_GT(shown.Contrast(RectOf(d->FromStage_Text.get())), 100);
    EXPECT_GT(shown.Contrast(RectOf(d->ToStage_Text.get())), 100);
}

TEST_F(WindowShots, GameOverWindow) {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    ASSERT_NE(d, nullptr);
    const Picture before = Draw("gameover_before");
    Manager()->GameOver();
    // The panel as it shows in the frame the run ends (the main screen is not registered here).
    d->GameOverWindow->SetActive(true);
    d->GameWindow->SetActive(false);
    const Picture shown = Draw("gameover_window");
    GameOverUi* over = d->GameOverWindow->GetComponent<GameOverUi>();
    ASSERT_NE(over, nullptr);
    const RectF card = RectOf(over->alert->transform()->GetChild(1)->gameObject());
    EXPECT_GT(shown.Contrast(card), 400) << "title, score and best are written";
}

}  // namespace
