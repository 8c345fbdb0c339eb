#pragma once
// The vehicle roster from content/data/vehicles.json and the templates made from it: the display
// models the screens show (with their goal data), the run models the car builds, and the car body
// that picks the chosen one.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Prefab.h"
#include "game/progression/PlayerData.h"
#include "game/vehicle/CarInfo.h"

class GameObject;
class PlayerList;

namespace VehicleRoster {

struct Vehicle {
    std::string model;  // a vehicle of the model library
    std::string name;
    PlayerData::UnlockType goal = PlayerData::Hit_Cones_X_Times;
    int value = 0;
    Drivetrain drivetrain = Drivetrain::RearWheel;
};

// Parses and checks a roster text; throws TrackTables::TableError naming the file and the field.
std::vector<Vehicle> Parse(std::string_view text, std::string_view fileName = "vehicles.json");
// The embedded roster, read once. A bad table is logged once and leaves the first vehicle of the
// model library alone, free, so the game still drives.
const std::vector<Vehicle>& Vehicles();
int Count();
// Vehicle n (1-based); vehicle 1 for a number the roster does not have.
const Vehicle& At(int number);
std::string_view GoalName(PlayerData::UnlockType goal);
// The number the model library's vehicle templates (VehiclePrefab, WheelPrefab) know vehicle n's
// model by.
int LibraryNumber(int number);

}  // namespace VehicleRoster

// The model of vehicle n with its wheels and its PlayerData, turned to show its front and side:
// what the main screen, the notifications and the selection cards show.
Prefab VehicleDisplayPrefab(int number);
// Vehicle n's run model: its body, wheel mounts, lean and themed tail particles.
Prefab RunModelPrefab(int number);
// The car body of a run: it builds the chosen vehicle's run model inside itself (Player_Enable).
// Made once; every run shares it.
Prefab RunCarBodyPrefab();
// A PlayerList on `holder` with the whole roster: one inactive display template a vehicle, under
// the holder. Call while the holder is inactive, before the components that read the list.
PlayerList* AttachPlayerList(GameObject* holder);
