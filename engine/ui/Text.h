#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
// Wrap breaks lines that are wider than the rectangle (between words, inside a word only when
// the word alone is too wide); Overflow keeps each line whole, however wide.
enum class HorizontalWrapMode { Wrap, Overflow };

// A label. Lines break at '\n' and, unless told to overflow, wherever the rectangle is too narrow.
// Not a pointer target unless asked.
class Text : public Graphic {
public:
    Text();

    std::string text;
    int fontSize = 14;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Picks the largest size from min to max at which the (wrapped) text fits its rectangle with
    // its words whole (a word breaks only when it is too wide even at the smallest size). Without
    // it the text keeps its size and may run out of the bottom of a rectangle too small for it.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }

    // The size a text takes at a pixel size: widest line by the height of all lines, as the
    // renderer draws it. The renderer installs its font's real metrics; the default is a table of
    // the advance widths of the face the renderer looks for first (DejaVu Sans), so layouts made
    // without a window come out as they will be drawn.
    using MeasureFn = Vector2 (*)(std::string_view text, float fontSizePixels, bool bold, float lineSpacing);
    static MeasureFn measure;
    static Vector2 EstimateSize(std::string_view text, float fontSizePixels, bool bold, float lineSpacing);

    // Breaks `text` into lines no wider than `maxWidth` at `size` (same units), as Wrap does.
    // False when a word had to be broken between letters.
    static bool WrapLines(std::string_view text, float size, bool bold, float lineSpacing, float maxWidth,
                          std::string& out);

    // The font size in canvas units that best fit would choose for a rectangle of `rectSize`.
    int BestFitSize(Vector2 rectSize) const;

    // The text as it is drawn in a rectangle of `rectSize` canvas units: its lines (wrap points
    // turned into '\n'), the size in canvas units and the block they take (widest line by all
    // lines). Kept until the text, the rectangle or the settings change.
    struct Layout {
        const std::string* lines = nullptr;
        float size = 0.f;
        Vector2 extent{0.f};
    };
    Layout LayoutFor(Vector2 rectSize) const;
    // Where the block of lines lies in a rectangle of `rectSize` (local, lower-left at 0), by the
    // alignment.
    RectF BlockIn(Vector2 rectSize) const;

    bool Describe(UiCommand& cmd, float pixelsPerUnit) const override;

private:
    // Lays the text out in `rectSize` at its own size or, with `bestFit`, the largest that fits;
    // returns the size.
    int Fit(Vector2 rectSize, bool bestFit, std::string& lines, Vector2& extent) const;

    struct Cache {
        std::string source;
        std::string lines;
        Vector2 rect{-1.f};
        float size = 0.f;
        Vector2 extent{0.f};
        int fontSize = -1, minSize = -1, maxSize = -1;
        float lineSpacing = 0.f;
        bool bold = false, bestFit = false;
        HorizontalWrapMode overflow = HorizontalWrapMode::Wrap;
        MeasureFn measure = nullptr;
    };
    mutable Cache cache_;
};
