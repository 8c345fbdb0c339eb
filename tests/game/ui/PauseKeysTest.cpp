// The shipped endless run paused and resumed the ways a desktop player does: the window losing
// focus, Esc and P, Enter and the space bar on a window's default button, a click on the pause
// button during a space-bar drift; and the "3 2 1" count before the car sets off again.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"
#include "game/services/VessaBridge.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "tests/support/ShippedRun.h"

namespace {

struct PausedCount {
    int paused = 0, resumed = 0;
    PausedCount() {
        GamePlayScreenButtons::OnGamePaused.Add([this] { ++paused; }, this);
        GamePlayScreenButtons::OnGameResumed.Add([this] { ++resumed; }, this);
    }
    ~PausedCount() {
        GamePlayScreenButtons::OnGamePaused.Remove(this);
        GamePlayScreenButtons::OnGameResumed.Remove(this);
    }
};

class PauseKeys : public ::testing::Test {
protected:
    ShippedRun w;

    // A returning player's run, a moment after it set off.
    void StartPlaying(int stage = 3) {
        ShippedRun::ReturningPlayer(stage);
        Random::InitState(77);
        w.StartEndless();
        w.StepSeconds(0.2f);
        ASSERT_NE(ShippedRun::Car(), nullptr);
        ASSERT_EQ(ShippedRun::Car()->state, CarState::MoveForward);
    }
    void Key(KeyCode k) {
        Input::FeedKey(k, true);
        w.Step();
        Input::FeedKey(k, false);
        w.Step();
    }
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    void TapPauseButton() {
        for (Button* b : ShippedRun::Display()->GameWindow->GetComponentsInChildren<Button>())
            if (b->gameObject()->name == "PauseButton") return w.Tap(b);
        ADD_FAILURE() << "no pause button";
    }
    static bool Paused() { return Shown(ShippedRun::Display()->PauseWindow); }
    static Vector3 CarAt() { return ShippedRun::Car()->transform()->position(); }

    // The car stands still for `seconds`.
    void ExpectStill(float seconds, const char* what) {
        const Vector3 at = CarAt();
        w.StepSeconds(seconds);
        EXPECT_EQ(CarAt(), at) << what;
    }
    // Through the count: the car waits all along, then drives; returns the texts it showed.
    std::string CountIn() {
        GamePlayScreenButtons* d = ShippedRun::Display();
        EXPECT_TRUE(d->GettingReady());
        const Vector3 at = CarAt();
        std::string shown;
        for (int frame = 0; d->GettingReady() && frame < 300; ++frame) {
            const std::string& t = d->getReadyText->text;
            if (Shown(d->getReadyText->gameObject()) && (shown.empty() || shown.back() != t.back())) shown += t;
            w.Step();
        }
        EXPECT_EQ(CarAt(), at) << "the car waits for the count";
        w.Step(3);
        EXPECT_EQ(ShippedRun::Car()->state, CarState::MoveForward);
        EXPECT_GT(glm::distance(CarAt(), at), 0.5f) << "and then drives";
        return shown;
    }
};

TEST_F(PauseKeys, LosingFocusOrGoingToTheBackgroundPausesAndTheRunWaitsForResume) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "focus");
        StartPlaying();
        PausedCount events;
        if (background)
            Application::NotifyPause(true);
        else
            Application::NotifyFocus(false);
        EXPECT_TRUE(Paused());
        EXPECT_TRUE(GameManager::instance->isPaused);
        EXPECT_EQ(events.paused, 1);
        ExpectStill(2.f, "behind another window");
        // Back in front: the pause window waits for the player.
        if (background)
            Application::NotifyPause(false);
        else
            Application::NotifyFocus(true);
        ExpectStill(1.f, "on return");
        EXPECT_TRUE(Paused());
        // A second loss while paused changes nothing.
        Application::NotifyFocus(false);
        Application::NotifyFocus(true);
        EXPECT_EQ(events.paused, 1);
        w.Tap(ShippedRun::Display()->PauseWindow.get(), "RESUME");
        EXPECT_EQ(CountIn(), "321");
        EXPECT_EQ(events.resumed, 1);
    }
}

// Esc and P pause; Esc and P on the pause window resume, and so do Enter and the space bar (its
// default button, RESUME). A space press that resumed is never also a drift.
TEST_F(PauseKeys, EscAndPPauseAndEscPEnterAndSpaceResume) {
    StartPlaying();
    PausedCount events;
    struct Case {
        KeyCode pause, resume;
    };
    int n = 0;
    for (const Case c : {Case{KeyCode::Escape, KeyCode::Escape}, Case{KeyCode::P, KeyCode::P},
                         Case{KeyCode::Escape, KeyCode::Return}, Case{KeyCode::P, KeyCode::Space}}) {
        SCOPED_TRACE(n++);
        Key(c.pause);
        ASSERT_TRUE(Paused());
        EXPECT_EQ(events.paused, n);
        ExpectStill(0.5f, "paused");
        if (c.resume == KeyCode::Space) {
            // Held through the count and after it.
            Input::FeedKey(KeyCode::Space, true);
            w.Step();
            EXPECT_FALSE(Paused());
            EXPECT_EQ(CountIn(), "321");
            EXPECT_FALSE(Input::GetMouseButton(0));
            EXPECT_NE(ShippedRun::Car()->state, CarState::Drifting) << "the resuming space press drifts";
            Input::FeedKey(KeyCode::Space, false);
            w.Step();
        } else {
            Key(c.resume);
            EXPECT_FALSE(Paused());
            EXPECT_EQ(CountIn(), "321");
        }
        EXPECT_EQ(events.resumed, n);
    }
    // During play the space bar still drifts.
    Input::FeedKey(KeyCode::Space, true);
    w.Step();
    EXPECT_EQ(ShippedRun::Car()->state, CarState::Drifting);
    // A click on the pause button while the space bar holds the drift pauses.
    TapPauseButton();
    EXPECT_TRUE(Paused());
    EXPECT_EQ(ShippedRun::Car()->state, CarState::none);
    Input::FeedKey(KeyCode::Space, false);
    ExpectStill(0.5f, "paused from a drift");
    // Esc during the count pauses again, and the count starts afresh on resume.
    Key(KeyCode::Escape);
    ASSERT_TRUE(ShippedRun::Display()->GettingReady());
    w.StepSeconds(0.5f);
    Key(KeyCode::Escape);
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(ShippedRun::Display()->GettingReady());
    EXPECT_FALSE(Shown(ShippedRun::Display()->getReadyText->gameObject()));
    Key(KeyCode::Return);
    EXPECT_EQ(CountIn(), "321");
}

// A stage driven to its end: the stage end and its upgrade screen are not paused by a focus loss;
// Enter presses NEXT STAGE, and the next stage counts in before the car sets off.
TEST_F(PauseKeys, NextStageByEnterCountsInAndTheStageEndIsNeverPaused) {
    StartPlaying(2);
    PausedCount events;
    ScriptedFinger finger;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            if (!CarController::levelCompleted_Flag) finger.Feed();
            return CarController::levelCompleted_Flag;
        },
        20000));
    while (finger.Holding()) {
        finger.Feed();
        w.Step();
    }
    Application::NotifyFocus(false);
    Application::NotifyFocus(true);
    ASSERT_TRUE(w.StepUntil([] { return ShippedRun::UpgradeScreenShown(); }, 600));
    Application::NotifyFocus(false);
    Application::NotifyFocus(true);
    Key(KeyCode::Escape);
    EXPECT_EQ(events.paused, 0);
    EXPECT_FALSE(Paused());

    Ref<CarController> old = ShippedRun::Car();
    Key(KeyCode::Return);
    w.Step();
    ASSERT_FALSE(old) << "NEXT STAGE loaded the run again";
    EXPECT_EQ(UpgradeScore_Manager::stage_Index, 3);
    EXPECT_EQ(CountIn(), "321");
    EXPECT_EQ(events.resumed, 0) << "a new stage is not a resume";
}

// A crash owns the screen: a focus loss does not open the pause window over it.
TEST_F(PauseKeys, ACrashIsNeverPaused) {
    StartPlaying();
    PausedCount events;
    // No press: the car runs on into the wall past the first corner.
    ASSERT_TRUE(w.StepUntil([] { return VessaBridge::isCrashed != 0 || ShippedRun::Car()->die_Checker; }, 1200));
    Application::NotifyFocus(false);
    Key(KeyCode::P);
    EXPECT_EQ(events.paused, 0);
    EXPECT_FALSE(Paused());
}

// A new player's early release stops the car under the help's alert: a focus loss leaves it to
// the alert, and Enter presses its CONTINUE, which goes on with the drift.
TEST_F(PauseKeys, TheHelpsAlertIsNotPausedAndEnterContinues) {
    w.StartEndless();
    CarController* car = ShippedRun::Car();
    ASSERT_NE(car, nullptr);
    const Vector3 cell = ShippedRun::CornerCell(0), heading = car->currDirection;
    const auto along = [&] { return glm::dot(car->transform()->position() - cell, heading); };
    ASSERT_TRUE(w.StepUntil([&] { return along() >= -24.f; }, 20000));
    w.Press();
    w.StepSeconds(0.4f);
    w.Release();
    w.Step();
    GameObject* alert = car->gamePlayAlert->gameObject();
    ASSERT_TRUE(alert->activeInHierarchy());
    PausedCount events;
    Application::NotifyFocus(false);
    Application::NotifyFocus(true);
    Key(KeyCode::Escape);
    EXPECT_EQ(events.paused, 0);
    EXPECT_FALSE(Paused());
    Key(KeyCode::Return);
    EXPECT_FALSE(alert->activeInHierarchy());
    EXPECT_EQ(car->state, CarState::Drifting);
}

}  // namespace
