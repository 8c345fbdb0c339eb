#include "platform/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "platform/gl/FontCache.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/UiGeometry.h"

using namespace glshaders;

namespace {

constexpr int kMaxPointLights = 4;
constexpr float kDegToRad = 0.017453292519943295f;

struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    Vector4 color;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    GLsizei indexCount = 0;
    GLsizei vertexCount = 0;
    double lastUsed = 0;
};

struct GpuTexture {
    GLuint texture = 0;
    uint64_t version = 0;
    double lastUsed = 0;
};

// What makes two mesh draws one instanced draw.
struct DrawKey {
    const Material* material;
    const Mesh* mesh;
    uint32_t index;
    uint8_t layer;
    bool mirrored;
    float distance;  // transparent pass only
};

bool SameBatch(const DrawKey& a, const DrawKey& b) {
    return a.material == b.material && a.mesh == b.mesh && a.mirrored == b.mirrored && a.layer == b.layer;
}

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Vector3 Rgb(const Color& c, float k = 1.f) { return Vector3(c.r, c.g, c.b) * k; }

// Grows a streaming buffer when needed and replaces its contents.
void Upload(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
        glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);  // orphan: no wait on the last frame
    }
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

}  // namespace

struct GlRenderer::Impl {
    bool ready = false;
    bool gles = false;
    std::string error;
    double cacheLifetime = 5.0;
    double lastEviction = 0;
    double now = 0;
    Stats stats;

    GLuint meshProgram = 0, spriteProgram = 0, uiProgram = 0;
    glshaders::Uniforms meshU, spriteU, uiU;
    GLuint whiteTexture = 0;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    GLuint spriteVao = 0, spriteBuffer = 0;
    GLsizeiptr spriteCapacity = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLsizeiptr uiCapacity = 0;
    GLuint atlasTexture = 0;
    // The previous frame's end; see Render.
    GLsync frameFence = nullptr;
    int atlasTextureSize = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;

    // Reused every frame so a steady frame allocates nothing.
    std::vector<uint32_t> cameraOrder;
    std::vector<DrawKey> keys;
    std::vector<Matrix4x4> instances;
    std::vector<SpriteVertex> sprites;
    UiGeometry ui;

    // Lights chosen for the frame.
    const LightData* directional = nullptr;
    const LightData* points[kMaxPointLights] = {};
    int pointCount = 0;
    uint32_t boundLightLayer = 0xFFFFFFFFu;

    int width = 0, height = 0;

    bool Init();
    void Destroy();
    void Render(const RenderFrame& f);
    void Evict();
    GpuMesh* MeshFor(const Mesh& m);
    GLuint TextureFor(const Texture2D* t);
    void ChooseLights(const RenderFrame& f);
    void BindCamera(const CameraView& cam, const EnvironmentData& env);
    void BindLightsForLayer(int layer);
    void BindMaterial(const Material& m, const EnvironmentData& env);
    void CollectDraws(const std::vector<DrawItem>& items, const CameraView& cam, bool transparentPass,
                      bool fromOpaqueList);
    void DrawKeys(const std::vector<DrawItem>& opaque, const std::vector<DrawItem>& transparent,
                  const EnvironmentData& env, bool transparentPass);
    void DrawSprites(const RenderFrame& f, const CameraView& cam, bool trails);
    void DrawUi(const RenderFrame& f);
    void UploadAtlas();
};

bool GlRenderer::Impl::Init() {
    gles = !epoxy_is_desktop_gl();
    meshProgram = glshaders::Build(glshaders::kMeshVertex, glshaders::kMeshFragment, gles, error);
    if (meshProgram)
        spriteProgram = glshaders::Build(glshaders::kSpriteVertex, glshaders::kSpriteFragment, gles, error);
    if (spriteProgram) uiProgram = glshaders::Build(glshaders::kUiVertex, glshaders::kUiFragment, gles, error);
    if (!uiProgram) {
        Debug::LogError("the renderer's shaders failed: " + error);
        return false;
    }
    meshU.Find(meshProgram);
    spriteU.Find(spriteProgram);
    uiU.Find(uiProgram);
    glUseProgram(meshProgram);
    glUniform1i(meshU.texture, 0);
    glUseProgram(spriteProgram);
    glUniform1i(spriteU.texture, 0);
    glUseProgram(uiProgram);
    glUniform1i(uiU.texture, 0);
    glUniform1i(uiU.atlas, 1);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteBuffer);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
    glEnableVertexAttribArray(kSlotPosition);
    glVertexAttribPointer(kSlotPosition, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(kSlotUv);
    glVertexAttribPointer(kSlotUv, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(kSlotColor);
    glVertexAttribPointer(kSlotColor, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glEnableVertexAttribArray(kSlotPosition);
    glVertexAttribPointer(kSlotPosition, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(kSlotUv);
    glVertexAttribPointer(kSlotUv, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(kSlotColor);
    glVertexAttribPointer(kSlotColor, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(kSlotUiKind);
    glVertexAttribPointer(kSlotUiKind, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, kind)));
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture);
    lastEviction = NowSeconds();
    ready = true;
    return true;
}

void GlRenderer::Impl::Destroy() {
    if (frameFence) {
        glDeleteSync(frameFence);
        frameFence = nullptr;
    }
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.texture);
    textures.clear();
    const GLuint buffers[] = {instanceBuffer, spriteBuffer, uiBuffer};
    glDeleteBuffers(3, buffers);
    const GLuint vaos[] = {spriteVao, uiVao};
    glDeleteVertexArrays(2, vaos);
    const GLuint texs[] = {whiteTexture, atlasTexture};
    glDeleteTextures(2, texs);
    if (meshProgram) glDeleteProgram(meshProgram);
    if (spriteProgram) glDeleteProgram(spriteProgram);
    if (uiProgram) glDeleteProgram(uiProgram);
    ready = false;
}

GpuMesh* GlRenderer::Impl::MeshFor(const Mesh& m) {
    if (m.vertices.empty()) return nullptr;
    auto [it, created] = meshes.try_emplace(m.Id());
    GpuMesh& g = it->second;
    g.lastUsed = now;
    if (created) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const auto attrib = [](GLuint loc, GLint n, std::size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
        };
        attrib(kSlotPosition, 3, offsetof(Vertex, position));
        attrib(kSlotNormal, 3, offsetof(Vertex, normal));
        attrib(kSlotUv, 2, offsetof(Vertex, uv));
        attrib(kSlotColor, 4, offsetof(Vertex, color));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (GLuint c = 0; c < kModelColumns; ++c) {
            glEnableVertexAttribArray(kSlotModel + c);
            glVertexAttribDivisor(kSlotModel + c, 1);
        }
        glBindVertexArray(0);
    }
    if (g.version != m.Version()) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.empty() ? nullptr : m.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.version = m.Version();
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        g.vertexCount = static_cast<GLsizei>(m.vertices.size());
    }
    return &g;
}

GLuint GlRenderer::Impl::TextureFor(const Texture2D* t) {
    if (!t) return whiteTexture;
    auto [it, created] = textures.try_emplace(t->Id());
    GpuTexture& g = it->second;
    g.lastUsed = now;
    if (created) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    if (g.version != t->Version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->Pixels().data());
        const bool linear = t->filterMode == FilterMode::Bilinear;
        if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                   : (linear ? GL_LINEAR : GL_NEAREST));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t->Version();
    }
    return g.texture;
}

void GlRenderer::Impl::Evict() {
    if (now - lastEviction < std::min(1.0, cacheLifetime)) return;
    lastEviction = now;
    std::erase_if(meshes, [&](const auto& e) {
        const GpuMesh& m = e.second;
        if (now - m.lastUsed <= cacheLifetime) return false;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        return true;
    });
    std::erase_if(textures, [&](const auto& e) {
        if (now - e.second.lastUsed <= cacheLifetime) return false;
        glDeleteTextures(1, &e.second.texture);
        return true;
    });
}

void GlRenderer::Impl::ChooseLights(const RenderFrame& f) {
    directional = nullptr;
    pointCount = 0;
    for (const LightData& l : f.lights) {
        if (l.kind == LightKind::Directional) {
            if (!directional) directional = &l;
        } else if (pointCount < kMaxPointLights) {
            points[pointCount++] = &l;
        }
    }
}

void GlRenderer::Impl::BindCamera(const CameraView& cam, const EnvironmentData& env) {
    glUseProgram(meshProgram);
    glUniformMatrix4fv(meshU.view, 1, GL_FALSE, &cam.view[0][0]);
    glUniformMatrix4fv(meshU.projection, 1, GL_FALSE, &cam.projection[0][0]);
    const float k = env.ambientIntensity;
    const Vector3 sky = Rgb(env.ambientSky, k), eq = Rgb(env.ambientEquator, k), gr = Rgb(env.ambientGround, k);
    glUniform3f(meshU.ambientSky, sky.x, sky.y, sky.z);
    glUniform3f(meshU.ambientEquator, eq.x, eq.y, eq.z);
    glUniform3f(meshU.ambientGround, gr.x, gr.y, gr.z);
    boundLightLayer = 0xFFFFFFFFu;
}

void GlRenderer::Impl::BindLightsForLayer(int layer) {
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    if (boundLightLayer == static_cast<uint32_t>(layer)) return;
    boundLightLayer = static_cast<uint32_t>(layer);
    Vector3 dir(0.f, 1.f, 0.f), col(0.f);
    if (directional && (directional->cullingMask & bit)) {
        const float len = glm::length(directional->direction);
        dir = len > 0.f ? -directional->direction / len : Vector3(0.f, 1.f, 0.f);
        col = Rgb(directional->color, directional->intensity);
    }
    glUniform3f(meshU.lightDirection, dir.x, dir.y, dir.z);
    glUniform3f(meshU.lightColor, col.x, col.y, col.z);
    float pos[kMaxPointLights * 4] = {};
    float cols[kMaxPointLights * 3] = {};
    int n = 0;
    for (int i = 0; i < pointCount; ++i) {
        const LightData& l = *points[i];
        if (!(l.cullingMask & bit)) continue;
        pos[n * 4 + 0] = l.position.x;
        pos[n * 4 + 1] = l.position.y;
        pos[n * 4 + 2] = l.position.z;
        pos[n * 4 + 3] = l.range;
        const Vector3 c = Rgb(l.color, l.intensity);
        cols[n * 3 + 0] = c.x;
        cols[n * 3 + 1] = c.y;
        cols[n * 3 + 2] = c.z;
        ++n;
    }
    glUniform1i(meshU.pointCount, n);
    glUniform4fv(meshU.pointPosition, kMaxPointLights, pos);
    glUniform3fv(meshU.pointColor, kMaxPointLights, cols);
}

void GlRenderer::Impl::BindMaterial(const Material& m, const EnvironmentData& env) {
    glUniform4f(meshU.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(meshU.emission, m.emission.r, m.emission.g, m.emission.b);
    glUniform4f(meshU.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glUniform1i(meshU.lit, m.shading == Shading::Lit ? 1 : 0);
    glUniform1i(meshU.vertexColor, m.useVertexColor ? 1 : 0);
    glUniform1i(meshU.doubleSided, m.doubleSided ? 1 : 0);
    glshaders::SetFog(meshU, env, m.receiveFog, m.blend == BlendMode::Additive);
    glActiveTexture(GL_TEXTURE0);
    const GLuint tex = TextureFor(m.mainTexture.get());
    glBindTexture(GL_TEXTURE_2D, tex);
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (m.blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::Impl::CollectDraws(const std::vector<DrawItem>& items, const CameraView& cam, bool transparentPass,
                                    bool fromOpaqueList) {
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        if (!d.mesh || !d.material || d.mesh->vertices.empty()) continue;
        const uint32_t layer = static_cast<uint32_t>(d.layer) & 31u;
        if (!(cam.cullingMask & (1u << layer))) continue;
        // A blended material in the opaque list still has to be drawn as what it is.
        const bool blended = d.material->blend != BlendMode::Opaque;
        if (fromOpaqueList && blended != transparentPass) continue;
        DrawKey k{d.material,
                  d.mesh,
                  i | (fromOpaqueList ? 0x80000000u : 0u),
                  static_cast<uint8_t>(layer),
                  glm::determinant(glm::mat3(d.model)) < 0.f,
                  0.f};
        if (transparentPass) {
            const Vector3 centre = Vector3(d.model * Vector4(d.mesh->GetBounds().Center(), 1.f));
            k.distance = glm::length(centre - cam.position);
        }
        keys.push_back(k);
    }
}

void GlRenderer::Impl::DrawKeys(const std::vector<DrawItem>& opaque, const std::vector<DrawItem>& transparent,
                                const EnvironmentData& env, bool transparentPass) {
    if (keys.empty()) return;
    if (transparentPass) {
        std::sort(keys.begin(), keys.end(), [](const DrawKey& a, const DrawKey& b) {
            if (a.distance != b.distance) return a.distance > b.distance;  // far first
            return a.index < b.index;
        });
    } else {
        std::sort(keys.begin(), keys.end(), [](const DrawKey& a, const DrawKey& b) {
            if (a.material != b.material) return std::less<>()(a.material, b.material);
            if (a.mesh != b.mesh) return std::less<>()(a.mesh, b.mesh);
            if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
            if (a.layer != b.layer) return a.layer < b.layer;
            return a.index < b.index;
        });
    }
    const auto item = [&](const DrawKey& k) -> const DrawItem& {
        return (k.index & 0x80000000u) ? opaque[k.index & 0x7FFFFFFFu] : transparent[k.index];
    };
    instances.clear();
    for (const DrawKey& k : keys) instances.push_back(item(k).model);
    Upload(GL_ARRAY_BUFFER, instanceBuffer, instanceCapacity, instances.data(),
           static_cast<GLsizeiptr>(instances.size() * sizeof(Matrix4x4)));

    const Material* boundMaterial = nullptr;
    for (std::size_t start = 0; start < keys.size();) {
        std::size_t end = start + 1;
        while (end < keys.size() && SameBatch(keys[start], keys[end])) ++end;
        const DrawKey& k = keys[start];
        GpuMesh* gm = MeshFor(*k.mesh);
        if (gm) {
            if (k.material != boundMaterial) {
                BindMaterial(*k.material, env);
                boundMaterial = k.material;
            }
            BindLightsForLayer(k.layer);
            glFrontFace(k.mirrored ? GL_CCW : GL_CW);
            glBindVertexArray(gm->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            for (GLuint c = 0; c < kModelColumns; ++c)
                glVertexAttribPointer(kSlotModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                      reinterpret_cast<void*>(start * sizeof(Matrix4x4) + c * sizeof(Vector4)));
            const auto count = static_cast<GLsizei>(end - start);
            if (gm->indexCount > 0)
                glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr, count);
            else
                glDrawArraysInstanced(GL_TRIANGLES, 0, gm->vertexCount, count);
            ++stats.drawCalls;
            ++stats.meshDrawCalls;
            stats.meshItems += count;
        }
        start = end;
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void GlRenderer::Impl::DrawSprites(const RenderFrame& f, const CameraView& cam, bool trails) {
    sprites.clear();
    if (trails) {
        for (const TrailBatch& b : f.trailBatches) {
            if (!(cam.cullingMask & (1u << (static_cast<uint32_t>(b.layer) & 31u)))) continue;
            const uint32_t end =
                std::min<uint32_t>(b.first + (b.count & ~1u), static_cast<uint32_t>(f.trailPoints.size()));
            for (uint32_t i = b.first; i < end; ++i) {
                const TrailPoint& p = f.trailPoints[i];
                sprites.push_back(
                    {p.position, Vector2(static_cast<float>((i - b.first) & 1u), static_cast<float>((i - b.first) / 2)),
                     p.color.ToVec4()});
            }
        }
    } else {
        // Billboards face the camera: its right and up axes in world space are the view's rows.
        const Vector3 right(cam.view[0][0], cam.view[1][0], cam.view[2][0]);
        const Vector3 up(cam.view[0][1], cam.view[1][1], cam.view[2][1]);
        static const Vector2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const ParticleBatch& b : f.particleBatches) {
            if (!(cam.cullingMask & (1u << (static_cast<uint32_t>(b.layer) & 31u)))) continue;
            const uint32_t end = std::min<uint32_t>(b.first + b.count, static_cast<uint32_t>(f.particles.size()));
            for (uint32_t i = b.first; i < end; ++i) {
                const ParticleVertex& p = f.particles[i];
                const float a = p.rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a), h = p.size * 0.5f;
                const Vector4 col = p.color.ToVec4();
                for (const Vector2& c : corners) {
                    const Vector2 r(c.x * cs - c.y * sn, c.x * sn + c.y * cs);
                    sprites.push_back({p.position + (right * r.x + up * r.y) * h, (c + 1.f) * 0.5f, col});
                }
            }
        }
    }
    if (sprites.empty()) return;
    Upload(GL_ARRAY_BUFFER, spriteBuffer, spriteCapacity, sprites.data(),
           static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)));

    glUseProgram(spriteProgram);
    glUniformMatrix4fv(spriteU.view, 1, GL_FALSE, &cam.view[0][0]);
    glUniformMatrix4fv(spriteU.projection, 1, GL_FALSE, &cam.projection[0][0]);
    glBindVertexArray(spriteVao);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    if (trails) {
        // Skid marks lie on the road: pull them forward so they do not flicker through it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.f, -4.f);
    }
    GLint first = 0;
    const auto drawBatch = [&](const Material* m, int vertices, GLenum mode) {
        const Color c = m ? m->color : Color::White();
        glUniform4f(spriteU.color, c.r, c.g, c.b, c.a);
        const bool additive = m && m->blend == BlendMode::Additive;
        const bool textured = m && m->mainTexture;
        const Vector2 s = m ? m->mainTextureScale : Vector2(1.f), o = m ? m->mainTextureOffset : Vector2(0.f);
        glUniform4f(spriteU.uvTransform, s.x, s.y, o.x, o.y);
        glUniform1i(spriteU.softDot, !trails && !textured ? 1 : 0);
        glshaders::SetFog(spriteU, f.environment, !m || m->receiveFog, additive);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(textured ? m->mainTexture.get() : nullptr));
        if (additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(mode, first, vertices);
        ++stats.drawCalls;
        first += vertices;
    };
    if (trails) {
        for (const TrailBatch& b : f.trailBatches) {
            if (!(cam.cullingMask & (1u << (static_cast<uint32_t>(b.layer) & 31u)))) continue;
            const uint32_t end =
                std::min<uint32_t>(b.first + (b.count & ~1u), static_cast<uint32_t>(f.trailPoints.size()));
            const int n = end > b.first ? static_cast<int>(end - b.first) : 0;
            if (n >= 4)
                drawBatch(b.material, n, GL_TRIANGLE_STRIP);
            else
                first += n;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
        for (const ParticleBatch& b : f.particleBatches) {
            if (!(cam.cullingMask & (1u << (static_cast<uint32_t>(b.layer) & 31u)))) continue;
            const uint32_t end = std::min<uint32_t>(b.first + b.count, static_cast<uint32_t>(f.particles.size()));
            const int n = end > b.first ? static_cast<int>(end - b.first) * 6 : 0;
            if (n > 0) drawBatch(b.material, n, GL_TRIANGLES);
        }
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::Impl::UploadAtlas() {
    FontCache& fonts = FontCache::Shared();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int size = fonts.AtlasSize();
    int begin = 0, end = 0;
    const bool dirty = fonts.TakeDirtyRows(begin, end);
    if (size != atlasTextureSize) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, fonts.AtlasPixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        atlasTextureSize = size;
    } else if (dirty) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, size, end - begin, GL_RED, GL_UNSIGNED_BYTE,
                        fonts.AtlasPixels().data() + static_cast<std::size_t>(begin) * size);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Impl::DrawUi(const RenderFrame& f) {
    if (f.ui.empty()) return;
    ui.Build(f.ui);
    if (ui.Vertices().empty()) return;
    UploadAtlas();
    Upload(GL_ARRAY_BUFFER, uiBuffer, uiCapacity, ui.Vertices().data(),
           static_cast<GLsizeiptr>(ui.Vertices().size() * sizeof(UiVertex)));

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniform2f(uiU.screenScale, 2.f / static_cast<float>(width), 2.f / static_cast<float>(height));
    glUniform2f(uiU.atlasScale, 1.f / static_cast<float>(atlasTextureSize), 1.f / static_cast<float>(atlasTextureSize));
    glBindVertexArray(uiVao);
    for (const UiBatch& b : ui.Batches()) {
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.clipX, b.clipY, b.clipW, b.clipH);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::Impl::Render(const RenderFrame& f) {
    stats = {};
    if (!ready) return;
    // At most one frame in flight: a software rasteriser (or a driver without vsync) slower than
    // the game would otherwise queue frame after frame, and with them their uploads, until memory
    // runs out (seen with Mesa's llvmpipe: +2 MB a frame on two cores).
    if (frameFence) {
        glClientWaitSync(frameFence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(frameFence);
        frameFence = nullptr;
    }
    now = NowSeconds();
    width = f.width > 0 ? f.width : 1;
    height = f.height > 0 ? f.height : 1;
    ChooseLights(f);

    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (f.cameras.empty()) {
        // Nothing looks at the world: show black rather than last frame's leftovers.
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    cameraOrder.clear();
    for (uint32_t i = 0; i < f.cameras.size(); ++i) cameraOrder.push_back(i);
    // Insertion sort: stable like the list's order for equal depths, and std::stable_sort allocates.
    for (std::size_t i = 1; i < cameraOrder.size(); ++i)
        for (std::size_t j = i; j > 0 && f.cameras[cameraOrder[j]].depth < f.cameras[cameraOrder[j - 1]].depth; --j)
            std::swap(cameraOrder[j], cameraOrder[j - 1]);

    for (uint32_t ci : cameraOrder) {
        const CameraView& cam = f.cameras[ci];
        const int x0 = static_cast<int>(std::lround(std::clamp(cam.viewport.x, 0.f, 1.f) * width));
        const int y0 = static_cast<int>(std::lround(std::clamp(cam.viewport.y, 0.f, 1.f) * height));
        const int x1 = static_cast<int>(std::lround(std::clamp(cam.viewport.x + cam.viewport.width, 0.f, 1.f) * width));
        const int y1 =
            static_cast<int>(std::lround(std::clamp(cam.viewport.y + cam.viewport.height, 0.f, 1.f) * height));
        if (x1 <= x0 || y1 <= y0) continue;
        glViewport(x0, y0, x1 - x0, y1 - y0);
        if (cam.clear != CameraClear::Nothing) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
            if (cam.clear == CameraClear::SolidColor) {
                glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        BindCamera(cam, f.environment);

        // Opaque: grouped by material and mesh so repeats become one instanced draw.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        keys.clear();
        CollectDraws(f.opaque, cam, false, true);
        DrawKeys(f.opaque, f.transparent, f.environment, false);

        DrawSprites(f, cam, true);

        // Transparent: far to near, blended, not writing depth.
        BindCamera(cam, f.environment);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        keys.clear();
        CollectDraws(f.transparent, cam, true, false);
        CollectDraws(f.opaque, cam, true, true);
        DrawKeys(f.opaque, f.transparent, f.environment, true);
        glDepthMask(GL_TRUE);

        DrawSprites(f, cam, false);
        glDisable(GL_BLEND);
    }

    DrawUi(f);
    Evict();
    frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    stats.cachedMeshes = static_cast<int>(meshes.size());
    stats.cachedTextures = static_cast<int>(textures.size());
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (impl_->ready) impl_->Destroy();
}

bool GlRenderer::Init() {
    if (impl_->ready) return true;
    impl_->error.clear();
    return impl_->Init();
}

const std::string& GlRenderer::LastError() const { return impl_->error; }
bool GlRenderer::IsGles() const { return impl_->gles; }
void GlRenderer::Render(const RenderFrame& frame) { impl_->Render(frame); }
void GlRenderer::SetCacheLifetime(double seconds) { impl_->cacheLifetime = std::max(0.0, seconds); }
const GlRenderer::Stats& GlRenderer::LastStats() const { return impl_->stats; }

std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) {
    width = height = 0;
    if (!impl_->ready) return {};
    const int w = impl_->width, h = impl_->height;
    std::vector<uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    while (glGetError() != GL_NO_ERROR) {}
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) return {};
    // GL reads bottom row first; pictures and files start at the top. The screen is opaque.
    std::vector<uint8_t> out(rows.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = &rows[static_cast<std::size_t>(h - 1 - y) * stride];
        uint8_t* dst = &out[static_cast<std::size_t>(y) * stride];
        std::copy_n(src, stride, dst);
        for (std::size_t x = 3; x < stride; x += 4) dst[x] = 255;
    }
    width = w;
    height = h;
    return out;
}
