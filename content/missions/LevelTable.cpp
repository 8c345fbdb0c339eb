#include "content/missions/LevelTable.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "content/track/TableReader.h"
#include "engine/core/Debug.h"

namespace MissionTables {

namespace {

using json = nlohmann::json;
using Reader = TrackTables::TableReader;

constexpr int kThemes = 10;
constexpr float kHalfCell = kTile * 0.5f;
constexpr float kCarHalfWidth = 0.8f;
constexpr float kLaneCentre = -8.8f;  // the perfect lane's middle, past the cell (template x)
constexpr float kProtection = 1.f;    // seconds without a further lost life after a hit
constexpr float kSide = 7.5f;         // objects stand on a road piece: at most this far off its centre

Vector3 RightOf(const Vector3& d) { return {d.z, 0.f, -d.x}; }
Vector3 Turned(const Vector3& d, int turn) { return turn > 0 ? RightOf(d) : -RightOf(d); }

// ---- reading ----

ObstacleDef ReadObject(const Reader& r, const json& j, const std::string& path) {
    ObstacleDef o;
    o.kind = r.Choice<ObstacleKind>(j, "kind", path,
                                    {{"cone", ObstacleKind::Cone},
                                     {"barrel", ObstacleKind::Barrel},
                                     {"barricade", ObstacleKind::Barricade},
                                     {"staticContainer", ObstacleKind::StaticContainer},
                                     {"container", ObstacleKind::Container},
                                     {"fallingContainer", ObstacleKind::FallingContainer},
                                     {"gate", ObstacleKind::Gate},
                                     {"powerCube", ObstacleKind::PowerCube}});
    o.yaw = r.Number(j, "yaw", path, -360.f, 360.f, 0.f);
    const bool falling = o.kind == ObstacleKind::FallingContainer;
    if (falling) {
        o.hang = r.Number(j, "hang", path, 1.f, 20.f, 3.f);
        o.triggerZ = r.Number(j, "triggerZ", path, -120.f, -5.25f, -31.5f);
    } else {
        for (const char* k : {"hang", "triggerZ"})
            if (r.Find(j, k)) r.Fail(Reader::Join(path, k), "only falling containers take this field");
    }
    if (o.kind == ObstacleKind::Gate)
        o.width = r.Number(j, "width", path, 4.f, 7.2f, 5.6f);
    else if (r.Find(j, "width"))
        r.Fail(Reader::Join(path, "width"), "only gates take this field");
    return o;
}

constexpr float kReach = 400.f;

// {"kind": "gateKey", "at": [x, z], "doorsAhead": d}: the key heads the way its road runs.
GateKeyDef ReadGateKey(const Reader& r, const json& j, const std::string& path) {
    r.OnlyKeys(j, path, {"kind", "at", "doorsAhead"});
    GateKeyDef k;
    k.at = r.Pair(r.Need(j, "at", path), Reader::Join(path, "at"), kReach);
    k.doorsAhead = r.Number(j, "doorsAhead", path, 10.f, 200.f, 47.25f);
    return k;
}

void ReadObjects(const Reader& r, const json& list, const std::string& listPath, LevelCorner& corner) {
    std::vector<ObstacleDef>& out = corner.objects;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = Reader::Index(listPath, i);
        const json& j = r.Object(list[i], path);
        if (const json* kind = r.Find(j, "kind"); kind && kind->is_string() && kind->get<std::string>() == "gateKey") {
            corner.keys.push_back(ReadGateKey(r, j, path));
            continue;
        }
        r.OnlyKeys(j, path, {"kind", "at", "line", "yaw", "hang", "triggerZ", "width"});
        r.Placements(j, path, ReadObject(r, j, path), kReach, 30, out);
    }
}

Counts ReadCounts(const Reader& r, const json& j, const std::string& path, int& goal) {
    const json* c = r.Find(j, "challenge");
    if (!c) {
        goal = 0;
        return Counts::None;
    }
    const std::string cp = Reader::Join(path, "challenge");
    r.Object(*c, cp);
    r.OnlyKeys(*c, cp, {"counts", "goal"});
    const Counts counts = r.Choice<Counts>(*c, "counts", cp,
                                           {{"cones", Counts::Cones},
                                            {"barrels", Counts::Barrels},
                                            {"barricades", Counts::Barricades},
                                            {"drifts", Counts::Drifts}});
    goal = r.Integer(*c, "goal", cp, 1, 200);
    return counts;
}

Level ReadLevel(const Reader& r, const json& j, const std::string& path, int number, int styleCount, int lookCount) {
    r.OnlyKeys(j, path,
               {"level", "name", "new", "challenge", "theme", "lane", "look", "buildings", "start", "corners"});
    Level l;
    l.number = r.Integer(j, "level", path, 1, kLevelCount);
    if (l.number != number) r.Fail(Reader::Join(path, "level"), "must be " + std::to_string(number) + " here");
    l.name = r.String(j, "name", path);
    l.introduces = r.String(j, "new", path, std::string());
    // Every third level, from the first, brings something new; the others build on it.
    const bool bringsSomething = (number - 1) % 3 == 0;
    if (bringsSomething && l.introduces.empty())
        r.Fail(Reader::Join(path, "new"), "level " + std::to_string(number) + " must say what it introduces");
    if (!bringsSomething && !l.introduces.empty())
        r.Fail(Reader::Join(path, "new"), "only every third level (1, 4, 7 ...) introduces something");
    l.counts = ReadCounts(r, j, path, l.goal);
    if (r.Find(j, "theme")) {
        l.pinned = true;
        l.theme = r.Integer(j, "theme", path, 0, kThemes - 1);
    }
    if (l.HasChallenge() && !l.pinned)
        r.Fail(Reader::Join(path, "theme"),
               "a level with a challenge pins its theme, so a perfect drift's worth is known");
    l.laneWidth = r.Number(j, "lane", path, 0.3f, 1.2f, 0.f);
    l.look = r.Integer(j, "look", path, 1, lookCount);
    l.buildings = r.Integer(j, "buildings", path, 0, TrackTables::kBuildingSetCount - 1);
    l.start = r.Integer(j, "start", path, 2, 12);
    const json& corners = r.Array(j, "corners", path);
    const std::string cp = Reader::Join(path, "corners");
    if (corners.size() < 2 || corners.size() > 16)
        r.Fail(cp, "a level has 2 to 16 corners; has " + std::to_string(corners.size()));
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::string p = Reader::Index(cp, i);
        const json& c = r.Object(corners[i], p);
        r.OnlyKeys(c, p, {"turn", "style", "length", "objects"});
        LevelCorner corner;
        corner.turn = r.Choice<int>(c, "turn", p, {{"left", -1}, {"right", 1}});
        corner.style = r.Integer(c, "style", p, 1, styleCount - 1);  // style 0 teaches; missions do not
        corner.length = r.Integer(c, "length", p, i + 1 == corners.size() ? 3 : 1, 12);
        if (const json* objects = r.Find(c, "objects")) {
            if (!objects->is_array()) r.Fail(Reader::Join(p, "objects"), "expected an array");
            ReadObjects(r, *objects, Reader::Join(p, "objects"), corner);
        }
        l.corners.push_back(std::move(corner));
    }
    return l;
}

// ---- checks ----

float Chebyshev(Vector2 a, Vector2 b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// Roads keep apart: a corner's buildings reach two cells out, its walls most of one more.
void CheckShape(const Reader& r, const Level& l, const std::string& path, const TrackShape& shape,
                const std::vector<bool>& isCorner) {
    const std::size_t n = shape.cells.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 3; j < n; ++j) {
            const float need = (isCorner[i] || isCorner[j]) ? 3.f : 2.f;
            if (Chebyshev(shape.cells[i], shape.cells[j]) >= need) continue;
            r.Fail(Reader::Join(path, "corners"),
                   "level " + std::to_string(l.number) + ": the track comes back beside itself (road cells " +
                       std::to_string(i) + " and " + std::to_string(j) + " of " + std::to_string(n) + ")");
        }
}

// Every object stands on the road pieces of its corner: the straight into it, the cell, the
// straight out of it (on the last corner, before the finish).
void CheckObjects(const Reader& r, const Level& l, const std::string& path, const TrackShape& shape) {
    for (std::size_t k = 0; k < l.corners.size(); ++k) {
        const LevelCorner& c = l.corners[k];
        const int before = k == 0 ? l.start : l.corners[k - 1].length;
        const bool last = k + 1 == l.corners.size();
        const float inReach = kTile * static_cast<float>(before) + kHalfCell;
        const float outReach = last ? kTile * static_cast<float>(shape.finishTile + 1) - 3.f
                                    : kTile * static_cast<float>(c.length) + kHalfCell;
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            const ObstacleDef& o = c.objects[i];
            const std::string op =
                Reader::Index(Reader::Join(Reader::Index(Reader::Join(path, "corners"), k), "objects"), i);
            const bool onIn = std::abs(o.at.x) <= kSide && o.at.y >= -inReach && o.at.y <= kSide;
            const bool onOut = std::abs(o.at.y) <= kSide && o.at.x >= -outReach && o.at.x <= kSide;
            if (!onIn && !onOut)
                r.Fail(Reader::Join(op, "at"),
                       "not on this corner's road (the straight in, the cell or the straight out" +
                           std::string(last ? ", before the finish)" : ")"));
            if (o.kind == ObstacleKind::FallingContainer && o.triggerZ < -inReach + 0.5f)
                r.Fail(Reader::Join(op, "triggerZ"), "the drop trigger is not on the straight into the corner");
        }
        // A key and its doors stand on one road: the straight in (doors before the cell) or out.
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            const GateKeyDef& key = c.keys[i];
            const std::string kp = Reader::Index(
                Reader::Join(Reader::Index(Reader::Join(path, "corners"), k), "objects"), c.objects.size() + i);
            const bool out = OnRoadOut(key.at);
            const bool onRoad =
                out ? std::abs(key.at.y) <= kSide && key.at.x <= -kHalfCell && key.at.x - key.doorsAhead >= -outReach
                    : std::abs(key.at.x) <= kSide && key.at.y >= -inReach && key.at.y + key.doorsAhead <= -kHalfCell;
            if (!onRoad)
                r.Fail(Reader::Join(kp, "at"), "the key and its doors are not both on one of this corner's straights");
        }
    }
}

}  // namespace

std::string_view CountsName(Counts counts) {
    switch (counts) {
        case Counts::None:
            return "none";
        case Counts::Cones:
            return "cones";
        case Counts::Barrels:
            return "barrels";
        case Counts::Barricades:
            return "barricades";
        case Counts::Drifts:
            return "drifts";
    }
    return "?";
}

// ---- geometry ----

Vector3 ToWorld(const CornerPlace& corner, Vector2 at) {
    return corner.centre + RightOf(corner.in) * (corner.mirror * at.x) + corner.in * at.y;
}

TrackShape ShapeOf(const Level& level) {
    TrackShape s;
    Vector3 heading(0, 0, 1);
    // The first row's tiles start at the origin; each corner takes the cell after its row.
    Vector3 pos(0.f, 0.f, -kTile);
    int pool = 6 + kPoolExtra;
    const auto cell = [&](const Vector3& p) { s.cells.emplace_back(std::round(p.x / kTile), std::round(p.z / kTile)); };
    const auto layRow = [&](int tiles, bool dropping) {
        for (int k = 1; k <= tiles; ++k) cell(pos + heading * (kTile * static_cast<float>(k)));
        pos += heading * (kTile * static_cast<float>(tiles + 1));
        if (dropping) return 0;
        // As the generator does: the pool gives what it has; a row it cannot fill takes it all.
        const int fromPool = pool >= tiles ? tiles : pool;
        pool = pool >= tiles ? pool - tiles : 0;
        return fromPool;
    };
    layRow(level.start, false);
    float along = kTile * static_cast<float>(level.start);
    for (std::size_t k = 0; k < level.corners.size(); ++k) {
        const LevelCorner& c = level.corners[k];
        CornerPlace p;
        p.centre = pos;
        p.in = heading;
        p.out = Turned(heading, c.turn);
        p.mirror = c.turn > 0 ? -1.f : 1.f;
        p.along = along;
        s.corners.push_back(p);
        cell(pos);
        heading = p.out;
        const bool last = k + 1 == level.corners.size();
        const auto& styles = TrackTables::CornerStyles();
        const bool dropping = styles && c.style < static_cast<int>(styles->styles.size()) &&
                              styles->styles[static_cast<std::size_t>(c.style)].droppingLane;
        const Vector3 rowStart = pos;
        const int pooled = pool;
        const int fromPool = layRow(last ? kLastRowTiles : c.length, dropping);
        if (last) {
            // A row the pool cannot fill puts the finish under its L-th fresh tile, after the pooled ones.
            s.finishTile = dropping || fromPool == kLastRowTiles ? c.length : pooled + c.length;
            s.finish = rowStart + heading * (kTile * static_cast<float>(s.finishTile + 1));
            s.finishAlong = along + kTile * static_cast<float>(s.finishTile + 1);
        }
        along += kTile * static_cast<float>(c.length + 1);
    }
    return s;
}

IdealRun RunIdealLine(const Level& level) {
    enum class What { Drift, Object, Key, Doors };
    struct Event {
        float along;
        What what;
        ObstacleKind kind = ObstacleKind::Cone;
        float doorsAhead = 0.f;
    };
    const TrackShape shape = ShapeOf(level);
    std::vector<Event> events;
    for (std::size_t k = 0; k < level.corners.size(); ++k) {
        const CornerPlace& p = shape.corners[k];
        events.push_back({p.along - kLaneCentre, What::Drift});
        for (const GateKeyDef& key : level.corners[k].keys) {
            const bool out = OnRoadOut(key.at);
            const float along = out ? p.along - key.at.x : p.along + key.at.y;
            const float lateral = out ? key.at.y : key.at.x;
            // The key's box is 2.4 wide, the car's centre sensor 1.2; the doors span the road.
            if (std::abs(lateral) < 1.2f + 0.6f)
                events.push_back({along, What::Key, ObstacleKind::Gate, key.doorsAhead});
            events.push_back({along + key.doorsAhead, What::Doors});
        }
        for (const ObstacleDef& o : level.corners[k].objects) {
            // Which road of the corner it stands on: the one it is further along.
            const bool outgoing = -o.at.x >= -o.at.y;
            const float along = outgoing ? p.along - o.at.x : p.along + o.at.y;
            const float lateral = outgoing ? o.at.y : o.at.x;
            const float c = std::abs(std::cos(glm::radians(o.yaw))), sn = std::abs(std::sin(glm::radians(o.yaw)));
            // Half sizes along template x and z of the object's box, turned by its yaw.
            Vector2 half(0.25f);
            switch (o.kind) {
                case ObstacleKind::Cone:
                    half = {0.25f, 0.25f};
                    break;
                case ObstacleKind::Barrel:
                    half = {0.35f, 0.35f};
                    break;
                case ObstacleKind::Barricade:
                    half = {1.2f * c + 0.35f * sn, 1.2f * sn + 0.35f * c};
                    break;
                case ObstacleKind::StaticContainer:
                case ObstacleKind::Container:
                case ObstacleKind::FallingContainer:
                    half = {3.03f * c + 1.22f * sn, 3.03f * sn + 1.22f * c};
                    break;
                case ObstacleKind::PowerCube:
                    half = {0.5f, 0.5f};
                    break;
                case ObstacleKind::Gate:
                    break;
            }
            const float across = outgoing ? half.y : half.x;
            bool meets = std::abs(lateral) < kCarHalfWidth + across;
            // A gate is met by its posts, beside a passage of its width.
            if (o.kind == ObstacleKind::Gate) meets = std::abs(lateral) + kCarHalfWidth > o.width * 0.5f - 0.15f;
            if (meets && o.kind != ObstacleKind::PowerCube) events.push_back({along, What::Object, o.kind});
        }
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.along < b.along; });

    IdealRun run;
    int theme = level.Theme(), streak = 0;
    float protectedUntil = -1e9f;
    std::vector<float> opened;  // where doors stand that a pressed key has sunk
    for (const Event& e : events) {
        if (e.along >= shape.finishAlong) break;
        if (e.what == What::Key) {
            // The doors go down in a second of game time, clear of a car after half of it.
            if (e.doorsAhead >= 0.5f * level.Speed() + 4.f) opened.push_back(e.along + e.doorsAhead);
            continue;
        }
        if (e.what == What::Doors) {
            const bool open =
                std::any_of(opened.begin(), opened.end(), [&](float a) { return std::abs(a - e.along) < 0.01f; });
            if (!open) {
                run.wrecked = true;
                break;
            }
            continue;
        }
        if (e.what == What::Drift) {
            ++run.drifts;
            if (++streak > 2) {
                streak = 0;
                if (theme + 1 < kThemes) ++theme;
                if (level.pinned) theme = level.theme;
            }
            run.points += theme + 1;
            continue;
        }
        const bool countable =
            e.kind == ObstacleKind::Cone || e.kind == ObstacleKind::Barrel || e.kind == ObstacleKind::Barricade;
        if (!countable) {
            run.wrecked = true;
            break;
        }
        ++run.objectsHit;
        ++run.points;
        if (e.along >= protectedUntil) {
            protectedUntil = e.along + level.Speed() * kProtection;
            if (++run.livesLost >= 3) {
                run.wrecked = true;
                break;
            }
        }
        if (e.kind != ObstacleKind::Cone) {
            theme = level.pinned ? level.theme : 0;
            streak = 0;
        }
    }
    return run;
}

// ---- the table ----

LevelTable ParseLevels(std::string_view text, std::string_view fileName) {
    const Reader r(fileName);
    const json doc = r.Parse(text);
    r.Object(doc, "(document)");
    r.OnlyKeys(doc, "", {"levels"});
    const json& levels = r.Array(doc, "levels", "");
    if (levels.size() != static_cast<std::size_t>(kLevelCount))
        r.Fail("levels",
               "needs exactly " + std::to_string(kLevelCount) + " levels; has " + std::to_string(levels.size()));
    const auto& styles = TrackTables::CornerStyles();
    const auto& looks = TrackTables::StraightTiles();
    const int styleCount = styles ? static_cast<int>(styles->styles.size()) : TrackTables::kCornerStyleCount;
    const int lookCount = looks ? static_cast<int>(looks->looks.size()) : TrackTables::kMinStraightLooks;
    LevelTable t;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string path = Reader::Index("levels", i);
        const json& j = r.Object(levels[i], path);
        Level l = ReadLevel(r, j, path, static_cast<int>(i) + 1, styleCount, lookCount);
        const TrackShape shape = ShapeOf(l);
        std::vector<bool> isCorner;
        isCorner.reserve(shape.cells.size());
        // Cells in order: the first row's tiles, then each corner and its row.
        for (int k = 0; k < l.start; ++k) isCorner.push_back(false);
        for (std::size_t k = 0; k < l.corners.size(); ++k) {
            isCorner.push_back(true);
            const int tiles = k + 1 == l.corners.size() ? kLastRowTiles : l.corners[k].length;
            for (int m = 0; m < tiles; ++m) isCorner.push_back(false);
        }
        if (shape.finishTile >= kLastRowTiles)
            r.Fail(Reader::Join(Reader::Index(Reader::Join(path, "corners"), l.corners.size() - 1), "length"),
                   "the finish would fall beyond the last row's " + std::to_string(kLastRowTiles) + " tiles");
        CheckShape(r, l, path, shape, isCorner);
        CheckObjects(r, l, path, shape);
        const IdealRun ideal = RunIdealLine(l);
        if (ideal.wrecked)
            r.Fail(Reader::Join(path, "corners"),
                   "level " + std::to_string(l.number) + ": a car on the ideal line is wrecked before the finish");
        if (l.HasChallenge() && ideal.points < l.goal)
            r.Fail(Reader::Join(path, "challenge.goal"),
                   "level " + std::to_string(l.number) + ": the ideal line scores only " +
                       std::to_string(ideal.points) + " of " + std::to_string(l.goal));
        t.levels.push_back(std::move(l));
    }
    return t;
}

const std::optional<LevelTable>& Levels() {
    static const std::optional<LevelTable> table = []() -> std::optional<LevelTable> {
        constexpr std::string_view file = "levels.json";
        const std::string_view text = TrackTables::EmbeddedText(file);
        try {
            if (text.empty()) throw TableError(std::string(file), "(document)", "not embedded in this build");
            return ParseLevels(text, file);
        } catch (const TableError& e) {
            Debug::LogError(std::string("Mission level table rejected: ") + e.what());
            return std::nullopt;
        }
    }();
    return table;
}

const Level* FindLevel(int number) {
    const auto& t = Levels();
    if (!t || number < 1 || number > static_cast<int>(t->levels.size())) return nullptr;
    return &t->levels[static_cast<std::size_t>(number - 1)];
}

}  // namespace MissionTables
