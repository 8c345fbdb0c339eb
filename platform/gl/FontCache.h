#pragma once
// The interface font: found through fontconfig, rasterised by FreeType on demand into one
// single-channel atlas at a ladder of pixel sizes, so any size from small labels to big scores is
// drawn from a bitmap no more than a step larger than it (crisp, never blown up below 160 px).
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct GlyphBitmap {
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas; y counts from the atlas' first row
    float left = 0, top = 0;         // bearing from the pen position at the tier size, y up
};

struct FontMetrics {
    float ascender = 0.8f;  // per pixel of font size
    float descender = -0.2f;
    float lineHeight = 1.2f;
};

class FontCache {
public:
    static FontCache& Shared();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();

    // False when no usable font could be found; text then draws nothing.
    bool Ready(bool bold);
    const std::string& FontFile(bool bold);

    static constexpr int kTierCount = 15;
    static int TierFor(float fontSize);
    static int TierSize(int tier);

    // Horizontal advance per pixel of font size (exact and size-independent, so measuring and
    // drawing agree).
    float Advance(uint32_t codepoint, bool bold);
    FontMetrics Metrics(bool bold);
    // Rasterises on first use. Null when the font is missing. Positions are atlas pixels and stay
    // valid when the atlas grows; when it is full it starts over and AtlasGeneration() moves, so
    // callers compare it before and after a layout.
    const GlyphBitmap* Glyph(uint32_t codepoint, int tier, bool bold);

    // Width of the widest line ('\n' separates lines), in pixels.
    float MeasureWidth(std::string_view utf8, float fontSize, bool bold);

    // The atlas, row 0 first; the renderer uploads rows [dirtyBegin, dirtyEnd) when they changed.
    int AtlasSize() const { return atlasSize_; }
    const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }
    uint64_t AtlasGeneration() const { return generation_; }
    bool TakeDirtyRows(int& begin, int& end);

    // Decodes one UTF-8 code point at i and moves i past it; malformed bytes give U+FFFD.
    static uint32_t NextCodepoint(std::string_view s, std::size_t& i);

private:
    FontCache();
    struct Face;
    Face* FaceFor(bool bold);
    bool Place(int w, int h, int& x, int& y);
    void ResetAtlas(int size);

    std::mutex mutex_;
    void* library_ = nullptr;  // FT_Library
    Face* faces_[2] = {nullptr, nullptr};
    bool triedFaces_[2] = {false, false};

    int atlasSize_ = 0;
    std::vector<uint8_t> atlas_;
    uint64_t generation_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyBegin_ = 0, dirtyEnd_ = 0;
    std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
};
