#pragma once
#include <string_view>

// Game-wide constants.
struct ConstantVariables {
    static constexpr int totalLevels_Constant = 30;
    static constexpr int TOTAL_TURN_TO_COMPLETE_LEVEL = 7;
    static constexpr int themeIncrementConstant = 2;
    static constexpr float audioMusicVolume_Constant = 0.99f;
    static constexpr float audioDriftFXVolume_Constant = 0.25f;
    static constexpr float audioSoundFXVolume_Constant = 1.0f;
    static constexpr std::string_view MainScene_Name = "MainScreen";
    static constexpr std::string_view LevelScene_Name = "Levels";
    static constexpr std::string_view EndlessScene_Name = "Drift_Endless_2";
    static constexpr std::string_view MissionScene_NamePrefix = "Drift_Mission_";
    static constexpr std::string_view Gameplay_Essentials_Scene_Name = "Gameplay_Essentials";
    static constexpr std::string_view PlayerSelectionScene_Name = "PlayerSelection";
    // The scene the game opens on: it sends a new player to the help, anyone else to the main screen.
    static constexpr std::string_view EntryScene_Name = "Loading";
    static constexpr std::string_view HelpScene1_Name = "Help_1";
    static constexpr std::string_view HelpScene2_Name = "Help_2";
};
