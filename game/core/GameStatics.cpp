/*
 * Puts the game's static state back to its starting values by calling each listed class's own
 * ResetStatics, area by area. Statics outlive scenes, so without this a fresh start in the same
 * process would begin with the previous run's score and references. A class that gains static
 * state needs its own reset and a line in this list.
 */
#include "game/core/GameStatics.h"

#include "game/audio/SoundManager.h"
#include "game/camera/CameraMove.h"
#include "game/camera/CameraValues.h"
#include "game/camera/ChaseCamera.h"
#include "game/camera/SmoothLookAt.h"
#include "game/core/GameManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/core/LiveScript.h"
#include "game/missions/LevelStatusManager.h"
#include "game/missions/MissionValueHolder.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "game/progression/LaunchNotification.h"
#include "game/progression/NotificationHandler.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/progression/PlayerSelection.h"
#include "game/progression/PlayerSelectionData.h"
#include "game/progression/TimeManager.h"
#include "game/progression/UnlockDiscription.h"
#include "game/services/InAppHandler.h"
#include "game/services/LocalAdManager.h"
#include "game/services/LocalGameCenterManager.h"
#include "game/services/PurchaseManager.h"
#include "game/services/VessaBridge.h"
#include "game/themes/Complement_PopupText.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/DecorativeRandom.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/Highlight_Lane.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/HelpAlert.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MainScreen.h"
#include "game/ui/MoreButtonSetting.h"
#include "game/ui/MoreLanguage.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/LeftRightSteer.h"
#include "game/vehicle/TapHelper.h"

// Clears references without destroying the objects behind them. GameManager::instance is set again
// only by an Awake, so calling this while a run scene is alive would leave that scene without a
// registered manager; it belongs before the scene's objects wake.
void ResetGameStatics() {
    // Audio
    SoundManager::ResetStatics();
    // Camera
    CameraMove::ResetStatics();
    // The rest rotation becomes zero until a CameraValues starts again, so a restore in between
    // would turn the main camera to zero angles.
    CameraValues::ResetStatics();
    ChaseCamera::ResetStatics();
    // Drops the rider of the last crash, so that the next crash view does not start from an old
    // target.
    SmoothLookAt::ResetStatics();
    // Core
    GameManager::ResetStatics();
    // Needed besides the base's reset: static functions are not virtual, and the base clears only
    // instance, not the score or the best-score flag.
    GameManager_Endless::ResetStatics();
    // Holds the in-memory best score that SaveHighscore compares against; the copy written to
    // PlayerPrefs is a separate one.
    GameStatistics::ResetStatics();
    LiveScript::ResetStatics();
    // Missions
    LevelStatusManager::ResetStatics();
    MissionValueHolder::ResetStatics();
    // Progression
    DailyRewardHandler::ResetStatics();
    EvnUpgradeHandler::ResetStatics();
    LaunchNotification::ResetStatics();
    NotificationHandler::ResetStatics();
    PlayerList::ResetStatics();
    PlayerPresfManager::ResetStatics();
    PlayerSelection::ResetStatics();
    PlayerSelectionData::ResetStatics();
    TimeManager::ResetStatics();
    UnlockDiscription::ResetStatics();
    // Services
    InAppHandler::ResetStatics();
    LocalAdManager::ResetStatics();
    LocalGameCenterManager::ResetStatics();
    PurchaseManager::ResetStatics();
    // AutoCam and SmoothLookAt both choose whether to move by this class's isCrashed.
    VessaBridge::ResetStatics();
    // Themes
    Complement_PopupText::ResetStatics();
    ThemeManager::ResetStatics();
    // EndlessStart reloads the score from this class's upgrade_CurrentScore, so zeroing
    // perfectDriftScore alone would not give a new run a fresh score.
    UpgradeScore_Manager::ResetStatics();
    // Track
    DecorativeRandom::ResetStatics();
    ENV_Upgrade_Manager::ResetStatics();
    Highlight_Lane::ResetStatics();
    // Interface
    GameOverUi::ResetStatics();
    GamePlayScreenButtons::ResetStatics();
    HelpAlert::ResetStatics();
    MainMenu::ResetStatics();
    MainScreen::ResetStatics();
    MoreButtonSetting::ResetStatics();
    MoreLanguage::ResetStatics();
    // Vehicle (the car's reset covers Monitor too)
    CarController::ResetStatics();
    LeftRightSteer::ResetStatics();
    TapHelper::ResetStatics();
}
