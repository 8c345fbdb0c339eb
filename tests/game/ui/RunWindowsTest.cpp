/*
 * Starts a run in a test world, opens or taps the display's windows, and checks which windows
 * show, what was counted, logged and played, and which scene comes next. A scene change asked for
 * by a button or a game over takes effect in a following step, so those tests step before they
 * look. The old display dies with its scene: tests hold it by Ref to see it go and read the static
 * instance again for the new one. The kind of run and whether it is continued are globals set
 * before the start, while crash, stage and turns values are statics that outlive a scene.
 */
#include <gtest/gtest.h>

#include "DisplayTestKit.h"
#include "engine/ui/RawImage.h"
#include "game/ui/FinishScreenUpdateScore.h"

using namespace displaytest;

namespace {

class RunWindows : public ::testing::Test {
protected:
    DisplayWorld w;
};

// The run is started at stage 3, so the step shown runs from 3 to 4, the stage being played and
// the one after it.
TEST_F(RunWindows, ARunStartsWithOnlyTheInRunDisplayAndTheStageTexts) {
    GamePlayScreenButtons* d = w.StartRun("Drift_Endless_2", 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Manager()->gpScreenButtons.get(), d);
    EXPECT_TRUE(Shown(d->GameWindow));
    // The list holds pointers to the display's own references, so a failure can print the name of
    // the window that was wrongly shown.
    for (const Ref<GameObject>* hidden :
         {&d->PauseWindow, &d->GameOverWindow, &d->GameCrashWindow, &d->GameWinWindow, &d->GameUpgradeScreen,
          &d->WatchVideoAlertMain, &d->GameMissionFailedWindow, &d->GameWinText, &d->alert})
        EXPECT_FALSE(Shown(*hidden)) << (*hidden)->name;
    EXPECT_EQ(d->FromStage_Text->text, "3");
    EXPECT_EQ(d->ToStage_Text->text, "4");
    EXPECT_FLOAT_EQ(d->fillingBar->fillAmount, 0.f);
    // Full lives show; the others wait for the car's hits.
    EXPECT_TRUE(Shown(d->Life3->gameObject()));
    EXPECT_FALSE(Shown(d->Life2->gameObject()) || Shown(d->Life1->gameObject()) || Shown(d->Life0->gameObject()));
    EXPECT_TRUE(Shown(d->scoreParent));
}

// The time scale is set to 0.5 before the pause so that the later check can tell "left alone" from
// a pause that sets 0 or a reset to 1.
TEST_F(RunWindows, PauseButtonOpensThePauseWindowAndStopsTheRun) {
    GamePlayScreenButtons* d = w.StartRun();
    // Created once the run is up, so the expected counts cover only what the test itself triggers.
    EventCounts events;
    Time::timeScale = 0.5f;  // mid-drift
    w.TapPause(d);
    EXPECT_TRUE(Shown(d->PauseWindow));
    EXPECT_FALSE(Shown(d->GameWindow));
    EXPECT_TRUE(Manager()->isPaused);
    EXPECT_EQ(events.paused, 1);
    EXPECT_EQ(events.resumed, 0);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "pausing leaves the time scale alone";
    EXPECT_EQ(w.effects.Count(SoundManager::SOUND_BUTTON_PRESS), 1);
    EXPECT_TRUE(TestWorld::LogContains("LaunchAdInterstitial "));
}

// While a crash is handled (any crash state) or after the stage is complete, pause does nothing.
TEST_F(RunWindows, PauseIsRefusedDuringACrashAndAfterTheStage) {
    struct Case {
        int crashState;
        bool stageComplete;
    };
    // The first three cases set only the crash state and the last sets only the stage flag, so
    // each condition is shown to refuse the pause by itself. The value -1 is there because a check
    // for states above zero would let it through.
    for (const Case c : {Case{-1, false}, Case{1, false}, Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE("crash " + std::to_string(c.crashState) + " stage " + std::to_string(c.stageComplete));
        GamePlayScreenButtons* d = w.StartRun();
        EventCounts events;
        // Sounds and log lines of the run's start, or of the case before, would otherwise break
        // the checks that nothing was played or logged.
        w.effects.played.clear();
        Debug::Clear();
        VessaBridge::isCrashed = c.crashState;
        CarController::levelCompleted_Flag = c.stageComplete;
        w.TapPause(d);
        EXPECT_FALSE(Shown(d->PauseWindow));
        EXPECT_TRUE(Shown(d->GameWindow));
        EXPECT_FALSE(Manager()->isPaused);
        EXPECT_EQ(events.paused, 0);
        EXPECT_TRUE(w.effects.played.empty());
        EXPECT_FALSE(TestWorld::LogContains("LaunchAdInterstitial"));
        // Both flags are static and survive the next start, so they are put back before another
        // case sets its own.
        VessaBridge::isCrashed = 0;
        CarController::levelCompleted_Flag = false;
    }
}

// Calls PauseLevel directly instead of tapping the button. With the same crash state that makes
// the button refuse, it still opens the window and raises the event, and it logs no interstitial.
TEST_F(RunWindows, ThePlainPauseHasNoCrashGuard) {
    GamePlayScreenButtons* d = w.StartRun("Drift_Mission_4");
    EventCounts events;
    VessaBridge::isCrashed = 1;
    d->PauseLevel();
    EXPECT_TRUE(Shown(d->PauseWindow));
    EXPECT_TRUE(Manager()->isPaused);
    EXPECT_EQ(events.paused, 1);
    EXPECT_FALSE(TestWorld::LogContains("LaunchAdInterstitial"));
}

// RESUME brings the display back at full speed, counts "3 2 1" in real time, then the run goes on
// and stays paused 0.3 s more, so the finger that pressed RESUME does not start a drift.
TEST_F(RunWindows, ResumeCountsInThenRestoresTheRunAndClearsThePauseAMomentLater) {
    GamePlayScreenButtons* d = w.StartRun();
    EventCounts events;
    Time::timeScale = 0.5f;
    w.TapPause(d);
    // Drops the click of the pause button, so the single press counted below is RESUME's own.
    w.effects.played.clear();
    w.Tap(d->PauseWindow.get(), "RESUME");
    // The count runs in real time, so it is measured on the unscaled clock.
    const float resumedAt = Time::unscaledTime;
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(Shown(d->GameWindow));
    EXPECT_FALSE(Shown(d->PauseWindow));
    EXPECT_EQ(w.effects.Count(SoundManager::SOUND_BUTTON_PRESS), 1);
    ASSERT_TRUE(d->GettingReady());
    EXPECT_TRUE(Shown(d->getReadyText->gameObject()));
    EXPECT_EQ(d->getReadyText->text, "3");
    // Collects each new caption once: a caption is added only when it differs from the last
    // character collected. The many frames that show "3" add nothing, and the whole count gives
    // "321".
    std::string seen = d->getReadyText->text;
    // The five-second limit ends the loop if the count never finishes; the checks after it then
    // fail instead of the test hanging.
    while (d->GettingReady() && Time::unscaledTime - resumedAt < 5.f) {
        EXPECT_EQ(events.resumed, 0) << "the run waits for the count";
        EXPECT_TRUE(Manager()->isPaused);
        if (d->getReadyText->text != seen.substr(seen.size() - 1)) seen += d->getReadyText->text;
        w.Step();
    }
    EXPECT_EQ(seen, "321");
    EXPECT_NEAR(Time::unscaledTime - resumedAt, 3 * GamePlayScreenButtons::kGetReadyStep, 0.05f);
    EXPECT_EQ(events.resumed, 1);
    EXPECT_EQ(d->getReadyText->text, "GO!");
    EXPECT_TRUE(Manager()->isPaused);
    // The two waits stand on either side of the 0.3 s hold: at 0.2 s the run is still paused, at
    // 0.35 s it no longer is.
    w.StepSeconds(0.2f);
    EXPECT_TRUE(Manager()->isPaused);
    w.StepSeconds(0.15f);
    EXPECT_FALSE(Manager()->isPaused);
    w.StepSeconds(GamePlayScreenButtons::kGoSeconds);
    EXPECT_FALSE(Shown(d->getReadyText->gameObject())) << "the count clears off the road";
}

TEST_F(RunWindows, PauseWindowRestartsTheSceneOrGoesToTheMainScreen) {
    GamePlayScreenButtons* d = w.StartRun();
    // The raw pointer dangles once the scene is loaded again. The Ref turns false instead, which
    // proves that RESTART built a new display and did not just reset the old one.
    Ref<GamePlayScreenButtons> first = d;
    w.TapPause(d);
    w.Tap(d->PauseWindow.get(), "RESTART");
    w.Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Drift_Endless_2");
    GamePlayScreenButtons* again = GamePlayScreenButtons::instance.get();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(first) << "the scene was loaded again";
    EXPECT_TRUE(Shown(again->GameWindow));

    w.TapPause(again);
    // Set after the pause so that the return to 1 below can only come from leaving for the main
    // screen.
    Time::timeScale = 0.5f;
    w.Tap(again->PauseWindow.get(), "MAIN MENU");
    w.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainScreen");
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

TEST_F(RunWindows, TheTurnsBarTakesOneSeventhPerCornerAndNeverShowsMoreThanFull) {
    GamePlayScreenButtons* d = w.StartRun();
    for (int corner = 1; corner <= 8; ++corner) {
        // The flag is a one-shot signal: the test raises it as the car would, and the run lowers
        // it when it has counted the corner. Waiting for it to drop keeps two corners from merging
        // into one.
        CarController::turnsFillBar = true;  // the car leaves a corner
        // Consumed at the next physics step, once.
        ASSERT_TRUE(w.StepUntil([] { return !CarController::turnsFillBar; }, 3));
        // The stored value goes on past full while the picture stops at 1: after seven corners
        // both are 1, after eight the value is 8/7, about 1.14, and the bar still shows 1.
        EXPECT_NEAR(GamePlayScreenButtons::barValue, corner / 7.f, 1e-5f);
        EXPECT_NEAR(d->fillingBar->fillAmount, std::min(1.f, corner / 7.f), 1e-5f);
    }
    // Frames without a corner leave it alone.
    w.Step(10);
    EXPECT_NEAR(GamePlayScreenButtons::barValue, 8.f / 7.f, 1e-5f);
}

// The turns value is static, so it is the start of the run that decides whether it lives on. Three
// corners give 3/7, a continued run shows that again, and the fresh run after it starts from zero.
// The fresh run comes last because it clears the value that the continued run needs.
TEST_F(RunWindows, OnlyAContinuedRunKeepsTheTurnsBar) {
    w.StartRun();
    for (int i = 0; i < 3; ++i) {
        CarController::turnsFillBar = true;
        ASSERT_TRUE(w.StepUntil([] { return !CarController::turnsFillBar; }, 3));
    }
    nextRunIsContinue = true;
    GamePlayScreenButtons* continued = w.StartRun();
    EXPECT_TRUE(continued->isGameContinueAfterRewarded);
    EXPECT_NEAR(continued->fillingBar->fillAmount, 3.f / 7.f, 1e-5f);

    nextRunIsContinue = false;
    GamePlayScreenButtons* fresh = w.StartRun();
    EXPECT_FALSE(fresh->isGameContinueAfterRewarded);
    EXPECT_FLOAT_EQ(fresh->fillingBar->fillAmount, 0.f);
    EXPECT_FLOAT_EQ(GamePlayScreenButtons::barValue, 0.f);
}

TEST_F(RunWindows, TheUpgradeScreenShowsTheStageStepAndNextStageLoadsIt) {
    GamePlayScreenButtons* d = w.StartRun("Drift_Endless_2", 3);
    // Shown by hand first; otherwise the check that the upgrade screen hides it could pass without
    // anything being hidden.
    d->Complement_PopupText->gameObject()->SetActive(true);
    // The car's stage-end routine raises the stage, then opens the screen.
    UpgradeScore_Manager::stage_Index = 4;
    d->GameUpgradeMainScreen();
    EXPECT_TRUE(Shown(d->GameUpgradeScreen));
    EXPECT_FALSE(Shown(d->GameWindow));
    EXPECT_FALSE(Shown(d->Complement_PopupText->gameObject()));
    // The index is already 4 here, yet the screen still shows the step just finished, 3 to 4. Only
    // the run loaded by NEXT STAGE moves on to 4 to 5.
    EXPECT_EQ(d->FromStage_Text->text, "3");
    EXPECT_EQ(d->ToStage_Text->text, "4");
    EXPECT_TRUE(TestWorld::LogContains("SoundPaused....."));
    EXPECT_TRUE(TestWorld::LogContains("LaunchAdInterstitial "));

    Ref<GamePlayScreenButtons> first = d;
    w.Tap(d->GameUpgradeScreen.get(), "NEXT STAGE");
    w.Step();
    GamePlayScreenButtons* next = GamePlayScreenButtons::instance.get();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Drift_Endless_2");
    EXPECT_EQ(next->FromStage_Text->text, "4");
    EXPECT_EQ(next->ToStage_Text->text, "5");
    EXPECT_FALSE(Shown(next->GameUpgradeScreen));
}

// Makes the same call as the test above on a mission: the in-run display goes, but no upgrade
// screen opens and no sound pause is logged.
TEST_F(RunWindows, OutsideTheEndlessRunTheUpgradeScreenOnlyHidesTheDisplay) {
    GamePlayScreenButtons* d = w.StartRun("Drift_Mission_4");
    Manager()->sceneType = SceneType::Mission;
    d->GameUpgradeMainScreen();
    EXPECT_FALSE(Shown(d->GameWindow));
    EXPECT_FALSE(Shown(d->GameUpgradeScreen));
    EXPECT_FALSE(TestWorld::LogContains("SoundPaused"));
}

// Follows the endless panel through three scene changes: it rides onto the main screen still open,
// is hidden but kept by a new endless run, and is dropped by a scene of another kind.
TEST_F(RunWindows, EndlessGameOverCarriesThePanelOntoTheMainScreen) {
    GamePlayScreenButtons* d = w.StartRun();
    EventCounts events;
    Manager()->GameOver();  // the run manager saves and writes the score first
    d->GameOverScreen();
    EXPECT_TRUE(Shown(d->GameOverWindow));
    EXPECT_FALSE(Shown(d->GameWindow));
    EXPECT_FALSE(Shown(d->GameCrashWindow));
    EXPECT_EQ(events.over, 1);
    EXPECT_TRUE(TestWorld::LogContains("GameOver Endless"));

    w.Step();  // the main screen loads at the end of the frame
    ASSERT_EQ(SceneManager::GetActiveScene().name, "MainScreen");
    GameOverUi* overlay = GameOverUi::instance.get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->alert->activeInHierarchy()) << "the main screen reads this as 'back from a game over'";
    EXPECT_FALSE(overlay->bg->activeSelf());
    Canvas* canvas = overlay->GetComponent<Canvas>();
    ASSERT_NE(canvas->worldCamera.get(), nullptr);
    EXPECT_EQ(canvas->worldCamera->gameObject()->name, "MainScreenCamera");
    // The carried panel does not take the main screen's pointer.
    EXPECT_FALSE(canvas->receivesEvents);

    // A new endless run hides the panel; any other scene drops the overlay 0.1 s later.
    w.StartRun();
    // The same overlay object must have survived the load, with only its panel switched off.
    ASSERT_TRUE(overlay != nullptr && GameOverUi::instance.get() == overlay);
    EXPECT_FALSE(overlay->alert->activeSelf());
    // Taken before the load so the test can see both stages of the removal: the static instance is
    // empty at once, while the object itself lives about 0.1 s longer.
    Ref<GameOverUi> old = overlay;
    w.LoadScene("PlayerSelection");
    EXPECT_EQ(GameOverUi::instance.get(), nullptr);
    EXPECT_TRUE(old);
    w.StepSeconds(0.12f);
    EXPECT_FALSE(old);
}

// The first overlay is still alive when the second run ends, so two would meet on the main screen.
// The later one must take over the static instance and the earlier one must be destroyed.
TEST_F(RunWindows, TheNewestGameOverOverlayWins) {
    GamePlayScreenButtons* first = w.StartRun();
    first->GameOverScreen();
    w.Step();
    Ref<GameOverUi> carried = GameOverUi::instance.get();
    ASSERT_TRUE(carried);
    GamePlayScreenButtons* second = w.StartRun();
    second->GameOverScreen();
    w.Step();
    ASSERT_TRUE(GameOverUi::instance);
    EXPECT_NE(GameOverUi::instance.get(), carried.get());
    EXPECT_FALSE(carried);
    EXPECT_TRUE(GameOverUi::instance->alert->activeInHierarchy());
}

TEST_F(RunWindows, MissionGameOverShowsTheCrashWindowAndStillLeaves) {
    // Must be set before StartRun, because the run takes its type when it starts.
    nextSceneType = SceneType::Mission;
    GamePlayScreenButtons* d = w.StartRun("Drift_Mission_4");
    EventCounts events;
    d->GameOverScreen();
    EXPECT_TRUE(Shown(d->GameCrashWindow));
    EXPECT_FALSE(Shown(d->GameOverWindow));
    EXPECT_EQ(events.over, 1);
    EXPECT_TRUE(TestWorld::LogContains("GameOver Mission"));
    w.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainScreen");
    EXPECT_EQ(GameOverUi::instance.get(), nullptr) << "only the endless panel rides along";
}

TEST_F(RunWindows, CrashWindowRetriesTheLevel) {
    nextSceneType = SceneType::Mission;
    GamePlayScreenButtons* d = w.StartRun("Drift_Mission_4");
    Ref<GamePlayScreenButtons> first = d;
    // Opened directly, so the test needs no crash and covers only what RETRY does.
    d->GameCrashWindow->SetActive(true);
    w.Tap(d->GameCrashWindow.get(), "RETRY");
    w.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Drift_Mission_4");
    EXPECT_FALSE(first);
    EXPECT_TRUE(GamePlayScreenButtons::instance);
}

// The argument is the delay in seconds between the caption and the window. With 2 s, the window
// must still be hidden after 1.9 s and must be open after 2.1 s.
TEST_F(RunWindows, MissionWinShowsTheCaptionThenTheWindowAndNextLevelOpensTheList) {
    nextSceneType = SceneType::Mission;
    GamePlayScreenButtons* d = w.StartRun("Drift_Mission_4");
    d->GameWinScreen(2.f);
    EXPECT_TRUE(Shown(d->GameWinText));
    EXPECT_FALSE(Shown(d->GameWindow));
    EXPECT_FALSE(Shown(d->GameWinWindow));
    w.StepSeconds(1.9f);
    EXPECT_FALSE(Shown(d->GameWinWindow));
    w.StepSeconds(0.2f);
    EXPECT_TRUE(Shown(d->GameWinWindow));
    EXPECT_TRUE(TestWorld::LogContains("Win******"));
    w.Tap(d->GameWinWindow.get(), "NEXT LEVEL");
    w.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Levels");
}

TEST_F(RunWindows, MissionFailureShowsTheChallengeCount) {
    nextSceneType = SceneType::Mission;
    GamePlayScreenButtons* d = w.StartRun("Drift_Mission_4");
    auto icon = std::make_shared<Texture2D>(4, 4, "ConeIcon");
    MissionValueHolder::instance->score_Unit_Icon = icon;
    d->MissionFailScreen();
    w.Step();
    EXPECT_TRUE(Shown(d->GameMissionFailedWindow));
    EXPECT_FALSE(Shown(d->GameWindow));
    auto* counts = d->GameMissionFailedWindow->GetComponent<FinishScreenUpdateScore>();
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->total_Objects->text, "");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The number that follows the caption is left open.
    EXPECT_EQ(counts->hitted_Objects->text.rfind("     Objects Hit count ", 0), 0u) << counts->hitted_Objects->text;
    EXPECT_EQ(counts->missed_objects->text.rfind("to complete Challenge hit \n", 0), 0u);
    // Compares the texture pointers, so both pictures must use the very icon held by the mission
    // and not one that merely looks like it.
    EXPECT_EQ(counts->object_Icon_One->texture, icon);
    EXPECT_EQ(counts->object_Icon_two->texture, icon);
    w.Tap(d->GameMissionFailedWindow.get(), "SKIP LEVEL");
    w.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Levels");
}

// The watch-video offer replaces the run's end window; which one depends on the run.
TEST_F(RunWindows, WatchVideoReplacesTheEndWindowOfTheRun) {
    struct Case {
        SceneType type;
        bool alertShown;
    };
    // All three cases load the same scene name, so only the scene type can cause the differences.
    // A tutorial gets no offer at all, though its in-run display is still hidden.
    for (const Case c :
         {Case{SceneType::Endless, true}, Case{SceneType::Mission, true}, Case{SceneType::Tutorial, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        nextSceneType = c.type;
        GamePlayScreenButtons* d = w.StartRun("Drift_Mission_4");
        // Opened in every case to show that only a mission closes it when the offer comes up.
        d->GameCrashWindow->SetActive(true);
        d->WatchVideo();
        EXPECT_FALSE(Shown(d->GameWindow));
        EXPECT_EQ(Shown(d->WatchVideoAlertMain), c.alertShown);
        EXPECT_EQ(Shown(d->GameCrashWindow), c.type != SceneType::Mission);
    }
}

TEST_F(RunWindows, DecliningTheVideoClosesTheOfferAndReturnsTheDisplay) {
    GamePlayScreenButtons* d = w.StartRun();
    d->WatchVideo();
    w.Tap(d->WatchVideoAlertMain.get(), "NO THANKS");
    EXPECT_FALSE(Shown(d->WatchVideoAlertMain));
    EXPECT_TRUE(Shown(d->GameWindow));
    EXPECT_TRUE(TestWorld::LogContains("CancelWatchVideo"));
}

TEST_F(RunWindows, TheRewardFailureAlertOpensAndItsButtonClosesIt) {
    GamePlayScreenButtons* d = w.StartRun();
    d->RewardFailalert(true);
    EXPECT_TRUE(Shown(d->alert));
    w.Tap(d->alert.get(), "OK");
    EXPECT_FALSE(Shown(d->alert));
}

TEST_F(RunWindows, MissionWithoutACountHidesTheScore) {
    nextSceneType = SceneType::Mission;
    // These runs load their scenes directly instead of through StartRun, so the stage is set by
    // hand.
    UpgradeScore_Manager::stage_Index = 1;
    // The flag has to be in place before the display starts, so the scene's builder sets it right
    // after creating the objects. Changing it on a run already started would come too late.
    SceneManager::AddToBuild("Drift_Mission_9", [] {
        BuildRunScene();
        GamePlayScreenButtons::instance->show_Score_Flag = false;  // copied from the level before the start
    });
    w.LoadScene("Drift_Mission_9");
    w.Step();
    EXPECT_FALSE(Shown(GamePlayScreenButtons::instance->scoreParent));

    nextSceneType = SceneType::Endless;
    SceneManager::AddToBuild("Drift_Endless_9", [] {
        BuildRunScene();
        GamePlayScreenButtons::instance->show_Score_Flag = false;
    });
    w.LoadScene("Drift_Endless_9");
    w.Step();
    EXPECT_TRUE(Shown(GamePlayScreenButtons::instance->scoreParent)) << "the flag is a mission setting";
}

// The arguments are the old score, the amount added and the requirement. With 2, 3 and 10 the bar
// starts at 2/10 = 0.2 and ends at (2 + 3)/10 = 0.5.
TEST_F(RunWindows, TheUpgradeBarAnimatesFromThePreviousToTheNewShare) {
    GamePlayScreenButtons* d = w.StartRun();
    Transform* bar = d->UpgradeScore_FillBar.get();
    // The height is set to an unusual 0.8 to show that the animation changes only the width.
    bar->SetLocalScale({1.f, 0.8f, 1.f});
    d->StartCoroutine(d->updateFillingBar_UpgradeScore(2.f, 3.f, 10.f));
    // Checked without a step: the routine runs up to its first wait as soon as it is started, so
    // the starting share is already set.
    EXPECT_NEAR(bar->localScale().x, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->localScale().y, 0.8f);
    w.StepSeconds(0.5f);
    // Half a second in, the bar should be near the middle, 0.35. The wide limits allow for the
    // size of a step and still rule out a jump to either end.
    EXPECT_GT(bar->localScale().x, 0.25f);
    EXPECT_LT(bar->localScale().x, 0.45f);
    EXPECT_GT(w.effects.Count(SoundManager::SOUND_UPGRADE_BAR), 5) << "a tick per step";
    w.StepSeconds(0.6f);
    EXPECT_NEAR(bar->localScale().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->localScale().y, 0.8f);

    // Nothing to add: straight to the share, no ticks; a zero requirement is refused.
    w.effects.played.clear();
    d->StartCoroutine(d->updateFillingBar_UpgradeScore(7.f, 0.f, 10.f));
    EXPECT_NEAR(bar->localScale().x, 0.7f, 1e-5f);
    d->StartCoroutine(d->updateFillingBar_UpgradeScore(7.f, 1.f, 0.f));
    // Longer than the whole animation above, so a refused call that still moved the bar late would
    // be caught.
    w.StepSeconds(1.2f);
    EXPECT_NEAR(bar->localScale().x, 0.7f, 1e-5f);
    EXPECT_EQ(w.effects.Count(SoundManager::SOUND_UPGRADE_BAR), 0);
}

TEST_F(RunWindows, TheScoreIconTakesTheLevelsTexture) {
    GamePlayScreenButtons* d = w.StartRun();
    // The default is kept for comparison, so a null texture must leave the very same picture in
    // place.
    auto before = d->scoreUnitIcon->texture;
    d->setScoreUnitIconTexture(nullptr);
    EXPECT_EQ(d->scoreUnitIcon->texture, before) << "no icon keeps the default";
    auto icon = std::make_shared<Texture2D>(4, 4, "BarrelIcon");
    d->setScoreUnitIconTexture(icon);
    EXPECT_EQ(d->scoreUnitIcon->texture, icon);
}

}  // namespace
