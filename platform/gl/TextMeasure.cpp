#include "platform/gl/TextMeasure.h"

#include <algorithm>

#include "platform/gl/FontCache.h"

float MeasureText(std::string_view text, float fontSize, bool bold) {
    return FontCache::Shared().MeasureWidth(text, fontSize, bold);
}

Vector2 MeasureTextBlock(std::string_view text, float size, bool bold, float lineSpacing) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return {MeasureText(text, size, bold), size * lineSpacing * 1.15f * static_cast<float>(lines)};
}
