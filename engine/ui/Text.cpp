#include "engine/ui/Text.h"

#include <algorithm>

Text::MeasureFn Text::measure = &Text::EstimateSize;

Text::Text() {
    color = Color::Bytes(50, 50, 50);
    raycastTarget = false;
}

Vector2 Text::EstimateSize(std::string_view s, float px, bool isBold, float spacing) {
    int lines = 1, column = 0, widest = 0;
    for (unsigned char ch : s) {
        if (ch == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        if ((ch & 0xC0) == 0x80) continue;  // UTF-8 continuation byte: same glyph
        widest = std::max(widest, ++column);
    }
    const float advance = isBold ? 0.62f : 0.56f;  // average advance of a sans face, in em
    const float lineHeight = 1.17f;
    return {widest * advance * px, px * lineHeight * (1.f + (lines - 1) * spacing)};
}

int Text::BestFitSize(Vector2 rectSize) const {
    const MeasureFn fn = measure ? measure : &EstimateSize;
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    int hi = std::max(lo, resizeTextMaxSize);
    auto fits = [&](int size) {
        const Vector2 need = fn(text, static_cast<float>(size), bold(), lineSpacing);
        return need.x <= rectSize.x + 1e-3f && need.y <= rectSize.y + 1e-3f;
    };
    if (!fits(lo)) return lo;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

bool Text::Describe(UiCommand& cmd, float pixelsPerUnit) const {
    if (text.empty()) return false;
    cmd.kind = UiCommand::Kind::Text;
    cmd.text = &text;
    cmd.alignment = alignment;
    cmd.bold = bold();
    float size = static_cast<float>(fontSize);
    if (resizeTextForBestFit && pixelsPerUnit > 0.f)
        size = static_cast<float>(BestFitSize(Vector2(cmd.rect.width, cmd.rect.height) / pixelsPerUnit));
    cmd.fontSize = size * pixelsPerUnit;
    return cmd.fontSize > 0.f;
}
