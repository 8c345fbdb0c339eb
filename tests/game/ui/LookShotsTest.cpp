// What a player sees in the first minutes, drawn by the real renderer over the shipped scenes at a
// small and a large portrait phone and in landscape: the run, the early-release alert, the praise
// pop-up at its largest beside a score pop-up, and the game-over card over the main screen.
// Set CL_UI_SHOTS_DIR to keep the pictures as PNG files (named after the screen size).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "content/scenes/Scenes.h"
#include "game/core/GameManager.h"
#include "game/themes/Complement_PopupText.h"
#include "game/themes/ThemeManager.h"
#include "game/ui/GameOverUi.h"
#include "tests/game/ShotKit.h"
#include "tests/support/ShippedRun.h"

namespace {

struct Size {
    int width, height;
};

std::string SizeName(const testing::TestParamInfo<Size>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

using shots::Picture;

class LookShots : public testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!camera_.Open(GetParam().width, GetParam().height)) GTEST_SKIP() << "no GL context here: " << camera_.Why();
    }

    void TearDown() override { camera_.Close(); }

    Picture Draw(const std::string& name) {
        return camera_.Draw(name + "_" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
    }

    // A run under way at the first stage, help done.
    void StartRun() {
        ShippedRun::ReturningPlayer(1);
        w_.StartEndless();
        w_.StepSeconds(2.5f);
    }

    ShippedRun w_;
    shots::Camera camera_;
};

TEST_P(LookShots, TheRunUnderWay) {
    StartRun();
    Draw("run");
}

TEST_P(LookShots, TheEarlyReleaseAlert) {
    StartRun();
    CarController* car = ShippedRun::Car();
    ASSERT_TRUE(car && car->gamePlayAlert);
    car->gamePlayAlert->gameObject()->SetActive(true);
    w_.Step();
    Draw("early_release_alert");
}

// A rewarded drift at the last theme: the praise enters at twice its size (a little more as its
// curve swings back first) while the drift's score pop-up flies.
TEST_P(LookShots, ThePraisePopUpAtItsLargest) {
    StartRun();
    ThemeManager* themes = ThemeManager::themeManager.get();
    ASSERT_TRUE(themes && themes->c_PopupText);
    themes->c_PopupText->ShowRewardPopUp(9, true, PopupMessageType::PerfectDrift);
    GameManager::instance->AddScore(10, "Perfect Drift");
    w_.StepSeconds(0.17f);
    Draw("praise_popup");
}

// Nothing of the main screen shows through the card: drawn with and without the best score's
// plate under it, the card's pixels are the same (the backdrop moves between the two frames too).
TEST_P(LookShots, TheGameOverCardOverTheMainScreen) {
    StartRun();
    GameManager::instance->GameOver();
    ShippedRun::Display()->GameOverScreen();
    w_.Step(3);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "MainScreen");
    GameOverUi* over = GameOverUi::instance.get();
    ASSERT_TRUE(over && over->alert && over->alert->activeInHierarchy());
    const Picture shown = Draw("gameover_main");
    const RectF card = RectTransform::Of(over->alert->transform()->GetChild(1)->gameObject())->screenRect();
    GameObject* plate = GameObject::Find("BestPlate");
    ASSERT_TRUE(plate);
    const RectF covered = RectTransform::Of(plate)->screenRect();
    EXPECT_GT(std::min(covered.y + covered.height, card.y + card.height) - std::max(covered.y, card.y), 0.f)
        << "the card stands over the plate";
    plate->SetActive(false);
    w_.Step();
    const Picture bare = Draw("gameover_main_bare");
    int differing = 0;
    for (int y = static_cast<int>(card.y) + 2; y < static_cast<int>(card.y + card.height) - 2; ++y)
        for (int x = static_cast<int>(card.x) + 2; x < static_cast<int>(card.x + card.width) - 2; ++x)
            differing += std::memcmp(shown.At(x, y), bare.At(x, y), 3) != 0 ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels of the card that show the main screen behind it";
}

INSTANTIATE_TEST_SUITE_P(Screens, LookShots, testing::Values(Size{540, 960}, Size{1080, 1920}, Size{960, 540}),
                         SizeName);

}  // namespace
