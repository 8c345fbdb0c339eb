#pragma once
// The 30 mission levels (content/data/levels.json, embedded at build time) as checked values, and
// the geometry of a level's track as the generator lays it. Parsing validates every field, the
// track's shape (it never runs over or beside itself) and the fairness of its challenge along the
// ideal line; a bad table throws TrackTables::TableError naming the file and the field.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/track/TrackTables.h"
#include "engine/core/MathTypes.h"

namespace MissionTables {

using TrackTables::ObstacleDef;
using TrackTables::ObstacleKind;
using TrackTables::TableError;

inline constexpr int kLevelCount = 30;
inline constexpr float kTile = 10.5f;
inline constexpr int kLastRowTiles = 30;  // the generator's last row of a mission
// The mission scenes' tile pool holds 6 tiles of the level's look and this many more.
inline constexpr int kPoolExtra = 2;
inline constexpr int kStartSpeed = 30, kSpeedPerTheme = 5;

// What a level's challenge counts (its score-unit icon); perfect drifts always count too.
enum class Counts { None, Cones, Barrels, Barricades, Drifts };

// A gate key on the road and the doors it sinks, `doorsAhead` further along the same road.
struct GateKeyDef {
    Vector2 at{0.f};  // in the corner template's space
    float doorsAhead = 47.25f;
};

struct LevelCorner {
    int turn = 1;    // +1: a right turn (the template mirrored), -1: a left turn
    int style = 1;   // corner style number
    int length = 4;  // straight tiles after the corner; on the last corner, the tiles before the finish
    std::vector<ObstacleDef> objects;  // in the corner template's space
    std::vector<GateKeyDef> keys;
};

// Whether a point of a corner template stands on the road out of the cell (else on the road in).
inline bool OnRoadOut(Vector2 at) { return -at.x >= -at.y; }

struct Level {
    int number = 1;
    std::string name;
    std::string introduces;  // what this level brings into the game (every third level)
    Counts counts = Counts::None;
    int goal = 0;  // the challenge's count (TotalCones); 0 without a challenge
    bool pinned = false;
    int theme = 0;          // the pinned speed theme
    float laneWidth = 0.f;  // the perfect lanes' width; 0 keeps each style's own
    int look = 1;           // the road look (straight_tiles.json looks, 1-based)
    int buildings = 0;      // the building set beside every corner
    int start = 4;          // tiles of the first straight
    std::vector<LevelCorner> corners;

    bool HasChallenge() const { return counts != Counts::None; }
    int Theme() const { return pinned ? theme : 0; }
    float Speed() const { return static_cast<float>(kStartSpeed + kSpeedPerTheme * Theme()); }
    int RowCount() const { return static_cast<int>(corners.size()) + 1; }
};

struct LevelTable {
    std::vector<Level> levels;  // level 1 first
};

LevelTable ParseLevels(std::string_view text, std::string_view fileName = "levels.json");
// The embedded table, parsed once; no value (and one logged error) when it is bad.
const std::optional<LevelTable>& Levels();
// Level `number` (1-based) of the embedded table, or null.
const Level* FindLevel(int number);
std::string_view CountsName(Counts counts);

// ---- geometry ----

struct CornerPlace {
    Vector3 centre{0.f};
    Vector3 in{0, 0, 1};   // heading into the cell
    Vector3 out{0, 0, 1};  // heading out of it
    float mirror = 1.f;    // the template's x scale: +1 for a left turn, -1 for a right one
    float along = 0.f;     // length of the ideal line from the start to the cell's centre
};

struct TrackShape {
    std::vector<CornerPlace> corners;
    Vector3 finish{0.f};         // centre of the finish tile
    float finishAlong = 0.f;     // length of the ideal line from the start to the finish
    int finishTile = 0;          // index in the last row of the tile under the finish
    std::vector<Vector2> cells;  // every road cell in order (grid units of one tile, x and z)
};

// The track as the generator lays it for this level (its pool rules included).
TrackShape ShapeOf(const Level& level);
// A point of corner `k`'s template space in the world.
Vector3 ToWorld(const CornerPlace& corner, Vector2 at);

// What a car on the ideal line (each road's centre, turning at each cell's centre) meets.
struct IdealRun {
    int drifts = 0;
    int points = 0;     // the challenge's count at the finish: perfect drifts and objects hit
    int livesLost = 0;  // one per object hit outside the second of protection after a loss
    int objectsHit = 0;
    bool wrecked = false;  // a container, a gate or the third life on the way
};
IdealRun RunIdealLine(const Level& level);

}  // namespace MissionTables
