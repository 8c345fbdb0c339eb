/*
 * Fills in the menu texts and leads to the other scenes. Start sets up an ordinary visit first,
 * then asks ReturnsFromGameOver whether to switch to the second state, which changes the layout,
 * launches an interstitial ad and calls SaveScore. The button handlers play the press sound and
 * load a scene by name. What must outlive a scene load is kept in statics, so ResetStatics has to
 * put this class's own back by hand.
 */
#include "game/ui/MainScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/core/TimeScale.h"
#include "game/services/LocalGameCenterManager.h"
#include "game/services/VessaBridge.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/GameOverUi.h"
#include "game/vehicle/CarController.h"

bool MainScreen::isStartFromMainScreen = false;
bool MainScreen::isHelpShowOnce = false;
MainScreen::HelpType MainScreen::helpType = MainScreen::HelpType::fromMainMenu;

namespace {
void ButtonSound() { SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS); }
void SetText(const Ref<Text>& t, std::string value) {
    if (t) t->text = std::move(value);
}
}  // namespace

bool MainScreen::ReturnsFromGameOver() {
    // A missing game-over object or a missing alert counts as an ordinary visit.
    const GameOverUi* over = GameOverUi::instance.get();
    return over && over->alert && over->alert->activeSelf();
}

void MainScreen::Start() {
    isStartFromMainScreen = true;
    UpgradeScore_Manager::upgrade_CurrentScore = 0;
    if (loading) loading->SetActive(false);
    // Written before SaveScore runs below, so after a new record it still holds the old best; that
    // branch hides the text. A negative stored best shows as 0.
    SetText(endless_MainScreen_Best_Score,
            "Best : " + std::to_string(std::max(GameStatistics::endlessHighestScore, 0)));
    SetText(mission_Total_Stars, std::to_string(std::max(GameStatistics::Complete_X_Challenge, 0)) + "/" +
                                     std::to_string(ConstantVariables::totalLevels_Constant));
    Application::targetFrameRate = 60;
    CarController::watchVideo_Only_One_Time = true;
    if (!ReturnsFromGameOver()) {
        SetText(playText, kPlayText);
        return;
    }
    if (endless_MainScreen_Best_Score) endless_MainScreen_Best_Score->gameObject()->SetActive(false);
    if (buttons) {
        Transform* t = buttons->transform();
        Vector3 p = t->localPosition();
        // The drop is relative to where the buttons stand now: y = 120 becomes 70, and a second
        // pass over the same object would lower them again.
        p.y -= kButtonsDrop;
        t->SetLocalPosition(p);
    }
    SetText(playText, kPlayAgainText);
    VessaBridge::LaunchAdInterstitial();
    SaveScore();
}

void MainScreen::SaveScore() {
    const int score = GameManager_Endless::perfectDriftScore;
    // An equal score stops here: with a best of 40, a run of 40 is neither stored nor reported,
    // while 41 is both. This also makes a repeated call for the same run do nothing.
    if (score <= GameStatistics::endlessHighestScore) return;
    GameStatistics::endlessHighestScore = score;
    PlayerPrefs::SetInt("EndlessHighestScore", std::max(0, score));
    if (LocalGameCenterManager* board = LocalGameCenterManager::agent.get())
        board->ReportScore(score, LocalGameCenterManager::LEADERBOARD_ID);
}

void MainScreen::StartGame(int type) {
    TimeScale::Ask(TimeRequest::Normal);
    ButtonSound();
    // A type other than these two loads nothing, though the sound has played and normal time has
    // been requested.
    if (type == kChallenges) {
        SceneManager::LoadScene(ConstantVariables::LevelScene_Name);
    } else if (type == kEndless) {
        if (loading) loading->SetActive(true);
        SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
    }
}

void MainScreen::Help() {
    ButtonSound();
    // Set before the load because a static is what carries the answer into the help scene.
    helpType = HelpType::fromMainMenu;
    SceneManager::LoadScene(ConstantVariables::HelpScene1_Name);
}

void MainScreen::LaunchPlayerSelection() {
    ButtonSound();
    SceneManager::LoadScene(ConstantVariables::PlayerSelectionScene_Name);
}

void MainScreen::GoToMainMenu() {
    ButtonSound();
    SceneManager::LoadScene(ConstantVariables::MainScene_Name);
}

void MainScreen::ResetStatics() {
    isStartFromMainScreen = false;
    isHelpShowOnce = false;
    helpType = HelpType::fromMainMenu;
}
