// The level table's rules: what a completed level unlocks, what a failure marks, what is stored,
// and that no index outside the 30 levels is ever used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameStatistics.h"
#include "game/missions/LevelStatusManager.h"
#include "tests/support/GameTestWorld.h"

namespace {
using L = LevelStatusManager;

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// A table from its first statuses, the rest locked; loaded as the game loads it.
void Load(const std::vector<int>& first) {
    std::string text;
    for (int i = 0; i < L::kLevels; ++i)
        text += std::to_string(i < static_cast<int>(first.size()) ? first[i] : 0) + ":";
    PlayerPrefs::SetString("levelUnlockStatus", text);
    L::fillLevelUnlockStatusArray();
}

void Complete(int level) {
    L::selectedLevelIndex = level - 1;
    L::increment_completedMission_Count();
}

int Status(int level) { return L::levelUnlockStatus[static_cast<std::size_t>(level - 1)]; }
}  // namespace

TEST(LevelRules, CompletingLevelOneStoresItAndOpensTwoAndFour) {
    GameTestWorld w;
    L::fillLevelUnlockStatusArray();  // a new player: nothing stored yet
    ASSERT_FALSE(PlayerPrefs::HasKey("levelUnlockStatus"));
    Complete(1);
    EXPECT_EQ(PlayerPrefs::GetString("levelUnlockStatus", ""), "2:1:0:1:" + Repeat("0:", 26));
    EXPECT_EQ(GameStatistics::Complete_X_Challenge, 1);
}

// Each completion opens the next level, and every third level from the first also opens the one
// three further on; a level that is open already keeps its status.
TEST(LevelRules, WhatACompletionOpens) {
    struct Case {
        const char* what;
        std::vector<int> before;  // levels 1, 2 ...
        int completed;
        std::vector<std::pair<int, int>> after;  // level, status
    };
    std::vector<int> allDoneTo27(27, L::kCompleted);
    std::vector<int> allDoneTo29(29, L::kCompleted);
    const Case cases[] = {
        {"4 opens 5 and 7", {2, 2, 2, 1}, 4, {{4, 2}, {5, 1}, {6, 0}, {7, 1}, {8, 0}}},
        {"28 opens only 29",
         [&] {
             auto v = allDoneTo27;
             v.push_back(1);
             return v;
         }(),
         28,
         {{28, 2}, {29, 1}, {30, 0}}},
        {"30 opens nothing",
         [&] {
             auto v = allDoneTo29;
             v.push_back(1);
             return v;
         }(),
         30,
         {{30, 2}}},
        {"3 after 4 keeps 4 completed", {2, 2, 1, 2, 1, 0, 1}, 3, {{3, 2}, {4, 2}}},
        {"a tried neighbour stays tried", {3, 1, 0, 3}, 1, {{1, 2}, {2, 1}, {4, 3}}},
        {"2 opens 3 only", {2, 1}, 2, {{3, 1}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameTestWorld w;
        Load(c.before);
        const int completedBefore = GameStatistics::Complete_X_Challenge;
        Complete(c.completed);
        for (const auto& [level, status] : c.after) EXPECT_EQ(Status(level), status) << "level " << level;
        EXPECT_EQ(GameStatistics::Complete_X_Challenge, completedBefore + 1);
        // What is stored is what the table holds.
        std::array<int, L::kLevels> stored{};
        L::ParseInto(PlayerPrefs::GetString("levelUnlockStatus", ""), stored);
        EXPECT_EQ(stored, L::levelUnlockStatus);
    }
}

TEST(LevelRules, ACompletedLevelWonAgainChangesAndStoresNothing) {
    GameTestWorld w;
    Load({2, 1, 0, 1});
    const std::string before = PlayerPrefs::GetString("levelUnlockStatus", "");
    PlayerPrefs::SetString("levelUnlockStatus", "marker");  // anything written would replace it
    Complete(1);
    EXPECT_EQ(PlayerPrefs::GetString("levelUnlockStatus", ""), "marker");
    EXPECT_EQ(GameStatistics::Complete_X_Challenge, 1);
    EXPECT_EQ(L::getLevelStatusString(), before);
}

// A failure marks a new level as tried; a completed or tried one keeps its status, unstored.
TEST(LevelRules, AFailureMarksOnlyANewLevel) {
    const std::pair<int, int> cases[] = {{1, 3}, {2, 2}, {3, 3}};  // status before, after
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        GameTestWorld w;
        Load({2, before});
        const bool storedBefore = PlayerPrefs::HasKey("levelUnlockStatus");
        PlayerPrefs::DeleteKey("levelUnlockStatus");
        L::selectedLevelIndex = 1;
        L::updateMissionStatus_Fail();
        EXPECT_EQ(Status(2), after);
        EXPECT_EQ(PlayerPrefs::HasKey("levelUnlockStatus"), before == 1) << storedBefore;
    }
}

// An index that names no level (a damaged button, a remembered level gone wrong) is refused: the
// table and the store stay as they were and nothing is loaded.
TEST(LevelRules, AnIndexOutsideTheLevelsIsRefused) {
    for (int bad : {-1, 30, 31, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(bad);
        GameTestWorld w;
        Load({2, 1});
        const auto table = L::levelUnlockStatus;
        PlayerPrefs::DeleteKey("levelUnlockStatus");
        L::selectedLevelIndex = bad;
        L::increment_completedMission_Count();
        L::updateMissionStatus_Fail();
        EXPECT_FALSE(L::SetLevelAfterHelpScenes());
        EXPECT_EQ(L::levelUnlockStatus, table);
        EXPECT_FALSE(PlayerPrefs::HasKey("levelUnlockStatus"));
        EXPECT_FALSE(SceneManager::IsLoadPending());
    }
}

// Whatever a damaged store holds, level 1 can be played after loading.
TEST(LevelRules, ADamagedTableNeverLocksLevelOne) {
    for (const char* text :
         {"0:1:2:", "x", ":::", "-4:2:", "9:", "0", "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:"}) {
        SCOPED_TRACE(text);
        GameTestWorld w;
        PlayerPrefs::SetString("levelUnlockStatus", text);
        L::fillLevelUnlockStatusArray();
        EXPECT_EQ(Status(1), L::kNew);
    }
    GameTestWorld w;
    Load({3, 2});
    EXPECT_EQ(Status(1), L::kTried) << "an open first level keeps its status";
}

TEST(LevelRules, TheLevelOfASceneIsReadFromItsName) {
    const std::pair<const char*, int> cases[] = {
        {"Drift_Mission_1", 0},   {"Drift_Mission_30", 29}, {"Drift_Mission_31", -1},
        {"Drift_Mission_0", -1},  {"Drift_Mission_07", -1}, {"Drift_Mission_", -1},
        {"Drift_Mission_3x", -1}, {"Drift_Endless_2", -1},  {"Levels", -1}};
    for (const auto& [name, index] : cases) EXPECT_EQ(L::LevelIndexOfScene(name), index) << name;
    EXPECT_EQ(L::SceneNameOf(4), "Drift_Mission_5");
    EXPECT_EQ(L::SceneNameOf(30), "");
}
