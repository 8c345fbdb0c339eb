#include "platform/gl/TextMeasure.h"

#include "platform/gl/FontCache.h"

float MeasureText(std::string_view text, float fontSize, bool bold) {
    return FontCache::Shared().MeasureWidth(text, fontSize, bold);
}
