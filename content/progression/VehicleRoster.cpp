/*
 * Turns the embedded vehicle table into checked records, and those records into the prefabs for
 * the screens and the run. Parse hands the text to a Reader, Vehicles keeps the result for the
 * life of the program, and the lookups and prefab makers go through that one list. Roster numbers
 * start at 1 and follow the table's order. The model library counts its vehicles separately, and
 * LibraryNumber crosses from one to the other by the model's name.
 */
#include "content/progression/VehicleRoster.h"

#include <algorithm>
#include <array>
#include <optional>

#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/themes/ThemeContent.h"
#include "content/track/TableReader.h"
#include "content/track/TrackPrefabs.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "game/progression/PlayerList.h"
#include "game/progression/Player_Enable.h"

namespace VehicleRoster {
namespace {

using json = nlohmann::json;

// Indexed by the value of PlayerData::UnlockType: ReadVehicle casts a found index to the type and
// GoalName goes the other way, so the order must stay that of the enum. One name too many does not
// compile; one too few leaves an empty name at the end.
constexpr std::array<std::string_view, PlayerData::kUnlockTypeCount> kGoalNames = {
    "Fall_X_times_in_Water",         "Hit_Container_X_Times",  "Hit_Cones_X_Times",      "Blast_Barrels_X_Times",
    "Break_Crates_X_Times",          "Perfect_Drifts_X_Times", "Reach_X5_Speed_X_Times", "Reach_X10_Speed_X_Times",
    "Complete_X_Challenge",          "Press_Key_X_Times",      "Hit_Gates_X_Times",      "Smash_Barricade_X_Times",
    "Unlock_with_X_consecutive_days"};
// The position of a word is cast straight to Drivetrain, so this order is tied to the enum as
// well.
constexpr std::array<std::string_view, 3> kDrivetrains = {"rear", "front", "all"};

// The number VehiclePrefab knows a library model by; 0 when it is none of them.
int ModelNumber(std::string_view model) {
    for (int k = 1; k <= VehicleCount(); ++k)
        if (VehicleModelName(k) == model) return k;
    return 0;
}

class Reader : public TrackTables::TableReader {
public:
    using TableReader::TableReader;

    // The entry with first set may keep a value of 0 and the water goal, so the roster can open
    // with a vehicle that needs no play. From the second entry on, the value has to lie between 1
    // and 100000.
    Vehicle ReadVehicle(const json& j, const std::string& path, bool first) const {
        if (!j.is_object()) Fail(path, "expected an object");
        OnlyKeys(j, path, {"model", "name", "goal", "value", "drivetrain"});
        Vehicle v;
        v.model = String(j, "model", path);
        // Stops an unknown model here, before LibraryNumber would quietly put the library's
        // vehicle 1 in its place.
        if (ModelNumber(v.model) == 0) Fail(Join(path, "model"), "'" + v.model + "' is not a vehicle model");
        v.name = String(j, "name", path);
        v.goal = static_cast<PlayerData::UnlockType>(IndexOf(j, "goal", path, kGoalNames));
        // Nothing in the game counts falls into the water: such a goal could never be reached.
        if (!first && v.goal == PlayerData::Fall_X_times_in_Water)
            Fail(Join(path, "goal"), "the water-fall goal can never be reached");
        v.value = Integer(j, "value", path, 0, 100000);
        if (!first && v.value < 1) Fail(Join(path, "value"), "a goal of 0 is reached before any play");
        v.drivetrain = static_cast<Drivetrain>(IndexOf(j, "drivetrain", path, kDrivetrains));
        return v;
    }

    std::vector<Vehicle> Read(std::string_view text) const {
        const json root = Parse(text);
        if (!root.is_object()) Fail("(document)", "expected an object");
        OnlyKeys(root, "", {"vehicles"});
        const json& list = Array(root, "vehicles", "");
        // At falls back to the front of the list, so an empty roster must not get through.
        if (list.empty()) Fail("vehicles", "needs at least one vehicle");
        std::vector<Vehicle> out;
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(ReadVehicle(list[i], Index("vehicles", i), i == 0));
        return out;
    }
};

}  // namespace

std::vector<Vehicle> Parse(std::string_view text, std::string_view fileName) { return Reader(fileName).Read(text); }

const std::vector<Vehicle>& Vehicles() {
    static const std::vector<Vehicle> roster = [] {
        const std::string_view text = TrackTables::EmbeddedText("vehicles.json");
        try {
            // A missing table is thrown as a TableError too, so it takes the same path as a faulty
            // one: logged, then the one-vehicle roster.
            if (text.empty()) throw TrackTables::TableError("vehicles.json", "(document)", "not embedded in the build");
            return Parse(text);
        } catch (const TrackTables::TableError& e) {
            Debug::LogError(std::string("Vehicle roster not loaded: ") + e.what());
            // Goal, value 0 and rear-wheel drive come from the defaults of Vehicle.
            Vehicle v;
            v.model = VehicleModelName(1);
            v.name = v.model;
            return std::vector<Vehicle>{v};
        }
    }();
    return roster;
}

int Count() { return static_cast<int>(Vehicles().size()); }

const Vehicle& At(int number) {
    const auto& all = Vehicles();
    // With 3 vehicles, numbers 1 to 3 give elements 0 to 2, while 0 and 4 both give element 0.
    return number >= 1 && number <= Count() ? all[static_cast<std::size_t>(number - 1)] : all.front();
}

std::string_view GoalName(PlayerData::UnlockType goal) {
    const int i = static_cast<int>(goal);
    return i >= 0 && i < PlayerData::kUnlockTypeCount ? kGoalNames[static_cast<std::size_t>(i)] : "";
}

// If the roster's second entry names library model 5, LibraryNumber(2) is 5. The max turns the 0
// of a failed search into 1.
int LibraryNumber(int number) { return std::max(1, ModelNumber(At(number).model)); }

}  // namespace VehicleRoster

Prefab VehicleDisplayPrefab(int number) {
    const VehicleRoster::Vehicle& v = VehicleRoster::At(number);
    GetModel(v.model);  // built once, before any copy
    // The record is captured by value, so each copy made later works from the template's own data.
    return Prefab("Display_" + v.model, [v](GameObject& root) {
        auto* data = root.AddComponent<PlayerData>();
        data->_unlockType = v.goal;
        data->playerName = v.name;
        data->valueToUnlock = v.value;
        // Seen from a little above and to the front-left; the model stands centred on its origin.
        GameObject* tilt = GameObject::Create("Tilt");
        tilt->transform()->SetParent(root.transform(), false);
        tilt->transform()->SetLocalRotation(Quat::Euler(-18.f, 0.f, 0.f));
        // Turn sits inside Tilt, so the model is first turned about its own upright axis and the
        // turned model is then tipped. Swapping the two would lean it sideways.
        GameObject* turn = GameObject::Create("Turn");
        turn->transform()->SetParent(tilt->transform(), false);
        turn->transform()->SetLocalRotation(Quat::Euler(0.f, 142.f, 0.f));
        GameObject* model = SpawnModel(v.model, turn->transform());
        // Without a model the display still carries its goal data.
        if (model) model->transform()->SetLocalPosition({0.f, -0.7f, 0.f});
    });
}

Prefab RunModelPrefab(int number) { return WithThemeTails(VehiclePrefab(VehicleRoster::LibraryNumber(number))); }

Prefab RunCarBodyPrefab() {
    static const Prefab body = [] {
        std::vector<Prefab> models;
        // Vehicle n lands at index n - 1 of the array that Player_Enable gets.
        for (int n = 1; n <= VehicleRoster::Count(); ++n) models.push_back(RunModelPrefab(n));
        return Prefab("CarBody", [models = std::move(models)](GameObject& root) {
            GameObject* tails = GameObject::Create("Tail_Particals_Refrence");
            tails->transform()->SetParent(root.transform(), false);
            root.AddComponent<Player_Enable>()->transformArray = models;
        });
    }();
    return body;
}

PlayerList* AttachPlayerList(GameObject* holder) {
    auto* list = holder->AddComponent<PlayerList>();
    for (int n = 1; n <= VehicleRoster::Count(); ++n) {
        GameObject* proto = Object::Instantiate(VehicleDisplayPrefab(n), holder->transform());
        proto->SetActive(false);
        // Pushed in roster order, so players[n - 1] belongs to vehicle n.
        list->players.push_back(proto->GetComponent<PlayerData>());
    }
    return list;
}
