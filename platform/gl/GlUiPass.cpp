#include "platform/gl/GlUiPass.h"

#include <cstddef>

#include "platform/gl/FontCache.h"
#include "platform/gl/GlMeshPass.h"
#include "platform/gl/GlPassState.h"

using namespace glshaders;

bool GlUiPass::Init(bool gles, std::string& error) {
    gles_ = gles;
    program_ = Build(kUiVertex, kUiFragment, gles, error);
    if (!program_) return false;
    u_.Find(program_);
    glUseProgram(program_);
    glUniform1i(u_.texture, 0);
    glUniform1i(u_.atlas, 1);

    glGenVertexArrays(1, &vao_);
    buffer_.Create();
    glBindVertexArray(vao_);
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
    atlasSize_ = 0;
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

void GlUiPass::UploadAtlas() {
    FontCache& fonts = FontCache::Shared();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlas_);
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
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, size, end - begin, GL_RED, GL_UNSIGNED_BYTE,
                        fonts.AtlasPixels().data() + static_cast<std::size_t>(begin) * size);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE0);
}

void GlUiPass::BeginTriangles(int width, int height) {
    glViewport(0, 0, width, height);
    // The interface program over the whole screen, in list order, each element drawn over what is
    // there: no depth test, no culling; masks clip with the scissor per batch.
    GlPassState{.depthTest = false, .depthWrite = false, .blend = true, .cullBackFaces = false}.Apply();
    SetBlendFunc(BlendMode::Transparent);
    glUseProgram(program_);
    glUniform2f(u_.screenScale, 2.f / static_cast<float>(width), 2.f / static_cast<float>(height));
    glUniform2f(u_.atlasScale, 1.f / static_cast<float>(atlasSize_), 1.f / static_cast<float>(atlasSize_));
    glBindVertexArray(vao_);
}

void GlUiPass::Prepare(const RenderFrame& frame, int width, int height) {
    prepared_ = false;
    if (frame.ui.empty()) return;
    geometry_.Build(frame.ui, width, height);
    if (geometry_.Batches().empty()) return;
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
    glUseProgram(program_);
    glUniform2f(u_.screenScale, 2.f / static_cast<float>(width), 2.f / static_cast<float>(height));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(geometry_.Vertices().size()),
                 static_cast<GLsizei>(geometry_.CoverVertices().size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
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
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, cache_.TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.uiDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}
