// The run windows drawn by the real renderer over the endless scene at a phone's 1080x1920.
// Set CL_UI_SHOTS_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DisplayTestKit.h"
#include "content/scenes/Scenes.h"
#include "tests/game/ShotKit.h"

using namespace displaytest;

namespace {

using shots::Picture;

class WindowShots : public ::testing::Test {
protected:
    static constexpr int kWidth = 1080, kHeight = 1920;

    void SetUp() override {
        if (!camera_.Open(kWidth, kHeight)) GTEST_SKIP() << "no GL context here: " << camera_.Why();
        RegisterScenes();
        UpgradeScore_Manager::stage_Index = 3;
        w_.LoadScene("Drift_Endless_2");
        w_.StepSeconds(1.5f);  // the car is under way
    }

    void TearDown() override {
        camera_.Close();
        SceneManager::ClearBuild();
    }

    Picture Draw(const char* shotName) {
        w_.Step();
        return camera_.Draw(shotName);
    }

    static RectF RectOf(GameObject* go) { return RectTransform::Of(go)->screenRect(); }
    static RectF RectOf(Component* c) { return RectOf(c->gameObject()); }

    // A window's card stands out, its dimmer darkens the road, its title and buttons are written.
    void ExpectWindowDrawn(const Picture& before, const Picture& shown, GameObject* window,
                           std::initializer_list<const char*> labels) {
        const RectF card = RectOf(window->transform()->GetChild(1)->gameObject());
        const Vector2 outside{card.x * 0.5f, card.y * 0.5f};
        EXPECT_LT(shown.Sum(outside.x, outside.y), before.Sum(outside.x, outside.y) * 0.6f) << "dimmed";
        for (const char* label : labels) {
            Button* b = DisplayWorld::FindButton(window, label);
            ASSERT_NE(b, nullptr) << label;
            const RectF r = RectOf(b);
            EXPECT_GE(r.height, 120.f) << label << " is thumb-sized";
            EXPECT_GT(shown.Ink(r, 150, 4.f), 150) << label << " is written on its plate";
        }
    }

    DisplayWorld w_;
    shots::Camera camera_;
};

TEST_F(WindowShots, PauseWindow) {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    ASSERT_NE(d, nullptr);
    const Picture before = Draw("run_display");
    // The in-run display: score and the pause button are drawn.
    EXPECT_GT(before.Ink(RectOf(d->ScoreText.get()), 150, 4.f), 100);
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
    EXPECT_GT(shown.Ink(RectOf(d->FromStage_Text.get()), 150, 4.f), 100);
    EXPECT_GT(shown.Ink(RectOf(d->ToStage_Text.get()), 150, 4.f), 100);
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
    EXPECT_GT(shown.Ink(card, 150, 4.f), 400) << "title, score and best are written";
}

}  // namespace
