/*
 * Checks the JSON tables behind the track content from both sides: the embedded ones must load at
 * their expected sizes, and damaged ones must be refused with an error that names the file and the
 * field. Each damage case parses the embedded text afresh, applies one edit, writes the document
 * back to text and hands it to the parser that Parse picks by file name. The edits address entries
 * by index, so they depend on what the embedded tables hold: styles[8], for instance, needs at
 * least two obstacles. Reordering or trimming a table can therefore break cases here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>

#include <functional>
#include <nlohmann/json.hpp>

#include "content/track/TrackTables.h"

using namespace TrackTables;
using json = nlohmann::json;

TEST(TrackTables, EveryEmbeddedTableLoadsAndValidates) {
    // Other tables share the embedding; the track's own four must be among them.
    const auto files = EmbeddedFiles();
    for (const char* name : {"building_sets.json", "corner_styles.json", "decorations.json", "straight_tiles.json"})
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    // These stop the test on a table that failed to load, since the size checks below dereference
    // all four.
    ASSERT_TRUE(StraightTiles().has_value());
    ASSERT_TRUE(CornerStyles().has_value());
    ASSERT_TRUE(BuildingSets().has_value());
    ASSERT_TRUE(Decorations().has_value());
    EXPECT_GE(StraightTiles()->looks.size(), 12u);
    // The 48 styles and 18 sets are exact counts, while looks and levels may grow beyond their
    // minimums.
    EXPECT_EQ(CornerStyles()->styles.size(), 48u);
    EXPECT_EQ(BuildingSets()->sets.size(), 18u);
    EXPECT_GE(Decorations()->levels.size(), 8u);
}

TEST(TrackTables, LinesOfObstaclesExpandEvenlyBetweenTheirEnds) {
    // Builds a document with all 48 styles, because the parser rejects a shorter list. Ids run in
    // order from 0, style 0 is marked as help and has no obstacles, and only style 3 carries a
    // line to expand.
    const std::string text = R"({"styles": [)" + [] {
        std::string s;
        for (int i = 0; i < 48; ++i) {
            if (i) s += ",";
            s += R"({"id": )" + std::to_string(i) + R"(, "stage": 1)" + (i == 0 ? R"(, "help": true)" : "") +
                 R"(, "obstacles": )" +
                 (i == 3 ? R"([{"kind": "cone", "line": {"from": [-6, 3], "to": [-12, 3], "count": 4}}])" : "[]") + "}";
        }
        return s;
    }() + "]}";
    const CornerStyleTable t = ParseCornerStyles(text);
    // Both ends count among the four cones, so there are three gaps from -6 to -12, each -2 wide:
    // x is -6, -8, -10, -12.
    ASSERT_EQ(t.styles[3].obstacles.size(), 4u);
    EXPECT_FLOAT_EQ(t.styles[3].obstacles[0].at.x, -6.f);
    EXPECT_FLOAT_EQ(t.styles[3].obstacles[1].at.x, -8.f);
    EXPECT_FLOAT_EQ(t.styles[3].obstacles[3].at.x, -12.f);
    // `at` is a two-part vector, so the second number of the JSON pair lands in y. It is 3 at both
    // ends of the line and must stay 3 between them.
    EXPECT_FLOAT_EQ(t.styles[3].obstacles[2].at.y, 3.f);
}

namespace {

// One way to spoil a valid table, together with the error expected for it.
struct Damage {
    const char* file;
    const char* what;
    // Changes the parsed document in place. On a non-const json, indexing past the end of an array
    // or by an absent key adds an entry instead of failing, so a wrong path here damages something
    // other than intended.
    std::function<void(json&)> edit;
    const char* field;  // the field the error must name
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case in place of
// the raw bytes, so it has to stay in the same namespace as Damage.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.file << ": " << d.what; }

// The parsed table is dropped, as only a throw matters to the caller. A name that matches no
// branch goes to the straight tiles parser, so a new table needs a branch of its own.
void Parse(const std::string& file, const std::string& text) {
    if (file == "corner_styles.json")
        ParseCornerStyles(text, file);
    else if (file == "building_sets.json")
        ParseBuildingSets(text, file);
    else if (file == "decorations.json")
        ParseDecorations(text, file);
    else
        ParseStraightTiles(text, file);
}

}  // namespace

class DamagedTable : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedTable, IsRejectedNamingFileAndField) {
    const Damage& d = GetParam();
    // Starting from the embedded text, which the first test shows to be valid, leaves the edit as
    // the only reason for a rejection.
    json doc = json::parse(EmbeddedText(d.file));
    d.edit(doc);
    try {
        Parse(d.file, doc.dump());
        // Reached only when the parser returned normally. An exception of another type is not
        // caught below, and GoogleTest reports it as a failure of the case.
        FAIL() << d.what << ": accepted";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), d.file) << d.what;
        EXPECT_EQ(e.field(), d.field) << d.what << ": " << e.what();
        // The message text must hold both names too, not just the accessors, so that whoever reads
        // only what() can find the spot.
        EXPECT_NE(std::string(e.what()).find(d.file), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(d.field), std::string::npos);
    }
}

// The expected path goes as deep as the fault can be placed. A position given as text is reported
// at at[1], an obstacle without `at` at the obstacle itself, and a list of 47 styles at "styles".
// Prices must grow strictly from a first level without a price: setting level 3 to level 2's price
// is reported at levels[3], the later of the two.
INSTANTIATE_TEST_SUITE_P(
    TrackTables, DamagedTable,
    ::testing::Values(
        Damage{"corner_styles.json", "stage beyond the table", [](json& j) { j["styles"][5]["stage"] = 13; },
               "styles[5].stage"},
        Damage{"corner_styles.json", "unknown obstacle kind",
               [](json& j) { j["styles"][3]["obstacles"][0]["kind"] = "piano"; }, "styles[3].obstacles[0].kind"},
        Damage{"corner_styles.json", "obstacle without a place",
               [](json& j) { j["styles"][8]["obstacles"][1].erase("at"); }, "styles[8].obstacles[1]"},
        Damage{"corner_styles.json", "position as text",
               [](json& j) { j["styles"][8]["obstacles"][0]["at"][1] = "2.75"; }, "styles[8].obstacles[0].at[1]"},
        Damage{"corner_styles.json", "misspelt field", [](json& j) { j["styles"][2]["sings"] = true; },
               "styles[2].sings"},
        Damage{"corner_styles.json", "help corner with a cone",
               [](json& j) {
                   // The nested braces build an object from the key and value pairs, while {3, 3}
                   // becomes an array. The cone is well formed in itself, so the error names the
                   // whole obstacle list and not one entry.
                   j["styles"][0]["obstacles"].push_back({{"kind", "cone"}, {"at", {3, 3}}});
               },
               "styles[0].obstacles"},
        Damage{"corner_styles.json", "a style missing", [](json& j) { j["styles"].erase(47); }, "styles"},
        Damage{"corner_styles.json", "ids out of order", [](json& j) { j["styles"][7]["id"] = 9; }, "styles[7].id"},
        Damage{"corner_styles.json", "gate width on a barrel",
               [](json& j) { j["styles"][8]["obstacles"][0]["width"] = 5; }, "styles[8].obstacles[0].width"},
        Damage{"building_sets.json", "unknown model", [](json& j) { j["sets"][0]["pieces"][1]["model"] = "Pagoda"; },
               "sets[0].pieces[1].model"},
        Damage{"building_sets.json", "a road obstacle as a building",
               [](json& j) { j["sets"][1]["pieces"][1]["model"] = "TrafficCone"; }, "sets[1].pieces[1].model"},
        Damage{"building_sets.json", "bad colour", [](json& j) { j["sets"][0]["pieces"][0]["color"] = "#12345"; },
               "sets[0].pieces[0].color"},
        Damage{"decorations.json", "a level adding nothing", [](json& j) { j["levels"][4]["add"] = json::array(); },
               "levels[4].add"},
        Damage{"decorations.json", "negative scale", [](json& j) { j["levels"][2]["add"][0]["scale"] = -1; },
               "levels[2].add[0].scale"},
        Damage{"decorations.json", "a price that does not grow",
               [](json& j) { j["levels"][3]["price"] = j["levels"][2]["price"]; }, "levels[3].price"},
        Damage{"decorations.json", "a price on the first level", [](json& j) { j["levels"][0]["price"] = 50; },
               "levels[0].price"},
        Damage{"decorations.json", "a free later level", [](json& j) { j["levels"][1]["price"] = 0; },
               "levels[1].price"},
        Damage{"decorations.json", "a level without its caption", [](json& j) { j["levels"][5].erase("caption"); },
               "levels[5].caption"},
        Damage{"straight_tiles.json", "bad hex digit", [](json& j) { j["looks"][0]["asphalt"] = "#4a4e5g"; },
               "looks[0].asphalt"},
        Damage{"straight_tiles.json", "unknown detail", [](json& j) { j["looks"][3]["detail"] = "unicorns"; },
               "looks[3].detail"},
        Damage{"straight_tiles.json", "no default look", [](json& j) { j.erase("default"); }, "default"}),
    // Readable case names: the damage described, in letters and digits.
    [](const ::testing::TestParamInfo<Damage>& tp) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "a style missing" becomes
        // "astylemissing". The cast matters because isalnum is undefined for negative char values.
        for (const char* c = tp.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        // The index keeps names unique even if two descriptions shrink to the same letters; the
        // example above ends up as "astylemissing_6".
        return name + "_" + std::to_string(tp.index);
    });

TEST(TrackTables, TextThatIsNotJsonNamesTheDocument) {
    try {
        // The text breaks off inside the array, so there is no field to blame and "(document)"
        // stands in its place. The JSON library's own parse error must arrive as a TableError, the
        // only type caught here.
        ParseDecorations("{\"levels\": [", "decorations.json");
        FAIL() << "accepted";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), "decorations.json");
        EXPECT_EQ(e.field(), "(document)");
    }
}
