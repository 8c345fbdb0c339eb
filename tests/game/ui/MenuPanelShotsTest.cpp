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
#include "engine/ui/RawImage.h"
#include "game/core/ConstantVariables.h"
#include "game/ui/MoreButtonSetting.h"
#include "game/ui/MoreLanguage.h"
#include "tests/game/ShotKit.h"
#include "tests/support/GameTestWorld.h"

namespace {

using shots::Picture;

// Each test gets its own world with the main scene loaded and a camera of 1080x1920, so the pixel
// positions and thresholds below hold for that size only.
class MenuPanelShots : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but gtest still calls TearDown. The scenes
    // must be registered before LoadScene can find one by name.
    void SetUp() override {
        if (!camera_.Open(1080, 1920)) GTEST_SKIP() << "no GL context here: " << camera_.Why();
        RegisterScenes();
        w_.LoadScene(ConstantVariables::MainScene_Name);
        w_.Step(3);
    }
    void TearDown() override {
        camera_.Close();
        // Drops the scene list that SetUp registered, so it does not carry over into the next
        // test.
        SceneManager::ClearBuild();
    }

    // Steps one frame before drawing, so a change made just before the call has had an update.
    Picture Draw(const std::string& name) {
        w_.Step();
        return camera_.Draw(name);
    }
    static RectF RectOf(const GameObject* go) { return RectTransform::Of(go)->screenRect(); }
    // The name must belong to an object in the scene: the result of Find is dereferenced at once.
    static Button* Named(std::string_view name) { return GameObject::Find(name)->GetComponent<Button>(); }
    // The 0.3 seconds let the panel's movement play out before anything is measured or drawn.
    void TapAndSettle(std::string_view name) {
        w_.Tap(Named(name));
        w_.StepSeconds(0.3f);
    }

    GameTestWorld w_;
    shots::Camera camera_;
};

TEST_F(MenuPanelShots, SettingsPanelOpen) {
    const Picture closed = Draw("main_screen");
    TapAndSettle("SettingsButton");
    const Picture open = Draw("settings_open");
    MoreButtonSetting* settings = FindObjectOfType<MoreButtonSetting>();
    // Measured once the panel has settled, and the same rectangle is then compared in both
    // pictures.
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
    // Compared with the open panel rather than the closed screen, so only the switch's own change
    // counts.
    const Picture off = Draw("settings_sound_off");
    EXPECT_GT(off.Differ(open, RectOf(GameObject::Find("SoundButton"))), 100);
    TapAndSettle("SoundButton");
}

TEST_F(MenuPanelShots, EveryLanguagePictureIsWrittenInItsOwnWords) {
    TapAndSettle("LanguageButton");
    Draw("language_open");
    const std::vector<LanguagePicture>& languages = LanguagePictures();
    // Stops an empty or short list from passing the loops below unchecked.
    ASSERT_GE(languages.size(), 4u);
    std::vector<Picture> pictures;
    MoreLanguage* language = FindObjectOfType<MoreLanguage>();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // The language panel is opened once, before the loop, and these taps rely on it staying
        // open.
        TapAndSettle("Language_" + languages[i].name);
        pictures.push_back(Draw("language_" + std::to_string(i)));
        // Uses the same index as the language list, so both must keep one order.
        GameObject* picture = language->mainLanguage_Screen[i].get();
        ASSERT_TRUE(picture->activeInHierarchy());
        const RectF tagline = RectOf(picture->transform()->Find("Tagline")->gameObject());
        const RectF hint = RectOf(picture->transform()->Find("Hint")->gameObject());
        EXPECT_GT(pictures.back().Ink(tagline), 400) << languages[i].name << ": the tagline is written";
        EXPECT_GT(pictures.back().Ink(hint, 120), 250) << languages[i].name << ": the hint is written";
    }
    // Each picture's words differ from every other's where the tagline stands.
    const RectF tagline = RectOf(language->mainLanguage_Screen[0]->transform()->Find("Tagline")->gameObject());
    // Each pair is compared once: four languages give 3 + 2 + 1 = 6 comparisons, all inside the
    // first language's tagline rectangle.
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(pictures[a].Differ(pictures[b], tagline), 200)
                << languages[a].name << " vs " << languages[b].name;
}

}  // namespace
