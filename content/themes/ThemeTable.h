#pragma once
// The speed themes (content/data/themes.json, embedded at build time) as checked values.
// Parsing validates every field; a bad table throws TrackTables::TableError naming file and field.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/track/TrackTables.h"
#include "engine/core/MathTypes.h"

namespace ThemeTable {

using TrackTables::TableError;

enum class EffectKind { Dust, Pollen, Leaves, Rain, Snow, Fireflies, Sparks, Bubbles, Stars, Embers, Confetti };
enum class TailKind { Exhaust, Flame, Sparks, Glow, Stars, Bubbles, Snow, Embers, Confetti };

struct FacadeLook {
    Color wall, frame, window, highlight, lit;
    float litFraction = 0.f;
};

struct TailLook {
    TailKind kind = TailKind::Exhaust;
    Color colour, colourAlt;
};

struct Theme {
    std::string name;
    Color sky, equator, ground, fog;
    Color sunColour;
    float sunIntensity = 1.f;
    FacadeLook facade;
    Color water;
    bool flashFlicker = false;
    Color flashColour;
    float flashIntensity = 1.f;
    EffectKind effect = EffectKind::Dust;
    Color effectColour, effectColourAlt;
    TailLook tail;                                // every vehicle model
    std::map<std::string, TailLook> tailByModel;  // a model's own group

    const TailLook& TailFor(std::string_view model) const;
};

struct Table {
    Color rippleDeep, rippleLight;  // the water's neutral ripple texture
    std::vector<Theme> themes;
};

inline constexpr int kMinThemes = 10;

// `fileName` is only used in error messages.
Table Parse(std::string_view text, std::string_view fileName = "themes.json");
// The embedded table, parsed once. A bad embedded table is logged once and yields no value.
const std::optional<Table>& Themes();

std::string_view EffectKindName(EffectKind kind);
std::string_view TailKindName(TailKind kind);

}  // namespace ThemeTable
