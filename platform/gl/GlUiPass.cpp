/*
 * Draws the interface from the batches UiGeometry builds, with four variants of one shader program
 * indexed by what a batch samples. Prepare builds the triangles, uploads the atlas and fills the
 * vertex buffer; HideWorldUnderCovers then draws only the cover quads into depth, and Draw walks
 * the batches in order and clears the prepared flag. Both drawing steps do nothing unless Prepare
 * left something to draw, so Prepare comes first in a frame and HideWorldUnderCovers before Draw.
 */
#include "platform/gl/GlUiPass.h"

#include <cstddef>

#include "platform/gl/FontCache.h"
#include "platform/gl/GlMeshPass.h"
#include "platform/gl/GlPassState.h"

using namespace glshaders;

bool GlUiPass::Init(bool gles, std::string& error) {
    gles_ = gles;
    // The program that does everything now; failing here means the context cannot draw the
    // interface at all. The leaner ones are linked when first needed.
    Program& full = programs_[3];
    full.id = Build(kUiVertex, kUiFragment, gles, error, "#define UI_GLYPHS 1\n#define UI_IMAGES 1\n");
    if (!full.id) return false;
    full.u.Find(full.id);
    // glUniform1i writes to the program in use, so it has to be current before its samplers are
    // tied to units 0 and 1.
    glUseProgram(full.id);
    glUniform1i(full.u.texture, 0);
    glUniform1i(full.u.atlas, 1);

    glGenVertexArrays(1, &vao_);
    buffer_.Create();
    glBindVertexArray(vao_);
    // The vertex array records the buffer bound when each attribute pointer is set. Fill
    // reallocates storage under the same name, so this setup stays valid as the buffer grows.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Name());
    const auto attrib = [](GLuint slot, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, n, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offset));
    };
    attrib(kSlotPosition, 2, offsetof(UiVertex, position));
    attrib(kSlotUv, 2, offsetof(UiVertex, uv));
    attrib(kSlotColor, 4, offsetof(UiVertex, color));
    attrib(kSlotUiKind, 1, offsetof(UiVertex, kind));
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    return true;
}

void GlUiPass::Destroy() {
    buffer_.Destroy();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    if (atlas_) glDeleteTextures(1, &atlas_);
    atlas_ = 0;
    // Zero makes the next UploadAtlas allocate storage again for a newly generated texture.
    atlasSize_ = 0;
    for (Program& p : programs_) {
        if (p.id) glDeleteProgram(p.id);
        p = {};
    }
}

void GlUiPass::UploadAtlas() {
    FontCache& fonts = FontCache::Shared();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are one byte per texel with no padding; the default alignment of 4 would misread
    // rows whose length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int size = fonts.AtlasSize();
    int begin = 0, end = 0;
    const bool dirty = fonts.TakeDirtyRows(begin, end);
    if (size != atlasSize_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, fonts.AtlasPixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        atlasSize_ = size;
    } else if (dirty) {
        // Only the changed rows go up: begin 10 and end 14 send four full rows, read from byte 10
        // * size.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, size, end - begin, GL_RED, GL_UNSIGNED_BYTE,
                        fonts.AtlasPixels().data() + static_cast<std::size_t>(begin) * size);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE0);
}

GlUiPass::Program& GlUiPass::Use(uint8_t needs) {
    Program* p = &programs_[needs & 3u];
    if (!p->id && !p->failed) {
        std::string error;
        const std::string defines = std::string((needs & UiBatch::kNeedsGlyphs) ? "#define UI_GLYPHS 1\n" : "") +
                                    ((needs & UiBatch::kNeedsImage) ? "#define UI_IMAGES 1\n" : "");
        p->id = Build(kUiVertex, kUiFragment, gles_, error, defines);
        if (p->id) {
            p->u.Find(p->id);
            glUseProgram(p->id);
            if (p->u.texture >= 0) glUniform1i(p->u.texture, 0);
            if (p->u.atlas >= 0) glUniform1i(p->u.atlas, 1);
        } else {
            // Remembered so that a variant that does not link is not built again for every batch
            // that asks for it.
            p->failed = true;
        }
    }
    if (!p->id) p = &programs_[3];
    glUseProgram(p->id);
    if (!p->placed) {
        p->placed = true;
        // Clip space spans two units, so an 800-pixel width gives 2 / 800 = 0.0025 per pixel.
        glUniform2f(p->u.screenScale, 2.f / static_cast<float>(screenWidth_), 2.f / static_cast<float>(screenHeight_));
        // Glyph vertices carry atlas positions in texels; this brings them to 0..1, and must be
        // set again whenever the atlas changes size.
        if (p->u.atlasScale >= 0)
            glUniform2f(p->u.atlasScale, 1.f / static_cast<float>(atlasSize_), 1.f / static_cast<float>(atlasSize_));
    }
    return *p;
}

void GlUiPass::BeginTriangles(int width, int height) {
    glViewport(0, 0, width, height);
    // The interface program over the whole screen, in list order, each element drawn over what is
    // there: no depth test, no culling; masks clip with the scissor per batch.
    GlPassState{.depthTest = false, .depthWrite = false, .blend = true, .cullBackFaces = false}.Apply();
    SetBlendFunc(BlendMode::Transparent);
    // Each program takes the frame's sizes when first used after this.
    screenWidth_ = width;
    screenHeight_ = height;
    for (Program& p : programs_) p.placed = false;
    glBindVertexArray(vao_);
}

void GlUiPass::Prepare(const RenderFrame& frame, int width, int height) {
    // Cleared before the early returns, so an empty frame leaves nothing of the previous one to
    // draw.
    prepared_ = false;
    if (frame.ui.empty()) return;
    geometry_.Build(frame.ui, width, height);
    if (geometry_.Batches().empty()) return;
    // Has to follow Build, which requests the glyphs and may change the atlas.
    UploadAtlas();
    const auto& v = geometry_.Vertices();
    const auto& covers = geometry_.CoverVertices();
    if (!v.empty() || !covers.empty())
        buffer_.Fill(v.data(), static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), covers.data(),
                     static_cast<GLsizeiptr>(covers.size() * sizeof(UiVertex)));
    prepared_ = true;
}

void GlUiPass::HideWorldUnderCovers(int width, int height) {
    if (!prepared_ || geometry_.CoverVertices().empty()) return;
    // Depth only, at the near end whatever the triangles' own depth: the world's fragments there
    // fail the depth test before they are shaded, and the quads' colour replaces them all later.
    glViewport(0, 0, width, height);
    GlPassState{.depthTest = true, .depthWrite = true, .blend = false, .cullBackFaces = false}.Apply();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (gles_)
        glDepthRangef(0.f, 0.f);
    else
        glDepthRange(0.0, 0.0);
    screenWidth_ = width;
    screenHeight_ = height;
    for (Program& p : programs_) p.placed = false;
    Use(0);
    glBindVertexArray(vao_);
    // Covers sit behind the ordinary vertices in the same buffer: after 600 of those, this draw
    // starts at vertex 600.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(geometry_.Vertices().size()),
                 static_cast<GLsizei>(geometry_.CoverVertices().size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    // Depth range and colour mask are context-wide state, so both go back to normal for whatever
    // is drawn next.
    if (gles_)
        glDepthRangef(0.f, 1.f);
    else
        glDepthRange(0.0, 1.0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlUiPass::Draw(const RenderFrame& frame, int width, int height) {
    if (!prepared_) return;
    prepared_ = false;

    BeginTriangles(width, height);
    for (const UiBatch& b : geometry_.Batches()) {
        if (b.meshes) {
            // Models must not be cut by the previous batch's scissor. DrawInterface sets up its
            // own drawing, so BeginTriangles afterwards restores the viewport, blending and vertex
            // array, and has each program take its sizes again.
            glDisable(GL_SCISSOR_TEST);
            glBindVertexArray(0);
            meshes_.DrawInterface(frame, b.meshFirst, b.meshCount, width, height);
            BeginTriangles(width, height);
            continue;
        }
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.clipX, b.clipY, b.clipW, b.clipH);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        Use(b.needs);
        if (b.needs & UiBatch::kNeedsImage) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, cache_.TextureFor(b.texture));
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.uiDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}
