// Mission levels on the shipped scenes, driven as a player drives: the finish won and lost, the
// count and its pop-ups, a crash, a wreck left to the pause window, and what the table stores.
#include <gtest/gtest.h>

#include <string>

#include "content/missions/LevelTable.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameStatistics.h"
#include "game/missions/GameManager_Missions.h"
#include "game/missions/LevelStatusManager.h"
#include "game/missions/MissionValueHolder.h"
#include "game/missions/MissionWreckCue.h"
#include "game/services/VessaBridge.h"
#include "game/ui/WobbleEffect.h"
#include "tests/game/scenario/RunPlayer.h"
#include "tests/support/EffectLog.h"

namespace {
using Outcome = GameManager_Missions::Outcome;

GameManager_Missions* Mission() { return dynamic_cast<GameManager_Missions*>(GameManager::instance.get()); }
MissionValueHolder* Values() { return MissionValueHolder::instance.get(); }
bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
std::string Stored() { return PlayerPrefs::GetString("levelUnlockStatus", ""); }

// A player who knows the game (past the first-run help) with this table stored.
void Player(const std::string& table) {
    PlayerPrefs::SetInt("EndlessHighestScore", 100);
    if (!table.empty()) PlayerPrefs::SetString("levelUnlockStatus", table);
    MainScreen::isHelpShowOnce = true;
}

std::string Table(std::initializer_list<int> first) {
    std::string s;
    int i = 0;
    for (int v : first) s += std::to_string(v) + ":", ++i;
    for (; i < LevelStatusManager::kLevels; ++i) s += "0:";
    return s;
}

// Loads the level and waits out the count before the car sets off.
void Start(ShippedRun& w, int level) {
    w.LoadScene("Drift_Mission_" + std::to_string(level));
    ASSERT_TRUE(w.StepUntil(
        [] {
            const CarController* car = ShippedRun::Car();
            return car && car->state == CarState::MoveForward && car->currentSpeed > 0.f;
        },
        300));
}

// Every corner on the good line (the bot's timing), then on to the end of the run.
void DriveWell(ShippedRun& w) {
    ScriptedFinger finger;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            const GameManager_Missions* m = Mission();
            if (!m || m->Finished() || RunPlayer::Wrecked()) return true;
            finger.Feed();
            return false;
        },
        6000));
}

// Every corner released `offset` off the centre line, then on to the end of the run.
void DriveOffLine(ShippedRun& w, float offset) {
    RunPlayer p(w);
    const int corners =
        static_cast<int>(MissionTables::FindLevel(LevelStatusManager::selectedLevelIndex + 1)->corners.size());
    for (int k = 0; k < corners; ++k) ASSERT_TRUE(p.Drift(offset)) << "corner " << k;
    ASSERT_TRUE(w.StepUntil([] { return Mission() && Mission()->Finished(); }, 1200));
}
}  // namespace

// A level with no challenge: no perfect drift and nothing hit, and the finish still wins it. The
// car rolls to a stop while the win shows; the level is stored completed.
TEST(MissionRun, ALevelWithoutAChallengeIsWonWithNoHits) {
    ShippedRun w;
    Player("");
    Start(w, 1);
    ASSERT_FALSE(Values()->show_Score_Flag);
    EXPECT_FALSE(Shown(ShippedRun::Display()->scoreParent)) << "no count shown";
    DriveOffLine(w, 1.8f);
    EXPECT_EQ(Values()->coneHitScore, 0);
    EXPECT_EQ(Mission()->outcome(), Outcome::Won);
    EXPECT_TRUE(Shown(ShippedRun::Display()->GameWinText));
    ASSERT_TRUE(w.StepUntil([] { return Shown(ShippedRun::Display()->GameWinWindow); }, 200));
    const Vector3 at = ShippedRun::Car()->transform()->position();
    w.StepSeconds(1.f);
    EXPECT_LT(Vec3::Distance(ShippedRun::Car()->transform()->position(), at), 0.01f) << "the car has stopped";
    EXPECT_EQ(Stored(), Table({2, 1, 0, 1}));
}

// A cone hit on a level whose perfect drifts are worth 2 pops up "Perfect Drift" and +1 under it,
// and adds one to the count.
TEST(MissionRun, AConeHitPopsUpAndCounts) {
    ShippedRun w;
    Player(Table({2, 2, 2, 2, 2, 1}));
    Start(w, 6);
    ASSERT_EQ(MissionTables::FindLevel(6)->Theme(), 1);
    ScriptedFinger finger;
    int cones = GameStatistics::Hit_Cones_X_Times, count = Values()->coneHitScore;
    bool seen = false;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            finger.Feed();
            if (GameStatistics::Hit_Cones_X_Times == cones) {
                count = Values()->coneHitScore;
                return false;
            }
            seen = true;
            return true;
        },
        3000));
    ASSERT_TRUE(seen);
    EXPECT_EQ(Values()->coneHitScore, count + 1);
    EXPECT_EQ(ShippedRun::Display()->ScoreText->text, std::to_string(count + 1) + "/26");
    int popUps = 0;
    for (const Ref<Transform>& p : Mission()->popUpList)
        if (p && p->gameObject()->activeSelf())
            if (Text* t = p->gameObject()->GetComponentInChildren<Text>(true))
                popUps += t->text == "Perfect Drift\n+1" ? 1 : 0;
    EXPECT_GE(popUps, 1);
}

// Reaching the finish without the goal: the failed window, the fail sound, the level stored as
// tried, and the car stopped behind the window.
TEST(MissionRun, TheFinishWithoutTheGoalFailsTheLevel) {
    EffectLog sound;
    AudioSource::SetDevice(&sound);
    {
        ShippedRun w;
        Player(Table({2, 2, 2, 1}));
        Start(w, 4);
        DriveOffLine(w, 2.6f);  // beside the cones, off the perfect lanes
        EXPECT_LT(Values()->coneHitScore, Values()->TotalCones);
        EXPECT_EQ(Mission()->outcome(), Outcome::Lost);
        EXPECT_TRUE(Shown(ShippedRun::Display()->GameMissionFailedWindow));
        EXPECT_EQ(sound.Count(SoundManager::SOUND_CHALLENGE_FAIL), 1);
        EXPECT_EQ(sound.Count(SoundManager::SOUND_CHALLENGE_COMPLETE), 0);
        EXPECT_EQ(Stored(), Table({2, 2, 2, 3}));
        w.StepSeconds(0.8f);
        const Vector3 at = ShippedRun::Car()->transform()->position();
        w.StepSeconds(1.f);
        EXPECT_LT(Vec3::Distance(ShippedRun::Car()->transform()->position(), at), 0.01f) << "the car has stopped";
    }
    AudioSource::SetDevice(nullptr);
}

// Winning a level already completed stores nothing, and the win is celebrated as ever: the
// caption, the particles, the window and an interstitial. The level is the scene's own, whatever
// the level list chose last.
TEST(MissionRun, WinningACompletedLevelAgainStoresNothingAndStillCelebrates) {
    ShippedRun w;
    const std::string table = Table({2, 2, 2, 2, 1});
    Player(table);
    LevelStatusManager::selectedLevelIndex = 0;
    int interstitials = 0;
    VessaBridge::OnLaunchAdInterstitial.Add([&] { ++interstitials; }, &interstitials);
    Start(w, 3);
    EXPECT_EQ(LevelStatusManager::selectedLevelIndex, 2);
    DriveWell(w);
    ASSERT_EQ(Mission()->outcome(), Outcome::Won);
    EXPECT_TRUE(Shown(ShippedRun::Display()->GameWinText));
    ASSERT_TRUE(Mission()->levelWin_Particals);
    EXPECT_TRUE(Mission()->levelWin_Particals->gameObject()->activeInHierarchy());
    const int before = interstitials;
    ASSERT_TRUE(w.StepUntil([] { return Shown(ShippedRun::Display()->GameWinWindow); }, 200));
    w.Step(2);
    EXPECT_GT(interstitials, before);
    EXPECT_EQ(Stored(), table);
    EXPECT_EQ(GameStatistics::Complete_X_Challenge, 4);
    VessaBridge::OnLaunchAdInterstitial.Remove(&interstitials);
}

// A crash that ends the run (the car's side into a gate's post) marks a new level as tried and
// leaves a completed one completed; the game goes back to the main screen.
TEST(MissionRun, ACrashMarksANewLevelTriedAndLeavesACompletedOne) {
    // Level 25's first corner has a gate across the straight after it, its passage on the line.
    ASSERT_EQ(MissionTables::FindLevel(25)->corners[0].style, 41);
    for (const int before : {LevelStatusManager::kNew, LevelStatusManager::kCompleted}) {
        SCOPED_TRACE(before);
        ShippedRun w;
        std::string table;
        for (int i = 0; i < 30; ++i) table += i < 24 ? "2:" : i == 24 ? std::to_string(before) + ":" : "0:";
        Player(table);
        Start(w, 25);
        RunPlayer p(w);
        p.Drift(3.2f);
        ASSERT_TRUE(w.StepUntil([] { return SceneManager::GetActiveScene().name == "MainScreen"; }, 400));
        EXPECT_EQ(LevelStatusManager::levelUnlockStatus[24], before == LevelStatusManager::kNew ? 3 : 2);
        EXPECT_EQ(Stored().substr(48, 2), before == LevelStatusManager::kNew ? "3:" : "2:");
    }
}

// A wall, a container or the last life wrecks a mission car without ending the run: a moment
// later the car comes apart, a caption says what to do and the pause button pulses; the pause
// window leads with RESTART, which plays the level again. Nothing is stored.
TEST(MissionRun, AWreckIsLeftToThePauseWindowAndSaysSo) {
    ShippedRun w;
    const std::string table = Table({2, 1});
    Player(table);
    Start(w, 2);
    RunPlayer p(w);
    EXPECT_FALSE(p.Drift(20.f)) << "held on past the cell, into the wall";
    ASSERT_TRUE(RunPlayer::Wrecked());
    auto* cue = ShippedRun::Display()->GetComponent<MissionWreckCue>();
    ASSERT_NE(cue, nullptr);
    EXPECT_FALSE(Shown(cue->caption));
    ASSERT_TRUE(w.StepUntil([&] { return cue->Cued(); }, 120));
    w.Step();
    EXPECT_TRUE(Shown(cue->caption));
    EXPECT_EQ(VessaBridge::isCrashed, 1) << "the crash model stands in for the car";
    EXPECT_NE(cue->pauseButton->GetComponent<WobbleEffect>(), nullptr);
    w.StepSeconds(3.f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Drift_Mission_2") << "the run waits for the player";
    EXPECT_EQ(Mission()->outcome(), Outcome::None);

    w.Tap(cue->pauseButton->GetComponent<Button>());
    GamePlayScreenButtons* d = ShippedRun::Display();
    ASSERT_TRUE(Shown(d->PauseWindow));
    EXPECT_FALSE(Shown(cue->resumeButton));
    w.Tap(d->PauseWindow.get(), "RESTART");
    w.Step(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Drift_Mission_2");
    ASSERT_NE(ShippedRun::Car(), nullptr);
    EXPECT_FALSE(ShippedRun::Car()->Wrecked());
    EXPECT_EQ(Stored(), table);
}

// A new player's quick tap on a straight is no drift: in a mission, where no help is teaching, it
// must not leave the game in the help's slow motion (which would also hold off the wreck's cue).
TEST(MissionRun, AQuickTapDoesNotSlowTheGame) {
    ShippedRun w;
    PlayerPrefs::SetString("levelUnlockStatus", Table({1}));
    ASSERT_FALSE(MainScreen::isHelpShowOnce);
    Start(w, 1);
    w.Press();
    w.Step(2);
    w.Release();
    w.StepSeconds(1.5f);  // the drift's half speed steps back up
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(ShippedRun::Car()->state, CarState::MoveForward);
}
