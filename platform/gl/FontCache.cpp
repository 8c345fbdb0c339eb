/*
 * Turns characters into advances for layout and into bitmaps for drawing. FaceFor opens the
 * regular or bold face on first demand; advances come from it in size-independent units, while
 * Glyph renders at a fixed tier size, packs the result with Place and remembers it by key. Each
 * new bitmap widens a range of dirty rows, which TakeDirtyRows hands over and clears. One mutex
 * guards this state: FaceFor, Place and ResetAtlas take no lock themselves, and it is not
 * recursive, so code holding it must not call a public method that locks.
 */
#include "platform/gl/FontCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Debug.h"

namespace {

constexpr std::array<int, FontCache::kTierCount> kTiers = {12, 16, 20, 24, 28,  32,  40, 48,
                                                           56, 64, 80, 96, 112, 128, 160};
constexpr int kFirstAtlasSize = 1024;
constexpr int kMaxAtlasSize = 2048;
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into a neighbour

std::string FindFontFile(const char* pattern) {
    std::string file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return file;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // Fontconfig answers with the closest installed font, so a match need not be the family that
    // was asked for.
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* path = nullptr;
        // The path belongs to the match pattern, so it is copied before that pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

// The low byte holds tier and weight, the code point sits above it. 'A' (65) at tier 2 in bold
// gives 65 * 256 + 2 * 2 + 1 = 16645. Tiers must stay below 128 or they would run into the code
// point.
uint64_t GlyphKey(uint32_t cp, int tier, bool bold) {
    return (static_cast<uint64_t>(cp) << 8) | (static_cast<uint64_t>(tier) << 1) | (bold ? 1u : 0u);
}

}  // namespace

struct FontCache::Face {
    FT_Face face = nullptr;
    std::string file;
    FontMetrics metrics;
    // A negative entry means not looked up yet. FaceFor fills the array with -1, because the zeros
    // set here would pass for known advances.
    std::array<float, 128> asciiAdvance{};
    std::unordered_map<uint32_t, float> otherAdvance;
    int currentPixelSize = 0;

    float AdvanceOf(uint32_t cp) {
        if (cp < 128 && asciiAdvance[cp] >= 0.f) return asciiAdvance[cp];
        if (cp >= 128) {
            auto it = otherAdvance.find(cp);
            if (it != otherAdvance.end()) return it->second;
        }
        FT_Fixed adv = 0;
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        float v = 0.f;
        // Unscaled advances are in font units, so dividing by the em size gives a fraction of the
        // font size: 1024 units in a 2048-unit em is 0.5. A failed lookup is remembered as 0.
        if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &adv) == 0) v = static_cast<float>(adv) / face->units_per_EM;
        if (cp < 128)
            asciiAdvance[cp] = v;
        else
            otherAdvance.emplace(cp, v);
        return v;
    }
};

FontCache& FontCache::Shared() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Debug::LogError("FreeType could not start; interface text will not be drawn");
        return;
    }
    library_ = lib;
    ResetAtlas(kFirstAtlasSize);
}

FontCache::~FontCache() {
    // Faces go before the library, since closing the library also frees the faces still open in
    // it.
    for (Face*& f : faces_) {
        if (f && f->face) FT_Done_Face(f->face);
        delete f;
        f = nullptr;
    }
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontCache::Face* FontCache::FaceFor(bool bold) {
    const int i = bold ? 1 : 0;
    if (triedFaces_[i]) return faces_[i];
    // Set before trying, so a failed search is neither repeated nor logged again on every later
    // call.
    triedFaces_[i] = true;
    if (!library_) return nullptr;
    if (!FcInit()) {
        Debug::LogError("fontconfig could not start; interface text will not be drawn");
        return nullptr;
    }
    // Our own choice first, then whatever sans face the system prefers.
    const char* patterns[] = {bold ? "DejaVu Sans:bold" : "DejaVu Sans", bold ? "sans-serif:bold" : "sans-serif",
                              "sans"};
    for (const char* pattern : patterns) {
        const std::string file = FindFontFile(pattern);
        if (file.empty()) continue;
        FT_Face face = nullptr;
        if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &face) != 0) continue;
        // Bitmap-only fonts are passed over: the metrics and advances divide by units_per_EM,
        // which only scalable faces define.
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            continue;
        }
        auto* f = new Face;
        f->face = face;
        f->file = file;
        f->asciiAdvance.fill(-1.f);
        const float em = static_cast<float>(face->units_per_EM);
        f->metrics.ascender = face->ascender / em;
        f->metrics.descender = face->descender / em;
        f->metrics.lineHeight = face->height / em;
        faces_[i] = f;
        return f;
    }
    Debug::LogError(std::string("no sans font found for interface text (") + (bold ? "bold" : "regular") + ")");
    return nullptr;
}

bool FontCache::Ready(bool bold) {
    std::lock_guard lock(mutex_);
    return FaceFor(bold) != nullptr;
}

const std::string& FontCache::FontFile(bool bold) {
    static const std::string none;
    std::lock_guard lock(mutex_);
    Face* f = FaceFor(bold);
    return f ? f->file : none;
}

// Picks the smallest tier that covers the size: 21 goes to 24, while 20.005 stays at 20 thanks to
// the tolerance. Sizes above 160 get the last tier.
int FontCache::TierFor(float fontSize) {
    for (int i = 0; i < kTierCount; ++i)
        if (static_cast<float>(kTiers[i]) >= fontSize - 0.01f) return i;
    return kTierCount - 1;
}

int FontCache::TierSize(int tier) { return kTiers[std::clamp(tier, 0, kTierCount - 1)]; }

float FontCache::Advance(uint32_t cp, bool bold) {
    std::lock_guard lock(mutex_);
    Face* f = FaceFor(bold);
    return f ? f->AdvanceOf(cp) : 0.f;
}

FontMetrics FontCache::Metrics(bool bold) {
    std::lock_guard lock(mutex_);
    Face* f = FaceFor(bold);
    return f ? f->metrics : FontMetrics{};
}

// Forgets every glyph, so pointers Glyph returned earlier dangle and old atlas positions mean
// nothing; the new generation number tells callers so. All rows become dirty, to replace the old
// picture.
void FontCache::ResetAtlas(int size) {
    atlasSize_ = size;
    atlas_.assign(static_cast<std::size_t>(size) * size, 0);
    shelfX_ = shelfY_ = shelfH_ = 0;
    glyphs_.clear();
    ++generation_;
    dirtyBegin_ = 0;
    dirtyEnd_ = size;
}

// Fills shelves from left to right, each as high as its tallest glyph plus padding. In an empty
// atlas a 10 by 12 glyph lands at 0,0 and the next one starts at x = 11; a shelf begun after them
// starts at y = 13. Closed shelves are not revisited.
bool FontCache::Place(int w, int h, int& x, int& y) {
    if (w + kPadding > atlasSize_ || h + kPadding > atlasSize_) return false;
    if (shelfX_ + w + kPadding > atlasSize_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + kPadding > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfH_ = std::max(shelfH_, h + kPadding);
    return true;
}

const GlyphBitmap* FontCache::Glyph(uint32_t cp, int tier, bool bold) {
    std::lock_guard lock(mutex_);
    tier = std::clamp(tier, 0, kTierCount - 1);
    const uint64_t key = GlyphKey(cp, tier, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Face* f = FaceFor(bold);
    if (!f) return nullptr;

    FT_Face face = f->face;
    // The pixel size is state of the face shared by all tiers, so it is set again only when the
    // tier differs from the last one rendered.
    if (f->currentPixelSize != kTiers[tier]) {
        FT_Set_Pixel_Sizes(face, 0, kTiers[tier]);
        f->currentPixelSize = kTiers[tier];
    }
    // Light hinting only snaps vertically, which keeps shapes right when the bitmap is scaled.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0 &&
        FT_Load_Char(face, 0xFFFD, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return nullptr;
    const FT_Bitmap& bm = face->glyph->bitmap;
    GlyphBitmap g;
    g.w = static_cast<int>(bm.width);
    g.h = static_cast<int>(bm.rows);
    g.left = static_cast<float>(face->glyph->bitmap_left);
    g.top = static_cast<float>(face->glyph->bitmap_top);
    // Glyphs without pixels, such as a space, take no atlas room but are still cached.
    if (g.w > 0 && g.h > 0) {
        if (!Place(g.w, g.h, g.x, g.y)) {
            // Full: grow once (positions stay valid), later start over (glyphs come back as needed).
            if (atlasSize_ < kMaxAtlasSize) {
                // The row stride doubles, so the old pixels are copied row by row to keep each
                // glyph at its x and y. The generation stays the same, and the open shelf simply
                // gains room on its right.
                const std::vector<uint8_t> old = std::move(atlas_);
                const int oldSize = atlasSize_;
                atlasSize_ = oldSize * 2;
                atlas_.assign(static_cast<std::size_t>(atlasSize_) * atlasSize_, 0);
                for (int row = 0; row < oldSize; ++row)
                    std::copy_n(&old[static_cast<std::size_t>(row) * oldSize], oldSize,
                                &atlas_[static_cast<std::size_t>(row) * atlasSize_]);
                dirtyBegin_ = 0;
                dirtyEnd_ = atlasSize_;
            } else {
                ResetAtlas(atlasSize_);
            }
            if (!Place(g.w, g.h, g.x, g.y)) return nullptr;
        }
        for (int row = 0; row < g.h; ++row) {
            // Rows are stepped by pitch, which may be wider than the glyph because of padding
            // bytes.
            const uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::copy_n(src, g.w, &atlas_[static_cast<std::size_t>(g.y + row) * atlasSize_ + g.x]);
        }
        // An empty range is replaced, not merged; merging with its 0,0 would stretch the upload up
        // to row 0.
        if (dirtyBegin_ >= dirtyEnd_) {
            dirtyBegin_ = g.y;
            dirtyEnd_ = g.y + g.h;
        } else {
            dirtyBegin_ = std::min(dirtyBegin_, g.y);
            dirtyEnd_ = std::max(dirtyEnd_, g.y + g.h);
        }
    }
    // Stored only after placing, since a reset on the way clears the map. Later insertions leave
    // the returned pointer valid; the next reset does not.
    return &glyphs_.emplace(key, g).first->second;
}

// Taking the range also clears it, so a caller that gets true must upload those rows. On false,
// begin and end are left untouched.
bool FontCache::TakeDirtyRows(int& begin, int& end) {
    std::lock_guard lock(mutex_);
    if (dirtyBegin_ >= dirtyEnd_) return false;
    begin = dirtyBegin_;
    end = dirtyEnd_;
    dirtyBegin_ = dirtyEnd_ = 0;
    return true;
}

// Needs i below s.size(). The lead byte gives the number of continuation bytes, each adding six
// bits: E2 82 AC goes 2, then 130, then 8364, which is U+20AC. The index moves on every path, so
// decoding loops end.
uint32_t FontCache::NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        // Stops on the offending byte instead of skipping it, so a plain character after a broken
        // sequence is still decoded.
        if ((byte(i + k) & 0xC0) != 0x80) {
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

float FontCache::MeasureWidth(std::string_view text, float fontSize, bool bold) {
    float widest = 0.f, line = 0.f;
    for (std::size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0.f;
            continue;
        }
        line += Advance(cp, bold) * fontSize;
    }
    // The last line has no newline to close it, so it is compared here.
    return std::max(widest, line);
}
