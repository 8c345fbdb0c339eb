#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

Text::MeasureFn Text::measure = &Text::EstimateSize;

namespace {

// Advance widths of printable ASCII (space to '~') in DejaVu Sans and DejaVu Sans Bold, in font
// units of 2048 to the em.
constexpr std::array<uint16_t, 95> kRegular = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,  1303, 1303, 1303,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294,
    1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403,
    1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186,
    569,  1995, 1298, 1253, 1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr std::array<uint16_t, 95> kBold = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,  1425, 1425, 1425,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188, 2048, 1585, 1561, 1503, 1700, 1399,
    1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741, 1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579,
    1483, 1485, 936,  748,  936,  1716, 1024, 1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362,
    702,  2134, 1458, 1407, 1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
constexpr float kUnitsPerEm = 2048.f;
constexpr float kLineHeight = 2384.f / kUnitsPerEm;  // ascender to descender, and line to line
// Letters outside the table (accented, other scripts) take about a capital's width.
constexpr float kOtherRegular = 1400.f / kUnitsPerEm, kOtherBold = 1560.f / kUnitsPerEm;

float AdvanceEm(unsigned char ch, bool bold) {
    if (ch >= 32 && ch < 127) return (bold ? kBold : kRegular)[ch - 32] / kUnitsPerEm;
    if (ch == '\t') return (bold ? kBold : kRegular)[0] / kUnitsPerEm;
    if (ch >= 0x80) return bold ? kOtherBold : kOtherRegular;  // a lead byte: one glyph
    return 0.f;                                                // other control characters draw nothing
}

bool IsContinuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// The end of the code point that starts at i.
std::size_t NextGlyph(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

float LineWidth(std::string_view s, float size, bool bold, float spacing) {
    return Text::measure(s, size, bold, spacing).x;
}

// One paragraph (no '\n') broken greedily at spaces; a word wider than the line on its own is
// broken between letters. Spaces at a break are dropped; leading spaces of the paragraph stay.
// Returns false when a word had to be broken.
bool WrapParagraph(std::string_view p, float size, bool bold, float spacing, float maxWidth, std::string& out) {
    const float limit = maxWidth + 1e-3f;
    if (LineWidth(p, size, bold, spacing) <= limit) {
        out.append(p);
        return true;
    }
    bool whole = true;
    const std::size_t n = p.size();
    std::size_t start = 0;
    bool first = true;
    while (start < n) {
        if (!first) {
            while (start < n && p[start] == ' ') ++start;
            if (start >= n) break;
            out.push_back('\n');
        }
        first = false;
        // The furthest end of a word from `start` that still fits.
        std::size_t fit = std::string_view::npos;
        for (std::size_t k = start; k < n;) {
            while (k < n && p[k] == ' ') ++k;
            while (k < n && p[k] != ' ') ++k;
            if (LineWidth(p.substr(start, k - start), size, bold, spacing) > limit) break;
            fit = k;
        }
        if (fit == std::string_view::npos) {
            // Not even the first word fits: as many of its letters as do, at least one.
            whole = false;
            std::size_t k = start;
            while (k < n && p[k] == ' ') ++k;
            fit = NextGlyph(p, k);
            for (std::size_t next = fit; next < n && p[next] != ' '; next = NextGlyph(p, next)) {
                const std::size_t after = NextGlyph(p, next);
                if (LineWidth(p.substr(start, after - start), size, bold, spacing) > limit) break;
                fit = after;
            }
        }
        out.append(p.substr(start, fit - start));
        start = fit;
    }
    return whole;
}

bool Near(Vector2 a, Vector2 b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; }

}  // namespace

Text::Text() {
    color = Color::Bytes(50, 50, 50);
    raycastTarget = false;
}

Vector2 Text::EstimateSize(std::string_view s, float px, bool isBold, float spacing) {
    int lines = 1;
    float line = 0.f, widest = 0.f;
    for (char c : s) {
        const auto ch = static_cast<unsigned char>(c);
        if (ch == '\n') {
            ++lines;
            widest = std::max(widest, line);
            line = 0.f;
            continue;
        }
        if (IsContinuation(c)) continue;
        line += AdvanceEm(ch, isBold);
    }
    widest = std::max(widest, line);
    return {widest * px, px * kLineHeight * (1.f + static_cast<float>(lines - 1) * spacing)};
}

bool Text::WrapLines(std::string_view s, float size, bool isBold, float spacing, float maxWidth, std::string& out) {
    out.clear();
    bool whole = true;
    std::size_t start = 0;
    while (true) {
        std::size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        whole = WrapParagraph(s.substr(start, end - start), size, isBold, spacing, maxWidth, out) && whole;
        if (end >= s.size()) break;
        out.push_back('\n');
        start = end + 1;
    }
    return whole;
}

int Text::Fit(Vector2 rectSize, bool bestFit, std::string& lines, Vector2& extent) const {
    const MeasureFn fn = measure ? measure : &EstimateSize;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rectSize.x > 0.f;
    // False when a word had to be broken to fit the width.
    const auto layAt = [&](int size) {
        bool whole = true;
        if (wrap)
            whole = WrapLines(text, static_cast<float>(size), bold(), lineSpacing, rectSize.x, lines);
        else
            lines = text;
        extent = fn(lines, static_cast<float>(size), bold(), lineSpacing);
        return whole;
    };
    if (!bestFit) {
        layAt(fontSize);
        return fontSize;
    }
    // Best fit shrinks a text rather than break one of its words; only at the smallest size does a
    // word too wide for the line break.
    const auto fits = [&](int size) {
        const bool whole = layAt(size);
        return whole && extent.x <= rectSize.x + 1e-3f && extent.y <= rectSize.y + 1e-3f;
    };
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    int hi = std::max(lo, resizeTextMaxSize);
    if (fits(lo)) {
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
    }
    layAt(lo);
    return lo;
}

Text::Layout Text::LayoutFor(Vector2 rectSize) const {
    const MeasureFn fn = measure ? measure : &EstimateSize;
    Cache& c = cache_;
    const bool same = c.measure == fn && c.fontSize == fontSize && c.minSize == resizeTextMinSize &&
                      c.maxSize == resizeTextMaxSize && c.lineSpacing == lineSpacing && c.bold == bold() &&
                      c.bestFit == resizeTextForBestFit && c.overflow == horizontalOverflow && Near(c.rect, rectSize) &&
                      c.source == text;
    if (!same) {
        c.measure = fn;
        c.fontSize = fontSize;
        c.minSize = resizeTextMinSize;
        c.maxSize = resizeTextMaxSize;
        c.lineSpacing = lineSpacing;
        c.bold = bold();
        c.bestFit = resizeTextForBestFit;
        c.overflow = horizontalOverflow;
        c.rect = rectSize;
        c.source = text;
        c.size = static_cast<float>(Fit(rectSize, resizeTextForBestFit, c.lines, c.extent));
    }
    return {&c.lines, c.size, c.extent};
}

int Text::BestFitSize(Vector2 rectSize) const {
    if (resizeTextForBestFit) return static_cast<int>(LayoutFor(rectSize).size);
    std::string lines;
    Vector2 extent;
    return Fit(rectSize, true, lines, extent);
}

RectF Text::BlockIn(Vector2 rectSize) const {
    const Layout l = LayoutFor(rectSize);
    const int a = static_cast<int>(alignment);
    const int column = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
    const float x = column == 0 ? 0.f : column == 1 ? (rectSize.x - l.extent.x) * 0.5f : rectSize.x - l.extent.x;
    const float y = row == 0 ? rectSize.y - l.extent.y : row == 1 ? (rectSize.y - l.extent.y) * 0.5f : 0.f;
    return {x, y, l.extent.x, l.extent.y};
}

bool Text::Describe(UiCommand& cmd, float pixelsPerUnit) const {
    if (text.empty()) return false;
    const float ppu = pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f;
    const Layout l = LayoutFor(Vector2(cmd.rect.width, cmd.rect.height) / ppu);
    cmd.kind = UiCommand::Kind::Text;
    cmd.text = l.lines;
    cmd.alignment = alignment;
    cmd.bold = bold();
    cmd.lineSpacing = lineSpacing;
    cmd.fontSize = l.size * ppu;
    return cmd.fontSize > 0.f;
}
