/*
 * Turns the embedded JSON content tables into checked structs for the track templates. An accessor
 * at the bottom calls LoadEmbedded on first use, which fetches the text and runs the matching
 * parser; the parser walks the document through a TableReader and hands looks, obstacles and scene
 * pieces to the Read helpers. A path string travels down with each nested value, so an error can
 * name the exact field. The first broken rule ends the parse with a TableError, so a table is
 * accepted whole or not at all. LoadEmbedded logs that error and yields no value, while code
 * calling a parser directly receives the exception.
 */
#include "content/track/TrackTables.h"

#include "content/track/TableReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "content/models/Models.h"
#include "engine/core/Debug.h"

namespace TrackTables {

// Generated from content/data at build time.
std::string_view EmbeddedTableText(std::string_view fileName);
std::vector<std::string> EmbeddedTableNames();

// The generated lookup is declared just above instead of in the header, so the generated
// definitions have to keep these signatures in this namespace.
std::string_view EmbeddedText(std::string_view fileName) { return EmbeddedTableText(fileName); }
std::vector<std::string> EmbeddedFiles() { return EmbeddedTableNames(); }

// The base class is initialised before the members, so the message is joined from file and field
// while they are still intact, and only then are they moved. An absent table reads
// "corner_styles.json: (document): not embedded in this build".
TableError::TableError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(file + ": " + field + ": " + problem), file_(std::move(file)), field_(std::move(field)) {}

namespace {

using json = nlohmann::json;

using Reader = TableReader;

// Limits the position of pieces and obstacles and, negated, how far ahead of the corner a falling
// container may be triggered.
constexpr float kReach = 60.f;  // nothing of a template lies further than this from its cell

// Reads one road look, used for the default look and for each stage look. A new field needs its
// key in the OnlyKeys list as well as a read below. The detail colour is read whatever the detail
// is, "none" included.
RoadLook ReadLook(const Reader& r, const json& j, const std::string& path) {
    r.Object(j, path);
    r.OnlyKeys(
        j, path,
        {"name", "asphalt", "kerbA", "kerbB", "verge", "slab", "centreLine", "edgeLine", "detail", "detailColor"});
    RoadLook l;
    l.name = r.String(j, "name", path);
    l.asphalt = r.Colour(j, "asphalt", path);
    l.kerbA = r.Colour(j, "kerbA", path);
    l.kerbB = r.Colour(j, "kerbB", path);
    l.verge = r.Colour(j, "verge", path);
    l.slab = r.Colour(j, "slab", path);
    l.centreLine = r.Colour(j, "centreLine", path);
    l.edgeLine = r.Colour(j, "edgeLine", path);
    l.detail = r.Choice<TileDetail>(j, "detail", path,
                                    {{"none", TileDetail::None},
                                     {"flowers", TileDetail::Flowers},
                                     {"posts", TileDetail::Posts},
                                     {"rocks", TileDetail::Rocks},
                                     {"snow", TileDetail::Snow},
                                     {"cacti", TileDetail::Cacti},
                                     {"lights", TileDetail::Lights},
                                     {"crystals", TileDetail::Crystals}});
    l.detailColor = r.Colour(j, "detailColor", path);
    return l;
}

// Checks that a model exists and is of one of the allowed kinds. It relies on Fail not returning,
// since m is dereferenced straight after the null check.
void CheckModel(const Reader& r, const std::string& name, const std::string& field,
                std::initializer_list<ModelKind> kinds) {
    const Model* m = FindModel(name);
    if (!m) r.Fail(field, "no model named '" + name + "'");
    if (std::find(kinds.begin(), kinds.end(), m->kind) == kinds.end())
        r.Fail(field, "model '" + name + "' is not of a kind that fits here");
}

// Reads what an entry says apart from its position, giving a prototype that ReadObstacles passes
// on to be placed. Fields that don't belong to the kind are refused, so a setting that would have
// no effect can't go unnoticed in the table.
ObstacleDef ReadObstacleCommon(const Reader& r, const json& j, const std::string& path, ObstacleKind kind) {
    ObstacleDef o;
    o.kind = kind;
    o.yaw = r.Number(j, "yaw", path, -360.f, 360.f, 0.f);
    const bool isContainer = kind == ObstacleKind::StaticContainer || kind == ObstacleKind::Container ||
                             kind == ObstacleKind::FallingContainer;
    // Without this key the model name stays empty, which stands for the kind's own model.
    if (r.Find(j, "model")) {
        if (!isContainer) r.Fail(Reader::Join(path, "model"), "only containers take another model");
        o.model = r.String(j, "model", path);
        // rfind with position 0 can match only at the very start, so this is a prefix test: a name
        // with "Container" further in gives npos and fails. ContainerStack has the prefix and must
        // be excluded by its full name.
        if (o.model.rfind("Container", 0) != 0 || o.model == "ContainerStack")
            r.Fail(Reader::Join(path, "model"), "'" + o.model + "' is not a container model");
        CheckModel(r, o.model, Reader::Join(path, "model"), {ModelKind::Obstacle});
    }
    if (kind == ObstacleKind::FallingContainer) {
        o.hang = r.Number(j, "hang", path, 1.f, 20.f, 3.f);
        // The corner cell is 10.5 long and centred on the origin, so -5.25 is its entry edge and
        // the trigger can't lie inside the cell. The default of -31.5 is three cell lengths before
        // the centre.
        o.triggerZ = r.Number(j, "triggerZ", path, -kReach, -5.25f, -31.5f);
    } else {
        for (const char* k : {"hang", "triggerZ"})
            if (r.Find(j, k)) r.Fail(Reader::Join(path, k), "only falling containers take this field");
    }
    if (kind == ObstacleKind::Gate) {
        // Other kinds keep the struct's default width, which nothing in the table can change for
        // them.
        o.width = r.Number(j, "width", path, 4.f, 7.2f, 5.6f);
    } else if (r.Find(j, "width")) {
        r.Fail(Reader::Join(path, "width"), "only gates take this field");
    }
    return o;
}

// Appends the obstacles of one list to out. An entry placed along a line can become several
// obstacles sharing one prototype, so out may end up longer than the JSON list; an empty list adds
// nothing.
void ReadObstacles(const Reader& r, const json& list, const std::string& listPath, std::vector<ObstacleDef>& out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = Reader::Index(listPath, i);
        const json& j = r.Object(list[i], path);
        r.OnlyKeys(j, path, {"kind", "at", "line", "yaw", "model", "hang", "triggerZ", "width"});
        // These spellings are repeated in ObstacleKindName; a new kind has to be added in both
        // places.
        const ObstacleKind kind = r.Choice<ObstacleKind>(j, "kind", path,
                                                         {{"cone", ObstacleKind::Cone},
                                                          {"barrel", ObstacleKind::Barrel},
                                                          {"barricade", ObstacleKind::Barricade},
                                                          {"staticContainer", ObstacleKind::StaticContainer},
                                                          {"container", ObstacleKind::Container},
                                                          {"fallingContainer", ObstacleKind::FallingContainer},
                                                          {"gate", ObstacleKind::Gate},
                                                          {"powerCube", ObstacleKind::PowerCube}});
        r.Placements(j, path, ReadObstacleCommon(r, j, path, kind), kReach, 20, out);
    }
}

// Reads one piece of scenery, either a library model or a plain coloured box. Position, height,
// yaw and scale are read the same way for both.
ScenePiece ReadPiece(const Reader& r, const json& j, const std::string& path) {
    r.Object(j, path);
    r.OnlyKeys(j, path, {"model", "box", "at", "y", "yaw", "scale", "color", "glow"});
    ScenePiece p;
    const bool hasModel = r.Find(j, "model") != nullptr, hasBox = r.Find(j, "box") != nullptr;
    // The flags are equal both when the two keys are present and when neither is, so one
    // comparison refuses both cases.
    if (hasModel == hasBox) r.Fail(path, "give exactly one of 'model' and 'box'");
    if (hasModel) {
        p.model = r.String(j, "model", path);
        CheckModel(r, p.model, Reader::Join(path, "model"),
                   {ModelKind::Building, ModelKind::Nature, ModelKind::Decoration});
        for (const char* k : {"color", "glow"})
            if (r.Find(j, k)) r.Fail(Reader::Join(path, k), "only boxes take this field");
    } else {
        p.boxSize = r.Triple(r.Need(j, "box", path), Reader::Join(path, "box"), 0.05f, 80.f);
        p.color = r.Colour(j, "color", path);
        p.glow = r.Bool(j, "glow", path, false);
    }
    p.at = r.Pair(r.Need(j, "at", path), Reader::Join(path, "at"), kReach);
    p.y = r.Number(j, "y", path, -5.f, 40.f, 0.f);
    p.yaw = r.Number(j, "yaw", path, -360.f, 360.f, 0.f);
    p.scale = r.Number(j, "scale", path, 0.2f, 4.f, 1.f);
    return p;
}

// T is deduced from the parser's return type. Default arguments are not part of a function
// pointer's type, so the file name is passed explicitly; it serves as both the lookup key and the
// label in errors.
template <class T>
std::optional<T> LoadEmbedded(std::string_view file, T (*parse)(std::string_view, std::string_view)) {
    const std::string_view text = EmbeddedText(file);
    try {
        // Thrown inside the try so that an absent table takes the same log-and-return path as a
        // malformed one.
        if (text.empty()) throw TableError(std::string(file), "(document)", "not embedded in this build");
        return parse(text, file);
    } catch (const TableError& e) {
        Debug::LogError(std::string("Track content table rejected: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

// Gives the spelling the JSON uses. The switch has no default, which lets a compiler warn when a
// new kind is left out; the final return covers values outside the enum.
std::string_view ObstacleKindName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Cone:
            return "cone";
        case ObstacleKind::Barrel:
            return "barrel";
        case ObstacleKind::Barricade:
            return "barricade";
        case ObstacleKind::StaticContainer:
            return "staticContainer";
        case ObstacleKind::Container:
            return "container";
        case ObstacleKind::FallingContainer:
            return "fallingContainer";
        case ObstacleKind::Gate:
            return "gate";
        case ObstacleKind::PowerCube:
            return "powerCube";
    }
    return "?";
}

// The default look is separate and does not count towards the minimum. Extra looks are accepted,
// and list order is kept because index = stage - 1.
StraightTileTable ParseStraightTiles(std::string_view text, std::string_view fileName) {
    const Reader r(fileName);
    const json doc = r.Parse(text);
    r.Object(doc, "(document)");
    r.OnlyKeys(doc, "", {"default", "looks"});
    StraightTileTable t;
    t.defaultLook = ReadLook(r, r.Need(doc, "default", ""), "default");
    const json& looks = r.Array(doc, "looks", "");
    if (looks.size() < static_cast<std::size_t>(kMinStraightLooks))
        r.Fail("looks", "needs at least " + std::to_string(kMinStraightLooks) + " looks, one per stage; has " +
                            std::to_string(looks.size()));
    for (std::size_t i = 0; i < looks.size(); ++i) t.looks.push_back(ReadLook(r, looks[i], Reader::Index("looks", i)));
    return t;
}

// Requires the exact number of styles, in id order and with stages that never fall, so that a
// style's id is also its index in the result.
CornerStyleTable ParseCornerStyles(std::string_view text, std::string_view fileName) {
    const Reader r(fileName);
    const json doc = r.Parse(text);
    r.Object(doc, "(document)");
    r.OnlyKeys(doc, "", {"styles"});
    const json& styles = r.Array(doc, "styles", "");
    if (styles.size() != static_cast<std::size_t>(kCornerStyleCount))
        r.Fail("styles",
               "needs exactly " + std::to_string(kCornerStyleCount) + " styles; has " + std::to_string(styles.size()));
    CornerStyleTable t;
    // Starts at the lowest legal stage, so the first style passes whatever its stage. After that
    // 1, 1, 2, 5 is accepted, while a 2 following a 3 is refused.
    int lastStage = 1;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const std::string path = Reader::Index("styles", i);
        const json& j = r.Object(styles[i], path);
        r.OnlyKeys(j, path, {"id", "stage", "help", "droppingLane", "signs", "perfectLaneWidth", "obstacles"});
        CornerStyle s;
        s.id = r.Integer(j, "id", path, 0, kCornerStyleCount - 1);
        // The entry at index 7 must say id 7. This catches an entry inserted or moved without
        // renumbering.
        if (s.id != static_cast<int>(i)) r.Fail(Reader::Join(path, "id"), "must equal its place in the list");
        s.stage = r.Integer(j, "stage", path, 1, 12);
        if (s.stage < lastStage) r.Fail(Reader::Join(path, "stage"), "stages must not go down along the list");
        lastStage = s.stage;
        s.help = r.Bool(j, "help", path, false);
        s.droppingLane = r.Bool(j, "droppingLane", path, false);
        s.signs = r.Bool(j, "signs", path, false);
        s.perfectLaneWidth = r.Number(j, "perfectLaneWidth", path, 0.3f, 1.2f, 0.8f);
        ReadObstacles(r, r.Array(j, "obstacles", path), Reader::Join(path, "obstacles"), s.obstacles);
        if (s.help && !s.obstacles.empty())
            r.Fail(Reader::Join(path, "obstacles"), "a help corner carries no obstacles");
        t.styles.push_back(std::move(s));
    }
    // Indexing is valid here because the count was checked before the loop. The field path is
    // written out by hand as the loop's path is gone.
    if (!t.styles[0].help) r.Fail("styles[0].help", "the first-run style must carry the hold help");
    return t;
}

// Follows the corner table's pattern: a fixed count, with each id equal to its index.
BuildingSetTable ParseBuildingSets(std::string_view text, std::string_view fileName) {
    const Reader r(fileName);
    const json doc = r.Parse(text);
    r.Object(doc, "(document)");
    r.OnlyKeys(doc, "", {"sets"});
    const json& sets = r.Array(doc, "sets", "");
    if (sets.size() != static_cast<std::size_t>(kBuildingSetCount))
        r.Fail("sets",
               "needs exactly " + std::to_string(kBuildingSetCount) + " sets; has " + std::to_string(sets.size()));
    BuildingSetTable t;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string path = Reader::Index("sets", i);
        const json& j = r.Object(sets[i], path);
        r.OnlyKeys(j, path, {"id", "name", "pieces"});
        BuildingSet s;
        s.id = r.Integer(j, "id", path, 0, kBuildingSetCount - 1);
        if (s.id != static_cast<int>(i)) r.Fail(Reader::Join(path, "id"), "must equal its place in the list");
        s.name = r.String(j, "name", path);
        const json& pieces = r.Array(j, "pieces", path);
        if (pieces.empty()) r.Fail(Reader::Join(path, "pieces"), "a set needs at least one piece");
        for (std::size_t k = 0; k < pieces.size(); ++k)
            s.pieces.push_back(ReadPiece(r, pieces[k], Reader::Index(Reader::Join(path, "pieces"), k)));
        t.sets.push_back(std::move(s));
    }
    return t;
}

DecorationTable ParseDecorations(std::string_view text, std::string_view fileName) {
    const Reader r(fileName);
    const json doc = r.Parse(text);
    r.Object(doc, "(document)");
    r.OnlyKeys(doc, "", {"levels"});
    const json& levels = r.Array(doc, "levels", "");
    if (levels.size() < static_cast<std::size_t>(kMinDecorationLevels))
        r.Fail("levels", "needs at least " + std::to_string(kMinDecorationLevels) + " levels; has " +
                             std::to_string(levels.size()));
    DecorationTable t;
    // Grows across the whole loop and holds the pieces of all levels read so far, because each
    // level shows the earlier ones too.
    std::vector<ScenePiece> shown;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string path = Reader::Index("levels", i);
        const json& j = r.Object(levels[i], path);
        r.OnlyKeys(j, path, {"name", "price", "caption", "add"});
        DecorationLevel level;
        level.name = r.String(j, "name", path);
        level.caption = r.String(j, "caption", path);
        // The shop sells the levels in order, so each costs more than the one before; the first
        // is what every player has.
        if (i == 0) {
            // The range 0 to 0 leaves zero as the one legal price.
            level.price = r.Integer(j, "price", path, 0, 0);
        } else {
            // After a level priced 500 the cheapest legal price is 501, and the message quotes
            // 500, the price to beat. A level at kMaxDecorationPrice can therefore only be the
            // last one.
            const int cheapest = t.levels.back().price + 1;
            level.price = r.Integer(j, "price", path, 1, kMaxDecorationPrice);
            if (level.price < cheapest)
                r.Fail(Reader::Join(path, "price"),
                       "must be more than the level before (" + std::to_string(cheapest - 1) + ")");
        }
        const json& add = r.Array(j, "add", path);
        if (add.empty()) r.Fail(Reader::Join(path, "add"), "each level must add something to the one before");
        // Must be taken before the new pieces are appended. If the first level adds 3 pieces and
        // the second adds 2, firstAdded is 0 and then 3, and the levels hold 3 and 5 pieces.
        level.firstAdded = shown.size();
        for (std::size_t k = 0; k < add.size(); ++k)
            shown.push_back(ReadPiece(r, add[k], Reader::Index(Reader::Join(path, "add"), k)));
        // A copy and not a move, since the next level builds on the same list.
        level.pieces = shown;
        t.levels.push_back(std::move(level));
    }
    return t;
}

// The static is initialised on the first call and the outcome is kept, failure included: a
// rejected table is not parsed again and stays without a value, so callers must test the optional
// before using it.
const std::optional<StraightTileTable>& StraightTiles() {
    static const std::optional<StraightTileTable> t = LoadEmbedded("straight_tiles.json", &ParseStraightTiles);
    return t;
}
// Unlike the straight tiles, this table and the two below look up model names while parsing, so
// the model library must be able to answer by the first call.
const std::optional<CornerStyleTable>& CornerStyles() {
    static const std::optional<CornerStyleTable> t = LoadEmbedded("corner_styles.json", &ParseCornerStyles);
    return t;
}
const std::optional<BuildingSetTable>& BuildingSets() {
    static const std::optional<BuildingSetTable> t = LoadEmbedded("building_sets.json", &ParseBuildingSets);
    return t;
}
// The reference is to a static that isn't changed after parsing, so pointers to its levels and
// pieces stay valid while the program runs.
const std::optional<DecorationTable>& Decorations() {
    static const std::optional<DecorationTable> t = LoadEmbedded("decorations.json", &ParseDecorations);
    return t;
}

}  // namespace TrackTables
