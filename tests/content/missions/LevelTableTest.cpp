// The mission level table: the shipped one loads and keeps its promises (difficulty rising, every
// third level new, a fair ideal line), and the damaged forms that matter are refused with the file
// and the field named.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/missions/LevelTable.h"

using namespace MissionTables;
using json = nlohmann::json;

namespace {
json Shipped() { return json::parse(TrackTables::EmbeddedText("levels.json")); }
}  // namespace

TEST(LevelTable, TheShippedTableLoadsWithThirtyFairLevels) {
    const auto& t = Levels();
    ASSERT_TRUE(t.has_value());
    ASSERT_EQ(t->levels.size(), 30u);
    int challenges = 0, pinned = 0;
    float lastSpeed = 0.f;
    for (const Level& l : t->levels) {
        SCOPED_TRACE(l.number);
        const IdealRun ideal = RunIdealLine(l);
        EXPECT_FALSE(ideal.wrecked);
        EXPECT_LT(ideal.livesLost, 3);
        EXPECT_EQ(ideal.drifts, static_cast<int>(l.corners.size())) << "a perfect drift at every corner";
        if (l.HasChallenge()) {
            ++challenges;
            EXPECT_GE(ideal.points, l.goal);
            // Room for a slip: a good driver need not be perfect at every corner.
            EXPECT_GE(ideal.points - l.goal, l.Theme() + 1) << "the goal leaves a perfect drift to spare";
        }
        pinned += l.pinned ? 1 : 0;
        // The speed only rises, a group of three at a time at most.
        if (l.number > 1 && (l.number - 1) % 3 != 0) {
            EXPECT_GE(l.Speed(), lastSpeed);
        }
        lastSpeed = l.Speed();
        EXPECT_EQ(!l.introduces.empty(), (l.number - 1) % 3 == 0);
    }
    EXPECT_GE(challenges, 15);
    EXPECT_GE(pinned, 20);
    EXPECT_GT(t->levels.back().Speed(), t->levels.front().Speed() + 30.f);
    EXPECT_GT(t->levels.back().corners.size(), t->levels.front().corners.size() + 6);
}

// The geometry the checks rely on follows the generator: the first corner after the first
// straight, a left turn from +z heading to -x, and the finish L + 1 tiles past the last corner
// when the pool has run out before the last row.
TEST(LevelTable, TheShapeFollowsTheGenerator) {
    Level l;
    l.start = 5;
    l.corners = {{-1, 1, 4, {}, {}}, {1, 1, 3, {}, {}}, {-1, 1, 4, {}, {}}};
    const TrackShape s = ShapeOf(l);
    ASSERT_EQ(s.corners.size(), 3u);
    EXPECT_EQ(s.corners[0].centre, Vector3(0.f, 0.f, 52.5f));
    EXPECT_EQ(s.corners[0].out, Vector3(-1.f, 0.f, 0.f));
    EXPECT_EQ(s.corners[1].centre, Vector3(-52.5f, 0.f, 52.5f));
    EXPECT_EQ(s.corners[1].out, Vector3(0.f, 0.f, 1.f));
    EXPECT_EQ(s.finishTile, 4) << "the pool of 8 is spent before the last row";
    EXPECT_EQ(s.finish, s.corners[2].centre + s.corners[2].out * (kTile * 5.f));
    // Template space: x is mirrored for a right turn, z runs up the road into the cell.
    EXPECT_EQ(ToWorld(s.corners[0], {-10.5f, 0.f}), Vector3(-10.5f, 0.f, 52.5f));
    EXPECT_EQ(ToWorld(s.corners[1], {-10.5f, 0.f}), s.corners[1].centre + Vector3(0.f, 0.f, 10.5f));
}

namespace {
struct Damage {
    const char* what;
    std::function<void(json&)> edit;
    const char* field;  // the field the error must name
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

json& Level4(json& doc) { return doc["levels"][3]; }

class DamagedLevels : public ::testing::TestWithParam<Damage> {};
}  // namespace

TEST_P(DamagedLevels, AreRefusedNamingTheFileAndTheField) {
    json doc = Shipped();
    GetParam().edit(doc);
    try {
        ParseLevels(doc.dump(), "levels.json");
        FAIL() << "accepted";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), "levels.json");
        EXPECT_NE(e.field().find(GetParam().field), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelTable, DamagedLevels,
    ::testing::Values(
        Damage{"29 levels", [](json& d) { d["levels"].erase(d["levels"].end() - 1); }, "levels"},
        Damage{"levels out of order", [](json& d) { Level4(d)["level"] = 5; }, "levels[3].level"},
        Damage{"a misspelt field", [](json& d) { Level4(d)["thme"] = 1; }, "levels[3].thme"},
        Damage{"an unknown turn", [](json& d) { Level4(d)["corners"][0]["turn"] = "up"; }, "levels[3].corners[0].turn"},
        Damage{"the help's corner style", [](json& d) { Level4(d)["corners"][1]["style"] = 0; },
               "levels[3].corners[1].style"},
        Damage{"a challenge without a pinned theme", [](json& d) { Level4(d).erase("theme"); }, "levels[3].theme"},
        Damage{"a goal the ideal line cannot meet", [](json& d) { Level4(d)["challenge"]["goal"] = 40; },
               "levels[3].challenge.goal"},
        Damage{
            "a cone off the road",
            [](json& d) { Level4(d)["corners"][1]["objects"] = json::parse(R"([{"kind": "cone", "at": [-20, 9]}])"); },
            "levels[3].corners[1].objects[0].at"},
        Damage{"a container on the ideal line",
               [](json& d) {
                   Level4(d)["corners"][2]["objects"] = json::parse(R"([{"kind": "staticContainer", "at": [-25, 0]}])");
               },
               "levels[3].corners"},
        Damage{"three bursts of cones cost every life",
               [](json& d) {
                   for (int k : {0, 1, 2})
                       Level4(d)["corners"][k]["objects"] =
                           json::parse(R"([{"kind": "cone", "line": {"from": [-19, 0], "to": [-24, 0], "count": 3}}])");
               },
               "levels[3].corners"},
        Damage{"a track that comes back beside itself",
               [](json& d) {
                   for (auto& c : Level4(d)["corners"]) c["turn"] = "right";
               },
               "levels[3].corners"},
        Damage{"a gate key beside the ideal line: its doors stop the car",
               [](json& d) {
                   d["levels"][24]["corners"][1]["objects"] = json::parse(R"([{"kind": "gateKey", "at": [-19, 2.5]}])");
               },
               "levels[24].corners"},
        Damage{"doors too close to their key to sink in time",
               [](json& d) {
                   d["levels"][24]["corners"][1]["objects"] =
                       json::parse(R"([{"kind": "gateKey", "at": [-19, 0], "doorsAhead": 12}])");
               },
               "levels[24].corners"},
        Damage{"doors past the straight's end",
               [](json& d) {
                   d["levels"][24]["corners"][1]["objects"] =
                       json::parse(R"([{"kind": "gateKey", "at": [-19, 0], "doorsAhead": 80}])");
               },
               "levels[24].corners[1].objects[0].at"},
        Damage{"a level that introduces out of turn", [](json& d) { d["levels"][4]["new"] = "something"; },
               "levels[4].new"},
        Damage{"an every-third level without its novelty", [](json& d) { Level4(d).erase("new"); }, "levels[3].new"}));
