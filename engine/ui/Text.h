#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A label. Lines break only at '\n'. Not a pointer target unless asked.
class Text : public Graphic {
public:
    Text();

    std::string text;
    int fontSize = 14;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    // Picks the largest size from min to max at which the text fits its rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }

    // The size a text takes at a pixel size: widest line by the height of all lines. The
    // renderer can install its font's real metrics; the default estimates from glyph counts.
    using MeasureFn = Vector2 (*)(std::string_view text, float fontSizePixels, bool bold, float lineSpacing);
    static MeasureFn measure;
    static Vector2 EstimateSize(std::string_view text, float fontSizePixels, bool bold, float lineSpacing);

    // The font size in canvas units that best fit would choose for a rectangle of `rectSize`.
    int BestFitSize(Vector2 rectSize) const;

    bool Describe(UiCommand& cmd, float pixelsPerUnit) const override;
};
