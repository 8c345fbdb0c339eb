/*
 * Keeps the unlock state of the mission levels and moves the player between the level screen, the
 * help and the level scenes. The state is one static table of statuses, read from the prefs as
 * colon-separated numbers and written back after a win or a first failure changes it.
 * GameStatistics::Awake fills the table, which has to happen before the level screen draws its
 * buttons or a level is loaded. Results are credited to selectedLevelIndex, which a button press
 * sets and the mission's manager sets again from the scene's name.
 */
#include "game/missions/LevelStatusManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameStatistics.h"
#include "game/progression/LaunchNotification.h"
#include "game/ui/MainScreen.h"

int LevelStatusManager::selectedLevelIndex = 0;
std::array<int, LevelStatusManager::kLevels> LevelStatusManager::levelUnlockStatus{};
bool LevelStatusManager::helpShownFromLevels = false;

namespace {
constexpr std::string_view kHelpScene = "Help_1";
constexpr const char* kStoreKey = "levelUnlockStatus";

void ButtonSound() { SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS); }
// Does no range check of its own, so every caller tests IsLevelIndex first.
int& StatusOf(int levelIndex) { return LevelStatusManager::levelUnlockStatus[static_cast<std::size_t>(levelIndex)]; }
}  // namespace

// Clears memory alone; the stored text stays, and the next fillLevelUnlockStatusArray reads it
// again.
void LevelStatusManager::ResetStatics() {
    levelUnlockStatus.fill(0);
    selectedLevelIndex = 0;
    helpShownFromLevels = false;
}

std::string LevelStatusManager::SceneNameOf(int levelIndex) {
    if (!IsLevelIndex(levelIndex)) return {};
    return std::string(ConstantVariables::MissionScene_NamePrefix) + std::to_string(levelIndex + 1);
}

// The inverse of SceneNameOf: the prefix followed by "3" gives index 2, and a name that is no
// level's gives -1.
int LevelStatusManager::LevelIndexOfScene(std::string_view sceneName) {
    const std::string_view prefix = ConstantVariables::MissionScene_NamePrefix;
    if (!sceneName.starts_with(prefix)) return -1;
    const std::string_view digits = sceneName.substr(prefix.size());
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // "Drift_Mission_07" or "Drift_Mission_3x" are not the names of levels.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '0') return -1;
    return IsLevelIndex(number - 1) ? number - 1 : -1;
}

// ---------------------------------------------------------------------------------------------
// The stored table

void LevelStatusManager::ParseInto(std::string_view text, std::array<int, kLevels>& out) {
    out.fill(0);
    std::size_t level = 0;
    while (level < out.size()) {
        const auto colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        int value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Only a piece that is wholly a number counts; anything else reads as locked.
        out[level] = (ec == std::errc() && end == piece.data() + piece.size() && !piece.empty()) ? value : 0;
        ++level;
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
}

void LevelStatusManager::fillLevelUnlockStatusArray() {
    // The number of completed levels has no key of its own: it is counted afresh from the table
    // here, so it starts from 0 on each call.
    GameStatistics::Complete_X_Challenge = 0;
    const std::string stored = PlayerPrefs::GetString(kStoreKey, "");
    if (stored.empty()) {
        levelUnlockStatus.fill(kLocked);
        levelUnlockStatus[0] = kNew;
        return;
    }
    ParseInto(stored, levelUnlockStatus);
    // Whatever a damaged text says, the first level is always open: a player is never left with
    // nothing to play. It is only mended in memory, as the table is stored on the next change.
    const int first = levelUnlockStatus[0];
    if (first != kNew && first != kCompleted && first != kTried) levelUnlockStatus[0] = kNew;
    for (int status : levelUnlockStatus)
        if (status == kCompleted) ++GameStatistics::Complete_X_Challenge;
}

std::string LevelStatusManager::getLevelStatusString() {
    std::string s;
    s.reserve(kLevels * 2);
    for (int status : levelUnlockStatus) {
        // Each status is followed by a colon, the last one too; ParseInto stops at the table's
        // size and so never reads the empty piece behind it.
        s += std::to_string(status);
        s += ':';
    }
    return s;
}

void LevelStatusManager::Store() { PlayerPrefs::SetString(kStoreKey, getLevelStatusString()); }

// ---------------------------------------------------------------------------------------------
// The rules

void LevelStatusManager::Unlock(int levelIndex) {
    // Only a locked level changes, so opening one that is already tried or completed cannot set it
    // back to new.
    if (IsLevelIndex(levelIndex) && StatusOf(levelIndex) == kLocked) StatusOf(levelIndex) = kNew;
}

void LevelStatusManager::increment_completedMission_Count() {
    const int s = selectedLevelIndex;
    if (!IsLevelIndex(s)) {
        Debug::LogWarning("No level " + std::to_string(s) + " to complete");
        return;
    }
    // Winning a completed level again neither raises the count nor opens anything.
    if (StatusOf(s) == kCompleted) return;
    StatusOf(s) = kCompleted;
    if (s < kLevels - 1) Unlock(s + 1);
    // Every third level from the first also opens the level three further on (1 opens 4 ...).
    if ((s + 1) % 3 == 1 && s + 3 < kLevels - 1) Unlock(s + 3);
    // The counter is -1 until the table is filled; raising it to 0 first makes the first win count
    // as 1.
    GameStatistics::Complete_X_Challenge = std::max(GameStatistics::Complete_X_Challenge, 0) + 1;
    Store();
}

void LevelStatusManager::updateMissionStatus_Fail() {
    // Asked on every failure, before the checks below can return.
    if (LaunchNotification* alerts = LaunchNotification::instance.get()) alerts->LaunchUnlockAlert();
    const int s = selectedLevelIndex;
    if (!IsLevelIndex(s)) {
        Debug::LogWarning("No level " + std::to_string(s) + " to mark as tried");
        return;
    }
    // Only a new level becomes tried, so failing a replay of a completed level does not take its
    // completion away.
    if (StatusOf(s) != kNew) return;
    StatusOf(s) = kTried;
    Store();
}

// ---------------------------------------------------------------------------------------------
// The level screen

void LevelStatusManager::Start() {
    if (mission_Total_Stars)
        mission_Total_Stars->text =
            std::to_string(std::max(GameStatistics::Complete_X_Challenge, 0)) + "/" + std::to_string(kLevels);
    // Indexed by the status itself, so the order here must match the status values from kLocked to
    // kTried.
    const std::shared_ptr<Texture2D>* byStatus[] = {&LockedButton, &NewButton, &CompletedButton, &PlaneButton};
    const std::size_t count = std::min(levelButtons.size(), levelUnlockStatus.size());
    for (std::size_t i = 0; i < count; ++i) {
        RawImage* button = levelButtons[i].get();
        const int status = levelUnlockStatus[i];
        // A value the table does not know leaves the button as the scene made it.
        if (!button || status < kLocked || status > kTried) continue;
        button->texture = *byStatus[status];
    }
}

// Both limits must hold: a best endless score of 5, or two completed levels, is enough to skip the
// help. Values still at -1 count as a new player.
bool LevelStatusManager::SendsToHelp() {
    return GameStatistics::endlessHighestScore <= 4 && GameStatistics::Complete_X_Challenge <= 1;
}

void LevelStatusManager::selected_Levels(int levelIndex) {
    ButtonSound();
    if (!IsLevelIndex(levelIndex)) {
        Debug::LogWarning("No level " + std::to_string(levelIndex) + " behind this button");
        return;
    }
    // Set before the detour, because SetLevelAfterHelpScenes reads the choice from here once the
    // help is done.
    selectedLevelIndex = levelIndex;
    // A new player learns the gesture first, once; the help then goes on to the chosen level.
    if (SendsToHelp() && !helpShownFromLevels) {
        helpShownFromLevels = true;
        MainScreen::helpType = MainScreen::HelpType::fromChallenges;
        SceneManager::LoadScene(kHelpScene);
        return;
    }
    LoadLevel(levelIndex);
}

// Returns false and stays in the current scene when the index is out of range, the level is locked
// or its scene does not exist.
bool LevelStatusManager::LoadLevel(int levelIndex) {
    if (!IsLevelIndex(levelIndex) || StatusOf(levelIndex) == kLocked) return false;
    const std::string scene = SceneNameOf(levelIndex);
    if (!SceneManager::HasScene(scene)) return false;
    SceneManager::LoadScene(scene);
    return true;
}

bool LevelStatusManager::SetLevelAfterHelpScenes() { return LoadLevel(selectedLevelIndex); }

void LevelStatusManager::GoToMainMenu() {
    ButtonSound();
    SceneManager::LoadScene(ConstantVariables::MainScene_Name);
}
