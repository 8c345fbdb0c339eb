/*
 * Turns a list of interface commands into triangles and draw batches, leaving out what later
 * opaque quads hide. BuildOnce first collects those covers from the whole list, then takes the
 * commands in order: BeginCommand picks or opens a batch, and AddQuad, AddUncovered or AddText
 * push vertices through Emit, which counts them into the last batch. Hidden then decides whether
 * the command's vertices are dropped again. Batches refer to vertices by range, so both must grow
 * and shrink together and keep the command order. Positions have y pointing up.
 */
#include "platform/gl/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/FontCache.h"

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// An effect fades with its graphic: a shadow of alpha 0.5 under a graphic of alpha 0.5 is drawn at
// 0.25.
Vector4 Effective(const Color& effect, const Color& graphic) {
    return {effect.r, effect.g, effect.b, effect.a * graphic.a};
}

// Clockwise from the origin side: 0 bottom, 1 right, 2 top, 3 left.
Vector2 RadialDirection(int origin, float degrees) {
    static const Vector2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const Vector2 s = starts[std::clamp(origin, 0, 3)];
    const float a = degrees * kDegToRad, c = std::cos(a), sn = std::sin(a);
    // Turns clockwise with y up: from the bottom (0, -1), 90 degrees gives (-1, 0), the left.
    return {s.x * c + s.y * sn, -s.x * sn + s.y * c};
}

// A quad of one colour without rotation that replaces every pixel of its rect: the rect is
// exactly what it covers on screen.
bool OpaquePlainQuad(const UiCommand& c) {
    // A texture rules a quad out because its own alpha could let pixels beneath show through. An
    // unfinished fill does too, since it leaves part of the rect empty.
    return c.kind == UiCommand::Kind::Quad && !c.texture && c.color.a >= 1.f && c.rotation == 0.f &&
           (c.fill == FillMethod::None || c.fillAmount >= 1.f) && c.rect.width > 0.f && c.rect.height > 0.f;
}

// A quad of one colour, straight and whole: what it covers is a rect, whatever its alpha.
bool PlainRect(const UiCommand& c) {
    return c.kind == UiCommand::Kind::Quad && !c.texture && c.rotation == 0.f &&
           (c.fill == FillMethod::None || c.fillAmount >= 1.f);
}

}  // namespace

void UiGeometry::Build(const std::vector<UiCommand>& commands, int width, int height) {
    FontCache& fonts = FontCache::Shared();
    // Compared after the build to notice an atlas restart. BuildOnce clears its lists first, so
    // the second run replaces the first one's result entirely.
    const uint64_t generation = fonts.AtlasGeneration();
    BuildOnce(commands, width, height);
    // A full atlas started over part way through: the earlier glyphs point at stale places.
    if (fonts.AtlasGeneration() != generation) BuildOnce(commands, width, height);
}

// Whether the vertices from `first` on (one command's) reach no pixel that shows: off the screen,
// or inside a later opaque quad. Pixel centres on a shared edge go to the same side of both, so
// containment of the bounds is enough.
bool UiGeometry::Hidden(std::size_t command, uint32_t first, int width, int height) const {
    // A command that emitted nothing has no bounds to test and nothing to take back.
    if (first >= vertices_.size()) return false;
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (std::size_t i = first; i < vertices_.size(); ++i) {
        lo = glm::min(lo, vertices_[i].position);
        hi = glm::max(hi, vertices_[i].position);
    }
    // Touching a screen edge counts as outside: a right edge at exactly 0 covers no pixel centre.
    // A zero width or height turns this test off.
    if (width > 0 && height > 0 &&
        (hi.x <= 0.f || hi.y <= 0.f || lo.x >= static_cast<float>(width) || lo.y >= static_cast<float>(height)))
        return true;
    for (const Cover& cover : covers_) {
        const Edges& e = cover.edges;
        // Only quads later in the list are drawn over this command, and the strict comparison also
        // keeps a cover from hiding itself.
        if (cover.command > command && lo.x >= e.x0 && lo.y >= e.y0 && hi.x <= e.x1 && hi.y <= e.y1) return true;
    }
    return false;
}

void UiGeometry::BuildOnce(const std::vector<UiCommand>& commands, int width, int height) {
    vertices_.clear();
    batches_.clear();
    covers_.clear();
    // Gathered before any vertices because a command has to know about the quads that come after
    // it. A clipped quad is left out, since it may show less than its rect. A clip without
    // positive width and height means no clipping.
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (OpaquePlainQuad(commands[i]) && !(commands[i].clip.width > 0.f && commands[i].clip.height > 0.f))
            covers_.push_back(
                {i, Edges{commands[i].rect.x, commands[i].rect.y, commands[i].rect.x + commands[i].rect.width,
                          commands[i].rect.y + commands[i].rect.height}});
    for (std::size_t index = 0; index < commands.size(); ++index) {
        const UiCommand& c = commands[index];
        const auto first = static_cast<uint32_t>(vertices_.size());
        if (c.kind == UiCommand::Kind::Meshes) {
            if (c.meshCount == 0) continue;
            // Models get a batch of their own with no vertices, which holds their place in the
            // order and stops quads on either side from merging across them.
            UiBatch b;
            b.first = static_cast<uint32_t>(vertices_.size());
            b.meshes = true;
            b.meshFirst = c.meshFirst;
            b.meshCount = c.meshCount;
            batches_.push_back(b);
            continue;
        }
        if (c.rect.width <= 0.f && c.rect.height <= 0.f && c.kind == UiCommand::Kind::Quad) continue;
        const Vector4 color = c.color.ToVec4();
        if (c.kind == UiCommand::Kind::Quad) {
            // Must precede every Emit of the command, since Emit adds to the last batch. Shadow,
            // outline and body share that batch, and later triangles are drawn over earlier ones,
            // so the body goes last.
            BeginCommand(c, c.texture);
            const auto effect = [&](Vector2 offset, const Vector4& effectColor) {
                if (effectColor.a <= 0.f) return;  // blends to exactly what is there
                if (!AddUncovered(c, index, offset, effectColor)) AddQuad(c, offset, effectColor);
            };
            if (c.shadow) effect(c.shadowDistance, Effective(c.shadowColor, c.color));
            if (c.outline) {
                const Vector2 d = c.outlineDistance;
                // Four diagonal copies stand in for an outline: a distance of (1, -1) puts them at
                // (1, -1), (1, 1), (-1, -1) and (-1, 1).
                for (Vector2 o : {Vector2(d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)})
                    effect(o, Effective(c.outlineColor, c.color));
            }
            if (!AddUncovered(c, index, Vector2(0.f), color)) AddQuad(c, Vector2(0.f), color);
        } else {
            if (!c.text || c.text->empty()) continue;
            BeginCommand(c, nullptr, true);
            if (c.shadow) AddText(c, c.shadowDistance, Effective(c.shadowColor, c.color));
            if (c.outline) {
                const Vector2 d = c.outlineDistance;
                for (Vector2 o : {Vector2(d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)})
                    AddText(c, o, Effective(c.outlineColor, c.color));
            }
            AddText(c, Vector2(0.f), color);
        }
        if (Hidden(index, first, width, height)) {
            // One command's vertices all lie at the end of the last batch, so cutting both by the
            // same number undoes it. With first at 24 and 30 vertices in the list, the count drops
            // by 6.
            batches_.back().count -= static_cast<uint32_t>(vertices_.size() - first);
            vertices_.resize(first);
        }
    }
    // Batches can end up empty when their commands were hidden or covered. Model batches have a
    // count of zero as well but must stay.
    std::erase_if(batches_, [](const UiBatch& b) { return b.count == 0 && !b.meshes; });
    coverVertices_.clear();
    // The same rects again as plain triangles, for the depth-only draw; those wholly off the
    // screen would only cost time.
    for (const Cover& cover : covers_) {
        const Edges& e = cover.edges;
        if (e.x1 <= 0.f || e.y1 <= 0.f || (width > 0 && e.x0 >= static_cast<float>(width)) ||
            (height > 0 && e.y0 >= static_cast<float>(height)))
            continue;
        const Vector2 uv(0.f);
        const Vector4 color(1.f);
        for (Vector2 p : {Vector2(e.x0, e.y0), Vector2(e.x1, e.y0), Vector2(e.x1, e.y1), Vector2(e.x0, e.y0),
                          Vector2(e.x1, e.y1), Vector2(e.x0, e.y1)})
            coverVertices_.push_back({p, uv, color, kPlain});
    }
}

void UiGeometry::BeginCommand(const UiCommand& c, const Texture2D* texture, bool glyphs) {
    UiBatch want;
    want.texture = texture;
    want.glyphs = glyphs;
    if (c.clip.width > 0.f && c.clip.height > 0.f) {
        want.clip = true;
        // Rounded outwards to whole pixels so no partly covered one is lost: x 10.4 with width
        // 20.2 ends at 30.6, giving clipX 10 and clipW 21.
        want.clipX = static_cast<int>(std::floor(c.clip.x));
        want.clipY = static_cast<int>(std::floor(c.clip.y));
        want.clipW = std::max(0, static_cast<int>(std::ceil(c.clip.x + c.clip.width)) - want.clipX);
        want.clipH = std::max(0, static_cast<int>(std::ceil(c.clip.y + c.clip.height)) - want.clipY);
    }
    if (!batches_.empty() && !batches_.back().meshes) {
        UiBatch& last = batches_.back();
        const bool sameClip =
            last.clip == want.clip && (!want.clip || (last.clipX == want.clipX && last.clipY == want.clipY &&
                                                      last.clipW == want.clipW && last.clipH == want.clipH));
        // Plain quads, glyphs and images keep to batches of their own (merged while the image is
        // the same), so each is drawn by a program that samples only what it needs.
        const bool textureFits = last.texture == texture && last.glyphs == glyphs;
        // Only the last batch is considered. Joining an earlier one would draw this command
        // beneath those in between.
        if (sameClip && textureFits) return;
    }
    want.first = static_cast<uint32_t>(vertices_.size());
    batches_.push_back(want);
}

void UiGeometry::Emit(const UiCommand& c, Vector2 offset, Vector2 p, Vector2 uv, const Vector4& color, float kind) {
    if (c.rotation != 0.f) {
        // The pivot is a fraction of the rect, so (0.5, 0.5) turns about the centre. The offset is
        // added after the rotation, which keeps a shadow falling in the same screen direction
        // however the element is turned.
        const Vector2 pivot(c.rect.x + c.pivot.x * c.rect.width, c.rect.y + c.pivot.y * c.rect.height);
        const float a = c.rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a);
        const Vector2 d = p - pivot;
        p = pivot + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
    vertices_.push_back({p + offset, uv, color, kind});
    UiBatch& b = batches_.back();
    ++b.count;
    // The batch collects what its vertices really sample, and GlUiPass chooses the program from
    // these bits.
    if (kind == kTextured)
        b.needs |= UiBatch::kNeedsImage;
    else if (kind == kGlyph)
        b.needs |= UiBatch::kNeedsGlyphs;
}

void UiGeometry::AddQuad(const UiCommand& c, Vector2 offset, const Vector4& color) {
    const float kind = c.texture ? kTextured : kPlain;
    RectF r = c.rect;
    RectF u = c.uv;
    const float amount = std::clamp(c.fillAmount, 0.f, 1.f);
    const bool filling = c.fill != FillMethod::None && amount < 1.f;
    if (filling && amount <= 0.f) return;

    if (filling && c.fill == FillMethod::Radial360) {
        // A fan from the centre, in the rect's own normalised square so the sweep follows the image.
        const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        const auto at = [&](Vector2 n, Vector2& pos, Vector2& uv) {
            pos = Vector2(r.x + (n.x + 1.f) * 0.5f * r.width, r.y + (n.y + 1.f) * 0.5f * r.height);
            uv = Vector2(u.x + (n.x + 1.f) * 0.5f * u.width, u.y + (n.y + 1.f) * 0.5f * u.height);
        };
        const auto onEdge = [&](float deg) {
            const Vector2 d = RadialDirection(c.fillOrigin, deg);
            // Dividing by the larger component pushes the direction out to the edge of the square
            // from -1 to 1: 45 degrees from the bottom gives (-1, -1), a corner.
            return d / std::max(std::abs(d.x), std::abs(d.y));
        };
        const float end = amount * 360.f;
        // The inner stops are the square's corners, so each triangle's outer side runs straight
        // along one edge. An amount of 0.25 ends at 90 degrees and gives two triangles, 0 to 45
        // and 45 to 90.
        const float stops[] = {0.f, 45.f, 135.f, 225.f, 315.f, 360.f};
        Vector2 centreUv(u.x + u.width * 0.5f, u.y + u.height * 0.5f);
        for (int i = 0; i + 1 < 6 && stops[i] < end; ++i) {
            Vector2 p0, p1, uv0, uv1;
            at(onEdge(stops[i]), p0, uv0);
            at(onEdge(std::min(stops[i + 1], end)), p1, uv1);
            Emit(c, offset, centre, centreUv, color, kind);
            Emit(c, offset, p0, uv0, color, kind);
            Emit(c, offset, p1, uv1, color, kind);
        }
        return;
    }
    if (filling && c.fill == FillMethod::Horizontal) {
        // Rect and image are cut by the same share, so the picture is cropped rather than
        // squeezed. Origin 1 keeps the right-hand part: at width 200 and amount 0.25, w is 50 and
        // x moves by 150.
        const float w = r.width * amount, uw = u.width * amount;
        if (c.fillOrigin == 1) {
            r.x += r.width - w;
            u.x += u.width - uw;
        }
        r.width = w;
        u.width = uw;
    } else if (filling && c.fill == FillMethod::Vertical) {
        const float h = r.height * amount, uh = u.height * amount;
        // Origin 1 keeps the upper part, so the fill grows downwards from the top.
        if (c.fillOrigin == 1) {
            r.y += r.height - h;
            u.y += u.height - uh;
        }
        r.height = h;
        u.height = uh;
    }
    const Vector2 p00(r.x, r.y), p10(r.x + r.width, r.y), p11(r.x + r.width, r.y + r.height), p01(r.x, r.y + r.height);
    const Vector2 t00(u.x, u.y), t10(u.x + u.width, u.y), t11(u.x + u.width, u.y + u.height), t01(u.x, u.y + u.height);
    Emit(c, offset, p00, t00, color, kind);
    Emit(c, offset, p10, t10, color, kind);
    Emit(c, offset, p11, t11, color, kind);
    Emit(c, offset, p00, t00, color, kind);
    Emit(c, offset, p11, t11, color, kind);
    Emit(c, offset, p01, t01, color, kind);
}

// A plain rect (the quad or an effect copy of it) less what later opaque quads, and the quad's own
// opaque body under its copies, cover: false when the quad is not a plain rect. The pieces share
// edges that are the very numbers the rects are drawn with, so a pixel centre on one goes to the
// same side as it would have: the pixels drawn are exactly the rect's that show.
bool UiGeometry::AddUncovered(const UiCommand& c, std::size_t command, Vector2 offset, const Vector4& color) {
    // False tells the caller to draw the whole quad with AddQuad instead.
    if (!PlainRect(c) || !(c.rect.width > 0.f) || !(c.rect.height > 0.f)) return false;
    const RectF& r = c.rect;
    const Edges own{r.x, r.y, r.x + r.width, r.y + r.height};
    pieces_.clear();
    pieces_.push_back({own.x0 + offset.x, own.y0 + offset.y, own.x1 + offset.x, own.y1 + offset.y});
    const auto subtract = [this](const Edges& e) {
        // Going backwards lets pieces be replaced in place. The last piece, moved into the freed
        // slot, has already been checked, and the remainders pushed at the end lie outside e, so
        // neither needs another visit.
        for (std::size_t i = pieces_.size(); i-- > 0;) {
            const Edges p = pieces_[i];
            if (p.x1 <= e.x0 || p.x0 >= e.x1 || p.y1 <= e.y0 || p.y0 >= e.y1) continue;
            pieces_[i] = pieces_.back();
            pieces_.pop_back();
            // Up to four remainders that do not overlap, or translucent colour would blend twice.
            // Taking x 20 to 60, y 30 to 70 out of a 100 x 100 piece leaves full-width strips at y
            // 0 to 30 and 70 to 100, then x 0 to 20 and 60 to 100 between them.
            if (p.y0 < e.y0) pieces_.push_back({p.x0, p.y0, p.x1, e.y0});  // below
            if (p.y1 > e.y1) pieces_.push_back({p.x0, e.y1, p.x1, p.y1});  // above
            const float my0 = std::max(p.y0, e.y0), my1 = std::min(p.y1, e.y1);
            if (p.x0 < e.x0) pieces_.push_back({p.x0, my0, e.x0, my1});  // left
            if (p.x1 > e.x1) pieces_.push_back({e.x1, my0, p.x1, my1});  // right
        }
    };
    const bool copy = offset != Vector2(0.f);
    // The body is drawn after its copies and under the same clip, so it may be taken out of them
    // even when the quad is clipped and is no cover for other commands.
    if (copy && OpaquePlainQuad(c)) subtract(own);
    for (const Cover& cover : covers_)
        if (cover.command > command) subtract(cover.edges);
    const Vector2 uv(0.f);
    for (const Edges& p : pieces_) {
        // The pieces already include the offset, so Emit gets none; adding it again would shift a
        // shadow twice.
        Emit(c, Vector2(0.f), {p.x0, p.y0}, uv, color, kPlain);
        Emit(c, Vector2(0.f), {p.x1, p.y0}, uv, color, kPlain);
        Emit(c, Vector2(0.f), {p.x1, p.y1}, uv, color, kPlain);
        Emit(c, Vector2(0.f), {p.x0, p.y0}, uv, color, kPlain);
        Emit(c, Vector2(0.f), {p.x1, p.y1}, uv, color, kPlain);
        Emit(c, Vector2(0.f), {p.x0, p.y1}, uv, color, kPlain);
    }
    // Also true when no piece is left: the quad is fully covered, and false would make the caller
    // draw it whole.
    return true;
}

void UiGeometry::AddText(const UiCommand& c, Vector2 offset, const Vector4& color) {
    FontCache& fonts = FontCache::Shared();
    const std::string_view text = *c.text;
    const float size = c.fontSize;
    if (size <= 0.f) return;
    const FontMetrics m = fonts.Metrics(c.bold);
    const int tier = FontCache::TierFor(size);
    // Glyph bitmaps come at the tier's size and are scaled to the text: size 30 from a tier of 40
    // gives 0.75.
    const float scale = size / static_cast<float>(FontCache::TierSize(tier));

    int lines = 1;
    for (char ch : text)
        if (ch == '\n') ++lines;
    const float ascent = m.ascender * size, descent = -m.descender * size;
    const float lineHeight = m.lineHeight * size * c.lineSpacing;
    // The same height as MeasureTextBlock reports; change both together or measured and drawn text
    // will disagree.
    const float blockHeight = (lines - 1) * lineHeight + ascent + descent;

    const int a = static_cast<int>(c.alignment);
    // Alignment counts along rows of three: 5 gives column 2 and row 1, right and middle.
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const RectF& r = c.rect;
    // The top of the first line. For a block of 40 in a rect of height 100, middle puts it 70
    // above r.y, leaving 30 on either side.
    float top = r.y + r.height;
    if (row == 1)
        top = r.y + (r.height + blockHeight) * 0.5f;
    else if (row == 2)
        top = r.y + blockHeight;

    std::size_t i = 0;
    for (int line = 0; line < lines; ++line) {
        const std::size_t lineStart = i;
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view lineText = text.substr(lineStart, lineEnd - lineStart);
        // Steps over the line break. After the last line this points past the end, but the line
        // count stops the loop before it is used.
        i = lineEnd + 1;

        float width = 0.f;
        // The whole line is measured before anything is placed, because centring and right
        // alignment need its width. NextCodepoint moves k forward, so the loop has no step of its
        // own.
        for (std::size_t k = 0; k < lineText.size();)
            width += fonts.Advance(FontCache::NextCodepoint(lineText, k), c.bold) * size;
        float pen = r.x;
        if (column == 1)
            pen = r.x + (r.width - width) * 0.5f;
        else if (column == 2)
            pen = r.x + r.width - width;
        // Whole pixels keep glyphs drawn at their own size sharp.
        const float baseline = std::round(top - ascent - line * lineHeight);

        for (std::size_t k = 0; k < lineText.size();) {
            const uint32_t cp = FontCache::NextCodepoint(lineText, k);
            const GlyphBitmap* g = fonts.Glyph(cp, tier, c.bold);
            // A character without a bitmap draws nothing but still moves the pen below.
            if (g && g->w > 0 && g->h > 0) {
                const float x0 = std::round(pen + g->left * scale);
                const float y1 = baseline + g->top * scale;
                const float x1 = x0 + g->w * scale, y0 = y1 - g->h * scale;
                // Atlas rows run top-down, so the glyph's top edge samples row g->y.
                const Vector2 t0(static_cast<float>(g->x), static_cast<float>(g->y + g->h));
                const Vector2 t1(static_cast<float>(g->x + g->w), static_cast<float>(g->y));
                Emit(c, offset, {x0, y0}, {t0.x, t0.y}, color, kGlyph);
                Emit(c, offset, {x1, y0}, {t1.x, t0.y}, color, kGlyph);
                Emit(c, offset, {x1, y1}, {t1.x, t1.y}, color, kGlyph);
                Emit(c, offset, {x0, y0}, {t0.x, t0.y}, color, kGlyph);
                Emit(c, offset, {x1, y1}, {t1.x, t1.y}, color, kGlyph);
                Emit(c, offset, {x0, y1}, {t0.x, t1.y}, color, kGlyph);
            }
            // The pen keeps its fraction and only the drawn position is rounded, so rounding
            // errors do not add up along a line.
            pen += fonts.Advance(cp, c.bold) * size;
        }
    }
}
