#pragma once
#include <string>

// A mission level's run scene ("Drift_Mission_" and the level number): the level's finite track
// with its objects and finish, the car, the camera rig, the mission manager with the level's
// values, and the level's title and goal shown as it starts.
void BuildMissionScene(int levelNumber);

// Registers "Drift_Mission_1" ... "Drift_Mission_30" in the build list.
void RegisterMissionScenes();

// The words that say what a level asks: "Reach the finish", "Score 12 before the finish" ...
std::string MissionGoalText(int levelNumber);
