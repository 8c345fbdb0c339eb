#include "platform/gl/GlSpritePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace glshaders;

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// The part of a batch's range the frame holds, or none when the camera does not see its layer.
// The build and the draw loops both walk the batches through this, so their vertex counts agree.
struct Span {
    uint32_t first = 0, end = 0;
    uint32_t Size() const { return end > first ? end - first : 0; }
};

Span Visible(const CameraView& cam, int layer, uint32_t first, uint32_t count, std::size_t available) {
    if (!(cam.cullingMask & (1u << (static_cast<uint32_t>(layer) & 31u)))) return {};
    return {first, std::min<uint32_t>(first + count, static_cast<uint32_t>(available))};
}

// A trail draws whole left/right pairs.
Span Visible(const CameraView& cam, const TrailBatch& b, const RenderFrame& f) {
    return Visible(cam, b.layer, b.first, b.count & ~1u, f.trailPoints.size());
}

Span Visible(const CameraView& cam, const ParticleBatch& b, const RenderFrame& f) {
    return Visible(cam, b.layer, b.first, b.count, f.particles.size());
}

}  // namespace

bool GlSpritePass::Init(bool gles, std::string& error) {
    program_ = Build(kSpriteVertex, kSpriteFragment, gles, error);
    if (!program_) return false;
    u_.Find(program_);
    glUseProgram(program_);
    glUniform1i(u_.texture, 0);

    glGenVertexArrays(1, &vao_);
    buffer_.Create();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Name());
    const auto attrib = [](GLuint slot, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, n, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offset));
    };
    attrib(kSlotPosition, 3, offsetof(SpriteVertex, position));
    attrib(kSlotUv, 2, offsetof(SpriteVertex, uv));
    attrib(kSlotColor, 4, offsetof(SpriteVertex, color));
    glBindVertexArray(0);
    return true;
}

void GlSpritePass::Destroy() {
    buffer_.Destroy();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

void GlSpritePass::DrawTrails(const RenderFrame& f, const CameraView& cam) {
    // A pair a row: uv.x is the side (0 left, 1 right), uv.y counts the rows from the oldest.
    vertices_.clear();
    for (const TrailBatch& b : f.trailBatches) {
        const Span s = Visible(cam, b, f);
        for (uint32_t i = s.first; i < s.end; ++i) {
            const TrailPoint& p = f.trailPoints[i];
            vertices_.push_back({p.position,
                                 Vector2(static_cast<float>((i - s.first) & 1u), static_cast<float>((i - s.first) / 2)),
                                 p.color.ToVec4()});
        }
    }
    if (vertices_.empty()) return;
    // The sprite program; marks lying on the road: tested against its depth but writing none,
    // blended, seen from either side, pulled towards the camera so they do not flicker through it.
    Begin(cam, {.depthTest = true, .depthWrite = false, .blend = true, .cullBackFaces = false, .pullForward = true});
    for (const TrailBatch& b : f.trailBatches) {
        const auto n = static_cast<GLsizei>(Visible(cam, b, f).Size());
        if (n >= 4)  // two pairs make the first section
            DrawBatch(b.material, f.environment, GL_TRIANGLE_STRIP, n, false);
        else
            next_ += n;
    }
    glBindVertexArray(0);
}

void GlSpritePass::DrawParticles(const RenderFrame& f, const CameraView& cam) {
    // Billboards face the camera: its right and up axes in world space are the view's rows.
    const Vector3 right(cam.view[0][0], cam.view[1][0], cam.view[2][0]);
    const Vector3 up(cam.view[0][1], cam.view[1][1], cam.view[2][1]);
    static const Vector2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    vertices_.clear();
    for (const ParticleBatch& b : f.particleBatches) {
        const Span s = Visible(cam, b, f);
        for (uint32_t i = s.first; i < s.end; ++i) {
            const ParticleVertex& p = f.particles[i];
            const float a = p.rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a), h = p.size * 0.5f;
            const Vector4 col = p.color.ToVec4();
            for (const Vector2& c : corners) {
                const Vector2 r(c.x * cs - c.y * sn, c.x * sn + c.y * cs);
                vertices_.push_back({p.position + (right * r.x + up * r.y) * h, (c + 1.f) * 0.5f, col});
            }
        }
    }
    if (vertices_.empty()) return;
    // The sprite program; tested against the depth but writing none, blended, seen from either side.
    Begin(cam, {.depthTest = true, .depthWrite = false, .blend = true, .cullBackFaces = false});
    for (const ParticleBatch& b : f.particleBatches) {
        const auto n = static_cast<GLsizei>(Visible(cam, b, f).Size() * 6);
        // Without a texture a particle is a soft round dot.
        if (n > 0) DrawBatch(b.material, f.environment, GL_TRIANGLES, n, !b.material || !b.material->mainTexture);
    }
    glBindVertexArray(0);
}

void GlSpritePass::Begin(const CameraView& cam, const GlPassState& state) {
    buffer_.Fill(vertices_);
    state.Apply();
    glUseProgram(program_);
    glUniformMatrix4fv(u_.view, 1, GL_FALSE, &cam.view[0][0]);
    glUniformMatrix4fv(u_.projection, 1, GL_FALSE, &cam.projection[0][0]);
    glBindVertexArray(vao_);
    next_ = 0;
}

void GlSpritePass::DrawBatch(const Material* m, const EnvironmentData& env, GLenum mode, GLsizei vertices,
                             bool softDot) {
    const Color c = m ? m->color : Color::White();
    glUniform4f(u_.color, c.r, c.g, c.b, c.a);
    const bool additive = m && m->blend == BlendMode::Additive;
    const bool textured = m && m->mainTexture;
    const Vector2 s = m ? m->mainTextureScale : Vector2(1.f), o = m ? m->mainTextureOffset : Vector2(0.f);
    glUniform4f(u_.uvTransform, s.x, s.y, o.x, o.y);
    glUniform1i(u_.softDot, softDot ? 1 : 0);
    SetFog(u_, env, !m || m->receiveFog, additive);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cache_.TextureFor(textured ? m->mainTexture.get() : nullptr));
    SetBlendFunc(additive ? BlendMode::Additive : BlendMode::Transparent);
    glDrawArrays(mode, next_, vertices);
    ++stats_.drawCalls;
    next_ += vertices;
}
