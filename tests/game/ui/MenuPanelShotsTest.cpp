// The main screen's settings panel and language pictures drawn by the real renderer at a phone's
// 1080x1920: the switches are drawn, and every language's picture is written in real glyphs of
// its own. Set CL_UI_SHOTS_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/scenes/Scenes.h"
#include "content/ui/SettingsPanels.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/RawImage.h"
#include "game/core/ConstantVariables.h"
#include "game/ui/MoreButtonSetting.h"
#include "game/ui/MoreLanguage.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/GameTestWorld.h"

namespace {

struct Shot {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // From the bottom-left, as the interface places things.
    int Sum(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, width - 1);
        const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<std::size_t>(py) * width + px) * 4];
        return p[0] + p[1] + p[2];
    }
    // Pixels of a rect that stand out from its corner's colour (ink over a plate).
    int Ink(const RectF& r, int threshold = 150) const {
        const int base = Sum(r.x + 2.f, r.y + 2.f);
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 2.f)
            for (float x = r.x; x < r.x + r.width; x += 2.f) n += std::abs(Sum(x, y) - base) > threshold ? 1 : 0;
        return n;
    }
    // Pixels of a rect that differ between two shots.
    int Differ(const Shot& o, const RectF& r) const {
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 2.f)
            for (float x = r.x; x < r.x + r.width; x += 2.f) n += std::abs(Sum(x, y) - o.Sum(x, y)) > 150 ? 1 : 0;
        return n;
    }
};

Vector2 MeasureWithFont(std::string_view text, float size, bool bold, float lineSpacing) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return {MeasureText(text, size, bold), size * lineSpacing * 1.15f * static_cast<float>(lines)};
}

class MenuPanelShots : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 1080;
        o.height = 1920;
        o.hidden = true;
        o.vsync = false;
        o.highDpi = false;
        if (!window_.Create(o)) GTEST_SKIP() << "no GL context here: " << window_.LastError();
        renderer_ = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer_->Init()) << renderer_->LastError();
        Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight());
        Text::measure = &MeasureWithFont;
        RegisterScenes();
        w_.LoadScene(ConstantVariables::MainScene_Name);
        w_.Step(3);
    }
    void TearDown() override {
        World::Get().Reset();
        Text::measure = &Text::EstimateSize;
        SceneManager::ClearBuild();
        renderer_.reset();
        window_.Destroy();
    }

    Shot Draw(const std::string& name) {
        w_.Step();
        RenderFrame frame;
        RenderGather::Gather(frame, Screen::width, Screen::height);
        Canvas::BuildDrawList(frame.ui);
        renderer_->Render(frame);
        Shot s;
        s.rgba = renderer_->ReadPixels(s.width, s.height);
        if (const char* dir = std::getenv("CL_UI_SHOTS_DIR")) {
            EXPECT_TRUE(WritePng(std::string(dir) + "/" + name + ".png", s.rgba, s.width, s.height));
        }
        return s;
    }
    static RectF RectOf(const GameObject* go) { return RectTransform::Of(go)->screenRect(); }
    static Button* Named(std::string_view name) { return GameObject::Find(name)->GetComponent<Button>(); }
    void TapAndSettle(std::string_view name) {
        w_.Tap(Named(name));
        w_.StepSeconds(0.3f);
    }

    GameTestWorld w_;
    SdlWindow window_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_F(MenuPanelShots, SettingsPanelOpen) {
    const Shot closed = Draw("main_screen");
    TapAndSettle("SettingsButton");
    const Shot open = Draw("settings_open");
    MoreButtonSetting* settings = FindObjectOfType<MoreButtonSetting>();
    const RectF panel = RectOf(settings->moreButtons->gameObject());
    EXPECT_GT(panel.x, 0.f);
    EXPECT_LT(panel.x + panel.width, 1080.f);
    EXPECT_GT(open.Differ(closed, panel), 2000) << "the panel slid into view";
    for (const char* name : {"SoundButton", "MusicButton"}) {
        const RectF r = RectOf(GameObject::Find(name));
        EXPECT_GE(r.height, 120.f) << name << " is thumb-sized";
        EXPECT_GT(open.Ink(r), 300) << name << " shows its picture";
    }
    // Off shows another picture.
    TapAndSettle("SoundButton");
    const Shot off = Draw("settings_sound_off");
    EXPECT_GT(off.Differ(open, RectOf(GameObject::Find("SoundButton"))), 100);
    TapAndSettle("SoundButton");
}

TEST_F(MenuPanelShots, EveryLanguagePictureIsWrittenInItsOwnWords) {
    TapAndSettle("LanguageButton");
    Draw("language_open");
    const std::vector<LanguagePicture>& languages = LanguagePictures();
    ASSERT_GE(languages.size(), 4u);
    std::vector<Shot> shots;
    MoreLanguage* language = FindObjectOfType<MoreLanguage>();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        TapAndSettle("Language_" + languages[i].name);
        shots.push_back(Draw("language_" + std::to_string(i)));
        GameObject* picture = language->mainLanguage_Screen[i].get();
        ASSERT_TRUE(picture->activeInHierarchy());
        const RectF tagline = RectOf(picture->transform()->Find("Tagline")->gameObject());
        const RectF hint = RectOf(picture->transform()->Find("Hint")->gameObject());
        EXPECT_GT(shots.back().Ink(tagline), 400) << languages[i].name << ": the tagline is written";
        EXPECT_GT(shots.back().Ink(hint, 120), 250) << languages[i].name << ": the hint is written";
    }
    // Each picture's words differ from every other's where the tagline stands.
    const RectF tagline = RectOf(language->mainLanguage_Screen[0]->transform()->Find("Tagline")->gameObject());
    for (std::size_t a = 0; a < shots.size(); ++a)
        for (std::size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_GT(shots[a].Differ(shots[b], tagline), 200) << languages[a].name << " vs " << languages[b].name;
}

}  // namespace
