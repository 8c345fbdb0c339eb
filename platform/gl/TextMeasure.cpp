#include "platform/gl/TextMeasure.h"

#include <algorithm>

#include "platform/gl/FontCache.h"

float MeasureText(std::string_view text, float fontSize, bool bold) {
    return FontCache::Shared().MeasureWidth(text, fontSize, bold);
}

Vector2 MeasureTextBlock(std::string_view text, float size, bool bold, float lineSpacing) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const FontMetrics m = FontCache::Shared().Metrics(bold);
    // As UiGeometry stacks them: line to line at the spaced line height, the last line's ascender
    // to descender.
    const float height = (static_cast<float>(lines - 1) * m.lineHeight * lineSpacing + m.ascender - m.descender) * size;
    return {MeasureText(text, size, bold), height};
}
