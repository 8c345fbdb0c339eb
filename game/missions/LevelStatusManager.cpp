#include "game/missions/LevelStatusManager.h"

#include <charconv>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameStatistics.h"

std::array<int, ConstantVariables::totalLevels_Constant> LevelStatusManager::levelUnlockStatus{};
int LevelStatusManager::selectedLevelIndex = 0;

void LevelStatusManager::ResetStatics() {
    levelUnlockStatus.fill(0);
    selectedLevelIndex = 0;
}

bool LevelStatusManager::SetLevelAfterHelpScenes() {
    const int i = selectedLevelIndex;
    if (i < 0 || i >= ConstantVariables::totalLevels_Constant || levelUnlockStatus[static_cast<std::size_t>(i)] == 0)
        return false;
    const std::string scene = std::string(ConstantVariables::MissionScene_NamePrefix) + std::to_string(i + 1);
    if (!SceneManager::HasScene(scene)) return false;
    SceneManager::LoadScene(scene);
    return true;
}

void LevelStatusManager::ParseInto(std::string_view text,
                                   std::array<int, ConstantVariables::totalLevels_Constant>& out) {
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
    GameStatistics::Complete_X_Challenge = 0;
    const std::string stored = PlayerPrefs::GetString("levelUnlockStatus", "");
    if (stored.empty()) {
        levelUnlockStatus.fill(0);
        levelUnlockStatus[0] = 1;
        return;
    }
    ParseInto(stored, levelUnlockStatus);
    for (int status : levelUnlockStatus)
        if (status == 2) ++GameStatistics::Complete_X_Challenge;
}

std::string LevelStatusManager::getLevelStatusString() {
    std::string s;
    for (int status : levelUnlockStatus) {
        s += std::to_string(status);
        s += ':';
    }
    return s;
}
