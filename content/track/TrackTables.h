#pragma once
// The track content tables (content/data/*.json, embedded at build time) as checked values.
// Parsing validates every field; a bad table throws TableError naming the file and the field.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

namespace TrackTables {

class TableError : public std::runtime_error {
public:
    TableError(std::string file, std::string field, const std::string& problem);
    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }

private:
    std::string file_;
    std::string field_;
};

// ---- straight_tiles.json ----
enum class TileDetail { None, Flowers, Posts, Rocks, Snow, Cacti, Lights, Crystals };

struct RoadLook {
    std::string name;
    Color asphalt, kerbA, kerbB, verge, slab, centreLine, edgeLine;
    TileDetail detail = TileDetail::None;
    Color detailColor;
};

struct StraightTileTable {
    RoadLook defaultLook;
    std::vector<RoadLook> looks;  // one per upgrade stage, stage 1 first
};

// ---- corner_styles.json ----
enum class ObstacleKind { Cone, Barrel, Barricade, StaticContainer, Container, FallingContainer, Gate, PowerCube };

struct ObstacleDef {
    ObstacleKind kind = ObstacleKind::Cone;
    Vector2 at{0.f};  // template x, z
    float yaw = 0.f;
    std::string model;        // empty: the kind's own model
    float hang = 3.f;         // falling containers: height of the drop
    float triggerZ = -31.5f;  // falling containers: where the car sets the drop off
    float width = 5.6f;       // gates: distance between the hinges
};

struct CornerStyle {
    int id = 0;
    int stage = 1;
    bool help = false;          // "Hold" and "Release" volumes
    bool droppingLane = false;  // the straight after it sinks away
    bool signs = false;         // chevron boards behind the outer edge
    float perfectLaneWidth = 0.8f;
    std::vector<ObstacleDef> obstacles;  // lines already expanded
};

struct CornerStyleTable {
    std::vector<CornerStyle> styles;
};

// ---- building_sets.json and decorations.json ----
struct ScenePiece {
    std::string model;  // empty: a box
    Vector3 boxSize{0.f};
    Color color;
    bool glow = false;
    Vector2 at{0.f};
    float y = 0.f;
    float yaw = 0.f;
    float scale = 1.f;
};

struct BuildingSet {
    int id = 0;
    std::string name;
    std::vector<ScenePiece> pieces;
};

struct BuildingSetTable {
    std::vector<BuildingSet> sets;
};

struct DecorationLevel {
    std::string name;
    int price = 0;                   // coins that buy this level in the shop; 0 for the first
    std::string caption;             // what the level adds, in a few words
    std::vector<ScenePiece> pieces;  // everything shown at this level, earlier levels included
    std::size_t firstAdded = 0;      // pieces from here on are the ones this level adds
};

struct DecorationTable {
    std::vector<DecorationLevel> levels;
};

inline constexpr int kCornerStyleCount = 48;
inline constexpr int kBuildingSetCount = 18;
inline constexpr int kMinDecorationLevels = 8;
inline constexpr int kMaxDecorationPrice = 1000000;
inline constexpr int kMinStraightLooks = 12;

// The embedded text of a table by file name ("corner_styles.json"); empty when unknown.
std::string_view EmbeddedText(std::string_view fileName);
std::vector<std::string> EmbeddedFiles();

// Parse and validate; `fileName` is only used in error messages.
StraightTileTable ParseStraightTiles(std::string_view text, std::string_view fileName = "straight_tiles.json");
CornerStyleTable ParseCornerStyles(std::string_view text, std::string_view fileName = "corner_styles.json");
BuildingSetTable ParseBuildingSets(std::string_view text, std::string_view fileName = "building_sets.json");
DecorationTable ParseDecorations(std::string_view text, std::string_view fileName = "decorations.json");

// The embedded tables, parsed once. A bad embedded table is logged once and yields no value,
// so the game carries on with missing templates rather than crashing.
const std::optional<StraightTileTable>& StraightTiles();
const std::optional<CornerStyleTable>& CornerStyles();
const std::optional<BuildingSetTable>& BuildingSets();
const std::optional<DecorationTable>& Decorations();

std::string_view ObstacleKindName(ObstacleKind kind);

}  // namespace TrackTables
