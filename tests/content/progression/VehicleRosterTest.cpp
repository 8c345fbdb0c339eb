// The vehicle roster table: what the shipped one holds, and the damaged forms it refuses.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/models/Models.h"
#include "content/progression/VehicleRoster.h"
#include "content/themes/ThemeTable.h"
#include "content/track/TrackTables.h"

namespace {

TEST(VehicleRoster, SevenVehiclesEachWithItsOwnGoalKindAndTails) {
    const auto& roster = VehicleRoster::Vehicles();
    ASSERT_GE(roster.size(), 7u);
    // A set's insert reports false for a value it already holds, so each duplicate model or name
    // fails at the vehicle that repeats it.
    std::set<std::string> models, names;
    std::set<int> goals;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const VehicleRoster::Vehicle& v = roster[i];
        EXPECT_TRUE(models.insert(v.model).second) << v.model << ": each vehicle its own model";
        EXPECT_TRUE(names.insert(v.name).second) << v.name;
        const Model* model = FindModel(v.model);
        ASSERT_NE(model, nullptr) << v.model;
        EXPECT_EQ(model->kind, ModelKind::Vehicle);
        // The first vehicle needs no goal, so its goal and value go unchecked and stay out of the
        // count of kinds. With seven vehicles six goals are counted, and needing five kinds lets
        // one of them repeat.
        if (i == 0) continue;  // free
        EXPECT_NE(v.goal, PlayerData::Fall_X_times_in_Water) << v.name << ": nothing counts falls";
        EXPECT_GT(v.value, 0) << v.name;
        goals.insert(static_cast<int>(v.goal));
    }
    EXPECT_GE(goals.size(), 5u) << "goals over different kinds";
    // Every vehicle but the first has tail particles of its own in several themes.
    const auto& themes = ThemeTable::Themes();
    ASSERT_TRUE(themes.has_value());
    for (std::size_t i = 1; i < roster.size(); ++i) {
        int own = 0;
        // Adds one for each theme that has an entry for this model, however many particles that
        // entry holds.
        for (const ThemeTable::Theme& t : themes->themes) own += t.tailByModel.count(roster[i].model) ? 1 : 0;
        EXPECT_GE(own, 3) << roster[i].model;
    }
}

TEST(VehicleRoster, DamagedTablesAreRefusedNamingTheField) {
    // Puts a valid first vehicle ahead of the one under test, which is why the expected paths
    // below start with vehicles[1].
    const auto entry = [](const std::string& fields) {
        return R"({"vehicles": [{"model": "SportsCar", "name": "A", "goal": "Hit_Cones_X_Times", "value": 0,
                   "drivetrain": "rear"}, {)" +
               fields + "}]}";
    };
    const std::string ok =
        R"("model": "Van", "name": "B", "goal": "Hit_Cones_X_Times", "value": 5, "drivetrain": "front")";
    // Proves the wrapper and the base fields parse, so a refusal below comes from the altered
    // part.
    EXPECT_NO_THROW(VehicleRoster::Parse(entry(ok)));
    struct Case {
        std::string text;
        const char* field;
        const char* says;
    };
    // Most cases spoil one field of the second vehicle. A value of 0 is refused there although the
    // first vehicle has 0 too, since only that one may be free. The last two spoil the table
    // itself: an empty list is reported against "vehicles", and broken JSON, which has no field to
    // name, against "(document)".
    const Case cases[] = {
        {entry(R"("model": "Tank", "name": "B", "goal": "Hit_Cones_X_Times", "value": 5, "drivetrain": "rear")"),
         "vehicles[1].model", "not a vehicle model"},
        {entry(R"("model": "Cone", "name": "B", "goal": "Hit_Cones_X_Times", "value": 5, "drivetrain": "rear")"),
         "vehicles[1].model", "not a vehicle model"},
        {entry(R"("model": "Van", "name": "B", "goal": "Fall_X_times_in_Water", "value": 5, "drivetrain": "rear")"),
         "vehicles[1].goal", "never be reached"},
        {entry(R"("model": "Van", "name": "B", "goal": "Hit_Cows", "value": 5, "drivetrain": "rear")"),
         "vehicles[1].goal", "unknown 'Hit_Cows'"},
        {entry(R"("model": "Van", "name": "B", "goal": "Hit_Cones_X_Times", "value": 0, "drivetrain": "rear")"),
         "vehicles[1].value", "before any play"},
        {entry(R"("model": "Van", "name": "B", "goal": "Hit_Cones_X_Times", "value": 5, "drivetrain": "4wd")"),
         "vehicles[1].drivetrain", "unknown '4wd'"},
        {entry(ok + R"(, "colour": "red")"), "vehicles[1].colour", "unknown field"},
        {R"({"vehicles": []})", "vehicles", "at least one"},
        {R"({"vehicles": [)", "(document)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        try {
            VehicleRoster::Parse(c.text, "vehicles.json");
            // Reached only when Parse returns normally. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.field << " accepted";
        } catch (const TrackTables::TableError& e) {
            const std::string what = e.what();
            // The message must carry the file name passed to Parse, the path of the field and the
            // reason, so that whoever edits the table can find the mistake.
            EXPECT_NE(what.find("vehicles.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

}  // namespace
