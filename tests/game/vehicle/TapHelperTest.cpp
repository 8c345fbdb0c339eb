/*
 * Puts the hold help into a paused game, a later stage and a continue, each in a fresh scene, and
 * checks its state and the time scale before counting the marks still visible.
 */
#include <gtest/gtest.h>

#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
// Must run after the scene is constructed, because that constructor marks the help as already
// shown.
void NewPlayer() {
    MainScreen::isHelpShowOnce = false;
    GameStatistics::endlessHighestScore = 0;
    GameStatistics::Complete_X_Challenge = 0;
}
}  // namespace

TEST(TapHelp, MarksStayHiddenWhenPausedOnLaterStagesAndAfterAContinue) {
    enum class Way { Pause, LaterStage, Continue };
    for (Way way : {Way::Pause, Way::LaterStage, Way::Continue}) {
        SCOPED_TRACE(static_cast<int>(way));
        VehicleScene w;
        NewPlayer();
        if (way == Way::LaterStage) {
            UpgradeScore_Manager::stage_Index = 2;
            MainScreen::isHelpShowOnce = true;
        }
        if (way == Way::Continue) CarController::isContinue = true;
        SceneOptions o;
        o.headings = {Vec3::forward};
        o.withHelp = true;
        w.Build(o);
        w.StepSeconds(0.6f);
        if (way == Way::LaterStage) {
            // No corner of a later stage can teach the help: it is over from the start.
            EXPECT_EQ(TapHelper::holdFlag, HoldState::HelpOver);
            EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
        } else {
            EXPECT_EQ(TapHelper::holdFlag, HoldState::WaitForPress) << "the help runs in every scene";
            EXPECT_FLOAT_EQ(Time::timeScale, way == Way::Continue ? 1.f : 0.1f) << "a continue is not slowed";
        }
        if (way == Way::Pause) {
            // Waits for the right hold mark to appear first, so that the pause has something to
            // hide.
            ASSERT_TRUE(w.StepUntil([&] { return VehicleScene::Shown(w.holdMark[1]); }, 100));
            GamePlayScreenButtons::OnGamePaused.Invoke();
        }
        int shown = 0;
        // Stepping in the loop header means the first count is taken at once, before another frame
        // could hide a mark.
        for (int i = 0; i < 3; ++i, w.Step())
            for (Transform* m : {w.holdMark[0], w.holdMark[1], w.releaseMark[0], w.releaseMark[1]})
                shown += VehicleScene::Shown(m) ? 1 : 0;
        EXPECT_EQ(shown, 0);
    }
}
