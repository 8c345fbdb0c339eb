// The run display's motion on the shipped endless scene: its buttons give under the finger, the
// stage-complete caption rises and fades, and the upgrade screen invites the next stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/scenes/Scenes.h"
#include "engine/ui/UI.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager_Endless.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "tests/support/GameTestWorld.h"
#include "tests/support/ScriptedFinger.h"

namespace {

// Each test starts on the endless scene with one second already driven, so the display has been
// running for a while when it is first touched. The display pointer is read from the static
// instance only after the load, because the scene creates the object it points to.
class RunDisplayEffects : public ::testing::Test {
protected:
    RunDisplayEffects() {
        RegisterScenes();
        PlayerPrefs::SetInt("EndlessHighestScore", 50);  // past the first-run help
        w.LoadScene(ConstantVariables::EndlessScene_Name);
        Drive(1.f);
        display = GamePlayScreenButtons::instance.get();
    }
    // Frames of a run with a finger that takes the corners, so the car stays on the road.
    void Drive(float seconds) {
        // Seconds become whole frames at 60 a second: 0.8 gives 48 frames and 1/60 gives one. The
        // finger is fed before each step so that its touch counts in that same frame.
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            finger.Feed();
            w.Step();
        }
    }
    GameObject* Named(const char* name) const {
        Transform* t = display->transform()->FindDeep(name);
        return t ? t->gameObject() : nullptr;
    }

    GameTestWorld w;
    ScriptedFinger finger;
    GamePlayScreenButtons* display = nullptr;
};

TEST_F(RunDisplayEffects, ButtonsGiveUnderTheFingerAndStillClick) {
    ASSERT_NE(display, nullptr);
    const auto buttons = display->GetComponentsInChildren<Button>(true);
    // The lower bound keeps the loop below from passing on an empty list.
    ASSERT_GE(buttons.size(), 10u);
    for (Button* b : buttons) EXPECT_NE(b->GetComponent<ButtonEffect>(), nullptr) << b->gameObject()->name;

    GameObject* pause = Named("PauseButton");
    ASSERT_NE(pause, nullptr);
    const RectF r = RectTransform::Of(pause)->screenRect();
    // The drive shares the pointer with this press, so its finger must be up before the test puts
    // its own down.
    ASSERT_FALSE(finger.Holding());
    w.PressPixels({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    w.StepSeconds(0.1f);
    EXPECT_NEAR(pause->transform()->localScale().x, 0.9f, 1e-4f);
    w.Release();
    w.StepSeconds(0.1f);
    EXPECT_NEAR(pause->transform()->localScale().x, 1.f, 1e-4f);
    EXPECT_TRUE(display->PauseWindow->activeSelf()) << "the press still clicks";
}

TEST_F(RunDisplayEffects, TheStageCompleteCaptionRisesFadesAndGoes) {
    Ref<GameManager_Endless> manager = dynamic_cast<GameManager_Endless*>(GameManager::instance.get());
    ASSERT_TRUE(manager);
    // Held as a Ref because the caption is destroyed during the test: the Ref then turns false,
    // which ends the loop below and is itself checked.
    Ref<GameObject> caption = Named("LevelCompleteText");
    ASSERT_TRUE(caption);
    Text* text = caption->GetComponent<Text>();
    manager->LevelCompleted();
    // The start time is taken before the first step, while the height and alpha baselines come one
    // frame later, once the caption is on screen.
    const float shown = Time::time;
    w.Step();
    const float y = caption->transform()->position().y;
    const float alpha = text->color.a;
    Drive(0.8f);
    EXPECT_GT(caption->transform()->position().y, y + 40.f);
    EXPECT_LT(text->color.a, alpha - 0.4f);
    // Game time: a drift slows it, and the fade with it.
    for (int i = 0; i < 600 && caption; ++i) Drive(1.f / 60.f);
    EXPECT_FALSE(caption) << "gone once faded";
    // The lifetime is measured on the scaled clock, so the number of frames may vary with drifts.
    // The 600 frames only bound the wait for a caption that would not go.
    EXPECT_NEAR(Time::time - shown, 1.6f, 0.05f);
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->LevelComplete_Text) << "its holder stays for the manager to hide";
}

TEST_F(RunDisplayEffects, TheUpgradeScreenInvitesTheNextStage) {
    display->GameUpgradeMainScreen();
    w.Step();
    GameObject* next = Named("NEXTSTAGEButton");
    GameObject* arrow = Named("StageArrow");
    Text* hint = Named("UpgradeHint")->GetComponent<Text>();
    Image* band = Named("GameUpgradeScreenBand")->GetComponent<Image>();
    ASSERT_TRUE(next && arrow && hint && band);
    const float arrowX = arrow->transform()->localPosition().x;
    const Color bandColour = band->color;
    // The largest values over 120 frames are kept, since a single frame could fall anywhere in the
    // pulse or the float.
    float biggest = 0.f, farthest = 0.f;
    int blinks = 0;
    bool shown = hint->enabled();
    for (int i = 0; i < 120; ++i) {
        finger.Feed();
        w.Step();
        biggest = std::max(biggest, next->transform()->localScale().x);
        farthest = std::max(farthest, arrow->transform()->localPosition().x - arrowX);
        // Counts changes in either direction, so two of them make one full blink.
        if (hint->enabled() != shown) ++blinks;
        shown = hint->enabled();
    }
    EXPECT_NEAR(biggest, 1.06f, 0.005f) << "the next-stage button pulses";
    EXPECT_NEAR(farthest, 28.f, 0.5f) << "the arrow floats toward the next stage";
    EXPECT_GE(blinks, 2);
    // Red and blue differences are added as absolute values, so a shift in one channel cannot
    // cancel a shift in the other.
    EXPECT_GT(std::abs(band->color.r - bandColour.r) + std::abs(band->color.b - bandColour.b), 0.05f);
}

}  // namespace
