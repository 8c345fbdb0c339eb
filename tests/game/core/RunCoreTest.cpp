/*
 * Checks what a run keeps in statics, what goes to PlayerPrefs, and when the one is loaded from
 * the other. GameStatistics and UpgradeScore_Manager read the store when their first instance
 * appears, so values are stored before the objects are created, and Restart brings about a second
 * load. LevelStatusManager reads its text anew on each fill call. The endless tests assemble
 * manager, display, car and model through EndlessRun, step a few frames, then award points or end
 * the run and read the texts, counters and log.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraMove.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/missions/LevelStatusManager.h"
#include "game/services/LocalGameCenterManager.h"
#include "game/services/VessaBridge.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "tests/support/GameTestWorld.h"

namespace {
// A fresh application: statics as at start, an empty in-memory store.
using Fresh = GameTestWorld;

// A "restart": statics back to their start values, the store kept.
void Restart() {
    // The objects go first, so anything they do while being torn down still meets the live
    // statics; a GameStatistics, for one, writes its counters when destroyed.
    World::Get().Reset();
    ResetGameStatics();
}

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

Text* AddText(const char* name, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    return go->AddComponent<Text>();
}

// The endless run's objects as a scene builds them.
struct EndlessRun {
    GameManager_Endless* manager;
    GamePlayScreenButtons* display;
    CarController* car;
    CameraMove* wheelie;
    Text* multiplier;

    // Statistics come first, so the best score is loaded before the manager shows it. The stage is
    // assigned after UpgradeScore_Manager is added, because its first instance loads stage_Index
    // from the store and would overwrite an earlier assignment. The manager's texts and template
    // are filled in after AddComponent, so tests step a few frames before relying on them.
    explicit EndlessRun(int stage) {
        GameObject::Create("Statistics")->AddComponent<GameStatistics>();
        auto* displayObject = GameObject::Create("Display");
        display = displayObject->AddComponent<GamePlayScreenButtons>();
        display->ScoreText = AddText("ScoreText", displayObject->transform());
        auto* carObject = GameObject::Create("Car");
        car = carObject->AddComponent<CarController>();
        auto* model = GameObject::Create("Model");
        model->transform()->SetParent(carObject->transform(), false);
        wheelie = model->AddComponent<CameraMove>();
        // The static car is the child model that carries CameraMove, while instance is the
        // component on the parent object; the two are not interchangeable.
        CarController::car = model;
        CarController::instance = car;
        auto* managerObject = GameObject::Create("GameManager");
        managerObject->AddComponent<UpgradeScore_Manager>();
        UpgradeScore_Manager::stage_Index = stage;
        manager = managerObject->AddComponent<GameManager_Endless>();
        multiplier = AddText("Multiplier");
        manager->scoreMultiplier_Text = multiplier;
        manager->GamePlay_BestScoreText = AddText("Best");
        manager->GameOver_BestScoreText = AddText("BestOver");
        manager->ScoreOnGameOver = AddText("ScoreOver");
        // The text's height of 3 in the template is the place a pop-up must come back to after its
        // flight.
        manager->Score_Pop_Up = Prefab("ScorePopUp", [](GameObject& root) {
            AddText("PopText", root.transform())->transform()->SetLocalPosition({0, 3, 0});
        });
    }
};
}  // namespace

TEST(Statistics, LoadedOnceSavedByEveryDestroyedCopyClampedAtZero) {
    Fresh w;
    // -1 stands for a counter not loaded yet, while a missing key loads as 0, so the two can be
    // told apart.
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, -1) << "not loaded before the first instance";
    PlayerPrefs::SetInt("Press_Key_X_Times", 7);
    PlayerPrefs::SetInt("EndlessHighestScore", 42);
    auto* first = GameObject::Create("Stats")->AddComponent<GameStatistics>();
    EXPECT_EQ(GameStatistics::Press_Key_X_Times, 7);
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, 0);
    EXPECT_EQ(GameStatistics::endlessHighestScore, 42);
    EXPECT_EQ(GameStatistics::Complete_X_Challenge, 0);

    // The store is read once: later changes in memory are kept when a scene brings a second copy.
    GameStatistics::Hit_Cones_X_Times = 5;
    PlayerPrefs::SetInt("Hit_Cones_X_Times", 99);
    GameObject::Create("Stats again")->AddComponent<GameStatistics>();
    // The duplicate goes during this step, and its save on the way out puts 5 over the 99.
    w.Step();
    EXPECT_EQ(GameStatistics::Hit_Cones_X_Times, 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Hit_Cones_X_Times"), 5) << "the destroyed duplicate saved the live values";
    EXPECT_EQ(GameStatistics::instance.get(), first);

    // A counter never loaded is written as 0.
    GameStatistics::Blast_Barrels_X_Times = -1;
    GameStatistics::SaveCounters();
    // The default of -5 tells a stored 0 from a missing key. Complete_X_Challenge has no key of
    // its own because it is counted from the level table on each fill.
    EXPECT_EQ(PlayerPrefs::GetInt("Blast_Barrels_X_Times", -5), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Complete_X_Challenge"));
}

TEST(Statistics, WrittenWhenTheGameGoesToTheBackgroundOrQuits) {
    Fresh w;
    GameObject::Create("Stats")->AddComponent<GameStatistics>();
    GameStatistics::Hit_Gates_X_Times = 3;
    Application::NotifyPause(true);
    EXPECT_EQ(PlayerPrefs::GetInt("Hit_Gates_X_Times"), 3);
    GameStatistics::Hit_Gates_X_Times = 4;
    // The 4 was set after the pause had saved 3, so finding it in the store proves that shutdown
    // makes a save of its own.
    World::Get().Shutdown();
    EXPECT_EQ(PlayerPrefs::GetInt("Hit_Gates_X_Times"), 4);
}

TEST(LevelStatus, RoundTripAndDamagedForms) {
    Fresh w;
    LevelStatusManager::fillLevelUnlockStatusArray();
    EXPECT_EQ(LevelStatusManager::levelUnlockStatus[0], 1);
    EXPECT_EQ(LevelStatusManager::levelUnlockStatus[1], 0);
    std::string fresh = "1:";
    // 30 levels in all, each value followed by a colon, the last one too.
    for (int i = 0; i < 29; ++i) fresh += "0:";
    EXPECT_EQ(LevelStatusManager::getLevelStatusString(), fresh);
    EXPECT_FALSE(PlayerPrefs::HasKey("levelUnlockStatus")) << "nothing is written on a fresh load";

    struct Case {
        std::string stored;
        std::vector<int> firstLevels;
        // The number of entries that are exactly 2; a 3 is not counted, so 2, 2, 3, 0, 2 gives
        // three.
        int completed;
    };
    const Case cases[] = {
        {"2:1:0:1:" + Repeat("0:", 26), {2, 1, 0, 1}, 1},
        {"2:2:3:x:2", {2, 2, 3, 0, 2, 0}, 3},  // a piece that is not a number is 0
        {"2:2", {2, 2, 0, 0}, 2},              // a short text leaves the rest locked
        {"garbage", {1, 0}, 0},                // level 1 is never locked, whatever the text says
        {"::2:", {1, 0, 2, 0}, 1},
        {"1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:2:2:", {1, 1}, 0},  // beyond 30 ignored
    };
    // The cases share one world, so each also meets what the former left: "2:2" comes after a
    // table with 3 in third place and must bring that back to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetString("levelUnlockStatus", c.stored);
        LevelStatusManager::fillLevelUnlockStatusArray();
        for (std::size_t i = 0; i < c.firstLevels.size(); ++i)
            EXPECT_EQ(LevelStatusManager::levelUnlockStatus[i], c.firstLevels[i]) << i;
        EXPECT_EQ(GameStatistics::Complete_X_Challenge, c.completed);
    }
    // Written and read back, the table is the same.
    LevelStatusManager::levelUnlockStatus.fill(3);
    LevelStatusManager::levelUnlockStatus[29] = 2;
    PlayerPrefs::SetString("levelUnlockStatus", LevelStatusManager::getLevelStatusString());
    LevelStatusManager::levelUnlockStatus.fill(0);
    LevelStatusManager::fillLevelUnlockStatusArray();
    EXPECT_EQ(LevelStatusManager::levelUnlockStatus[0], 3);
    EXPECT_EQ(LevelStatusManager::levelUnlockStatus[29], 2);
    EXPECT_EQ(GameStatistics::Complete_X_Challenge, 1);
}

TEST(UpgradeStages, LoadedOnceRaisedStoredAndCarriedScoreNotStored) {
    Fresh w;
    PlayerPrefs::SetInt("stage_Index", 4);
    GameObject::Create("m")->AddComponent<UpgradeScore_Manager>();
    EXPECT_EQ(UpgradeScore_Manager::stage_Index, 4);
    EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 0);
    UpgradeScore_Manager::upgrade_CurrentScore = 120;
    UpgradeScore_Manager::RaiseStage();
    // RaiseStage writes the new stage at once, 4 + 1 = 5, which is why it survives the restart
    // below while the carried score of 120 does not.
    EXPECT_EQ(PlayerPrefs::GetInt("stage_Index"), 5);
    GameObject::Create("m2")->AddComponent<UpgradeScore_Manager>();
    EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 120) << "later scene loads keep the values in memory";
    Restart();
    GameObject::Create("m3")->AddComponent<UpgradeScore_Manager>();
    EXPECT_EQ(UpgradeScore_Manager::stage_Index, 5);
    EXPECT_EQ(UpgradeScore_Manager::upgrade_CurrentScore, 0) << "the carried score starts at 0 after a restart";
    UpgradeScore_Manager::stage_Index = -3;
    UpgradeScore_Manager::RaiseStage();
    EXPECT_EQ(UpgradeScore_Manager::stage_Index, 1) << "never below 1";
}

TEST(EndlessRun, AwardsAreMultipliedByTheStageAndPopUpFromAPool) {
    Fresh w;
    EndlessRun run(3);
    ThemeManager::currentTheme = 1;
    // Set before the first step, since the run takes the carried score over as its starting score.
    UpgradeScore_Manager::upgrade_CurrentScore = 10;
    w.Step(3);
    EXPECT_EQ(run.display->ScoreText->text, "10") << "the carried score starts the stage";
    EXPECT_EQ(run.multiplier->text, "3 X 2");

    // Points times stage: (1 + 1) x 3 = 6, added to the carried 10. The pop-up shows the
    // multiplied 6, not the 2 passed in.
    run.manager->AddScore(ThemeManager::currentTheme + 1, "Perfect Drift");
    EXPECT_EQ(GameManager_Endless::perfectDriftScore, 16);
    EXPECT_EQ(run.display->ScoreText->text, "16");
    ASSERT_EQ(run.manager->popUpList.size(), 1u);
    Text* pop = run.manager->popUpList[0]->gameObject()->GetComponentInChildren<Text>();
    EXPECT_EQ(pop->text, "Perfect Drift\n+6");
    // After 0.3 s the first pop-up is still flying, so the second award has to make another. A
    // further second later both have landed, and the next award takes the first one in the list.
    w.StepSeconds(0.3f);
    run.manager->AddScore(2, "Perfect Drift");
    EXPECT_EQ(run.manager->popUpList.size(), 2u) << "both pop-ups are in flight";
    w.StepSeconds(1.f);
    EXPECT_FALSE(run.manager->popUpList[0]->gameObject()->activeSelf()) << "a landed pop-up rests";
    EXPECT_NEAR(pop->transform()->localPosition().y, 3.f, 1e-4f) << "it flew back to its place in the template";
    run.manager->AddScore(2, "Power Cube");
    EXPECT_EQ(run.manager->popUpList.size(), 2u) << "a resting pop-up is reused";
    EXPECT_TRUE(run.manager->popUpList[0]->gameObject()->activeSelf());
    EXPECT_EQ(GameStatistics::Perfect_Drifts_X_Times, 3) << "every award counts, power cubes too";

    UpgradeScore_Manager::stage_Index = 0;
    run.manager->AddScore(5, "Perfect Drift");
    // Two awards of 2 x 3 followed the 16; 5 x 0 then leaves the total at 28.
    EXPECT_EQ(GameManager_Endless::perfectDriftScore, 16 + 6 + 6) << "stage 0 gives no points";
}

TEST(EndlessRun, EveryThirdNonPowerCubeAwardMakesAWheelie) {
    Fresh w;
    EndlessRun run(1);
    w.Step(2);
    const char* awards[] = {"Perfect Drift", "Power Cube",    "Perfect Drift", "Power Cube",
                            "Perfect Drift", "Perfect Drift", "Perfect Drift"};
    // The fifth award is the third that is not a Power Cube and makes the wheelie. The count then
    // begins afresh, and the last two drifts leave it at 2.
    for (const char* a : awards) run.manager->AddScore(1, a);
    EXPECT_EQ(run.wheelie->wheelies, 1);
    EXPECT_EQ(run.car->perfectDriftCount, 2);
    EXPECT_TRUE(Debug::Contains(" WHEELIE"));
}

TEST(EndlessRun, BestScoreStoredOnlyWhenBeaten) {
    Fresh w;
    MemoryLeaderboardService service;
    LeaderboardService::Install(&service);
    LocalGameCenterManager::ResetStatics();
    // Must be stored before EndlessRun is built, because its GameStatistics reads the store once,
    // on creation.
    PlayerPrefs::SetInt("EndlessHighestScore", 50);
    EndlessRun run(1);
    auto* board = GameObject::Create("Board")->AddComponent<LocalGameCenterManager>();
    board->leaderBoardId = "endless";
    w.Step(2);
    EXPECT_EQ(run.manager->GamePlay_BestScoreText->text, "Best:50");
    EXPECT_EQ(run.manager->GameOver_BestScoreText->text, "Best : 50");
    // 40 does not beat 50: the score is shown, but store, flag and leaderboard stay as they were.
    // The 75 further down changes all three.
    GameManager_Endless::perfectDriftScore = 40;
    run.manager->GameOver();
    EXPECT_EQ(PlayerPrefs::GetInt("EndlessHighestScore"), 50);
    EXPECT_FALSE(GameManager_Endless::showBestScore);
    EXPECT_TRUE(service.reports.empty());
    EXPECT_EQ(run.manager->ScoreOnGameOver->text, "40");
    w.StepSeconds(0.4f);
    EXPECT_TRUE(run.car->crashed) << "the car stops 0.3 s after game over";

    GameManager_Endless::perfectDriftScore = 75;
    run.manager->GameOver();
    EXPECT_EQ(PlayerPrefs::GetInt("EndlessHighestScore"), 75);
    EXPECT_EQ(GameStatistics::endlessHighestScore, 75);
    EXPECT_TRUE(GameManager_Endless::showBestScore);
    EXPECT_EQ(run.manager->GamePlay_BestScoreText->text, "Best:75");
    ASSERT_EQ(service.reports.size(), 1u);
    EXPECT_EQ(service.reports[0].score, 75);
    EXPECT_EQ(service.reports[0].board, "endless");
    EXPECT_TRUE(Debug::Contains("Reported score successfully"));
    EXPECT_TRUE(Debug::Contains("GameAnalytics game complete Score=75"));
    // The service is a local that dies before w, so the world is cleared and the installed pointer
    // taken back while it still exists; otherwise a dead object would stay installed.
    World::Get().Reset();
    LeaderboardService::Install(nullptr);
    LocalGameCenterManager::ResetStatics();
}

TEST(EndlessRun, WinAndLossDoNothingAndMissingReferencesAreLogged) {
    Fresh w;
    EndlessRun run(2);
    // Both messages are logged while the run is being assembled, before any frame.
    EXPECT_TRUE(Debug::Contains("Please attach ChaseCamera to GameManager"));
    EXPECT_TRUE(Debug::Contains("Crash Effect particle is not assigned to GameManager"));
    w.Step(2);
    GameManager_Endless::perfectDriftScore = 9;
    run.manager->GameWin();
    run.manager->GameLoose();
    run.manager->WatchVideoAlert();
    EXPECT_EQ(GameManager_Endless::perfectDriftScore, 9);
    EXPECT_EQ(GameManager::instance.get(), run.manager);
    run.manager->LevelCompleted();
    EXPECT_TRUE(Debug::Contains("GameAnalytics LevelComplete = Level2"));
}
