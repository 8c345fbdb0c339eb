/*
 * Reads the theme JSON into a Table and stops with an error at the first field that breaks a rule.
 * Parse hands the text to a Reader, which goes from the document to each theme and on to its
 * tails, passing a path along so that an error can name its place. Themes runs this once on the
 * embedded text and keeps the outcome, good or bad, for the whole run.
 */
#include "content/themes/ThemeTable.h"

#include "content/track/TableReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "content/models/Models.h"
#include "engine/core/Debug.h"

namespace ThemeTable {
namespace {

using json = nlohmann::json;

// The order must match EffectKind, because a name's position is cast straight to the enum and
// back: "leaves" at position 2 is EffectKind::Leaves. Add or move a kind in both places together.
constexpr std::array<std::string_view, 11> kEffectNames = {
    "dust", "pollen", "leaves", "rain", "snow", "fireflies", "sparks", "bubbles", "stars", "embers", "confetti"};
// Tied to TailKind in the same way. Shared words sit at other positions than in the effect list
// ("snow" is 6 here and 4 there), so the two lists cannot be swapped.
constexpr std::array<std::string_view, 9> kTailNames = {"exhaust", "flame", "sparks", "glow",    "stars",
                                                        "bubbles", "snow",  "embers", "confetti"};

class Reader : public TrackTables::TableReader {
public:
    using TableReader::TableReader;

    // Used for the default tail and for each model's own entry, so both follow the same rules.
    TailLook Tail(const json& obj, const std::string& path) const {
        if (!obj.is_object()) Fail(path, "expected an object");
        OnlyKeys(obj, path, {"kind", "colour", "colourAlt"});
        TailLook t;
        t.kind = static_cast<TailKind>(IndexOf(obj, "kind", path, kTailNames));
        t.colour = Colour(obj, "colour", path);
        t.colourAlt = Colour(obj, "colourAlt", path);
        return t;
    }

    // Each nested object gets its own path before its fields are read, so an error points at the
    // inner field and not just at the theme.
    Theme ReadTheme(const json& j, const std::string& path) const {
        if (!j.is_object()) Fail(path, "expected an object");
        OnlyKeys(j, path,
                 {"name", "sky", "equator", "ground", "fog", "sun", "facade", "water", "flash", "effect", "tail"});
        Theme t;
        t.name = String(j, "name", path);
        t.sky = Colour(j, "sky", path);
        t.equator = Colour(j, "equator", path);
        t.ground = Colour(j, "ground", path);
        t.fog = Colour(j, "fog", path);
        t.water = Colour(j, "water", path);

        const std::string sunPath = Join(path, "sun");
        const json& sun = Object(j, "sun", path);
        OnlyKeys(sun, sunPath, {"colour", "intensity"});
        t.sunColour = Colour(sun, "colour", sunPath);
        t.sunIntensity = Number(sun, "intensity", sunPath, 0.f, 3.f);

        const std::string facadePath = Join(path, "facade");
        const json& facade = Object(j, "facade", path);
        OnlyKeys(facade, facadePath, {"wall", "frame", "window", "highlight", "lit", "litFraction"});
        t.facade.wall = Colour(facade, "wall", facadePath);
        t.facade.frame = Colour(facade, "frame", facadePath);
        t.facade.window = Colour(facade, "window", facadePath);
        t.facade.highlight = Colour(facade, "highlight", facadePath);
        t.facade.lit = Colour(facade, "lit", facadePath);
        t.facade.litFraction = Number(facade, "litFraction", facadePath, 0.f, 1.f);

        const std::string flashPath = Join(path, "flash");
        const json& flash = Object(j, "flash", path);
        OnlyKeys(flash, flashPath, {"flicker", "colour", "intensity"});
        t.flashFlicker = Bool(flash, "flicker", flashPath);
        t.flashColour = Colour(flash, "colour", flashPath);
        // AttachThemeContent multiplies the flash colour by this value, so the upper bound also
        // limits how bright the lamp can get.
        t.flashIntensity = Number(flash, "intensity", flashPath, 0.f, 8.f);

        const std::string effectPath = Join(path, "effect");
        const json& effect = Object(j, "effect", path);
        OnlyKeys(effect, effectPath, {"kind", "colour", "colourAlt"});
        t.effect = static_cast<EffectKind>(IndexOf(effect, "kind", effectPath, kEffectNames));
        t.effectColour = Colour(effect, "colour", effectPath);
        t.effectColourAlt = Colour(effect, "colourAlt", effectPath);

        const std::string tailPath = Join(path, "tail");
        const json& tail = Object(j, "tail", path);
        // The keys under "tail" are model names and not a fixed set, so they are checked against
        // the known vehicles. Without this a misspelt model would quietly get the default tail.
        const std::vector<std::string> models = ModelNames(ModelKind::Vehicle);
        for (auto it = tail.begin(); it != tail.end(); ++it) {
            if (it.key() == "comment" || it.key() == "default") continue;
            if (std::find(models.begin(), models.end(), it.key()) == models.end())
                Fail(Join(tailPath, it.key()), "not a vehicle model");
            t.tailByModel[it.key()] = Tail(it.value(), Join(tailPath, it.key()));
        }
        // The default is required even when every model has its own entry, because TailFor falls
        // back to it for any name it does not find.
        t.tail = Tail(Need(tail, "default", tailPath), Join(tailPath, "default"));
        return t;
    }

    Table Read(std::string_view text) const {
        const json root = Parse(text);
        if (!root.is_object()) Fail("(document)", "expected an object");
        OnlyKeys(root, "", {"waterRipple", "themes"});
        Table table;
        const json& ripple = Object(root, "waterRipple", "");
        OnlyKeys(ripple, "waterRipple", {"deep", "light"});
        table.rippleDeep = Colour(ripple, "deep", "waterRipple");
        table.rippleLight = Colour(ripple, "light", "waterRipple");
        const json& themes = Need(root, "themes", "");
        if (!themes.is_array()) Fail("themes", "expected an array");
        // Nine themes are refused and ten pass; there is no upper limit. The array test has to
        // come first, since size() also counts the members of an object.
        if (themes.size() < static_cast<std::size_t>(kMinThemes))
            Fail("themes",
                 "needs at least " + std::to_string(kMinThemes) + " themes, has " + std::to_string(themes.size()));
        // File order becomes theme order, and the first entry is the base theme whose effect and
        // tails start switched on.
        for (std::size_t i = 0; i < themes.size(); ++i)
            table.themes.push_back(ReadTheme(themes[i], "themes[" + std::to_string(i) + "]"));
        return table;
    }
};

}  // namespace

// The result refers into this Theme, so it is valid only as long as the theme is. The map is keyed
// by std::string, hence the temporary copy for the lookup.
const TailLook& Theme::TailFor(std::string_view model) const {
    auto it = tailByModel.find(std::string(model));
    return it == tailByModel.end() ? tail : it->second;
}

Table Parse(std::string_view text, std::string_view fileName) { return Reader(fileName).Read(text); }

const std::optional<Table>& Themes() {
    // The static also keeps a failure: after a bad table, later calls return the empty value
    // without parsing or logging again.
    static const std::optional<Table> table = []() -> std::optional<Table> {
        const std::string_view text = TrackTables::EmbeddedText("themes.json");
        try {
            // Throwing here sends an absent table through the same handler as a malformed one, so
            // callers have only one failure to check for.
            if (text.empty()) throw TableError("themes.json", "(document)", "not embedded in the build");
            return Parse(text);
        } catch (const TableError& e) {
            Debug::LogError(std::string("Speed themes not loaded: ") + e.what());
            return std::nullopt;
        }
    }();
    return table;
}

// The kind is used as an index without a range check, so each enumerator needs its entry in the
// name list.
std::string_view EffectKindName(EffectKind kind) { return kEffectNames[static_cast<std::size_t>(kind)]; }
std::string_view TailKindName(TailKind kind) { return kTailNames[static_cast<std::size_t>(kind)]; }

}  // namespace ThemeTable
