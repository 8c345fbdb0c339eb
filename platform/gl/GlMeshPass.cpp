#include "platform/gl/GlMeshPass.h"

#include <algorithm>
#include <functional>
#include <glm/ext/matrix_clip_space.hpp>

#include "platform/gl/GlPassState.h"

using namespace glshaders;

namespace {

Vector3 Rgb(const Color& c, float k = 1.f) { return Vector3(c.r, c.g, c.b) * k; }

}  // namespace

bool GlMeshPass::Init(bool gles, std::string& error) {
    program_ = Build(kMeshVertex, kMeshFragment, gles, error);
    if (!program_) return false;
    u_.Find(program_);
    glUseProgram(program_);
    glUniform1i(u_.texture, 0);
    instanceBuffer_.Create();
    return true;
}

void GlMeshPass::Destroy() {
    instanceBuffer_.Destroy();
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

void GlMeshPass::ChooseLights(const RenderFrame& f) {
    directional_ = nullptr;
    pointCount_ = 0;
    for (const LightData& l : f.lights) {
        if (l.kind == LightKind::Directional) {
            if (!directional_) directional_ = &l;
        } else if (pointCount_ < kMaxPointLights) {
            points_[pointCount_++] = &l;
        }
    }
}

void GlMeshPass::DrawOpaque(const RenderFrame& f, const CameraView& cam) {
    // The mesh program (bound with the camera); depth tested and written, nothing blended, back
    // faces culled except for double-sided materials.
    GlPassState{.depthTest = true, .depthWrite = true, .blend = false, .cullBackFaces = true}.Apply();
    BindCamera(cam, f.environment);
    keys_.clear();
    CollectDraws(f.opaque, cam, false, kOpaqueList);
    DrawKeys(f, false, f.environment);
}

void GlMeshPass::DrawTransparent(const RenderFrame& f, const CameraView& cam) {
    // The mesh program again; tested against the opaque pass's depth but writing none, so blended
    // surfaces never hide one another (they are sorted far to near instead); culling as for opaque.
    GlPassState{.depthTest = true, .depthWrite = false, .blend = true, .cullBackFaces = true}.Apply();
    BindCamera(cam, f.environment);
    keys_.clear();
    CollectDraws(f.transparent, cam, true, kTransparentList);
    CollectDraws(f.opaque, cam, true, kOpaqueList);
    DrawKeys(f, true, f.environment);
}

void GlMeshPass::DrawInterface(const RenderFrame& f, uint32_t first, uint32_t count, int width, int height) {
    // Screen pixels straight on: x and y as the interface places them, z away from the viewer
    // within a generous slab; the depth buffer is cleared so the world's depth hides nothing.
    constexpr float kDepth = 20000.f;
    CameraView cam;
    cam.view = Matrix4x4(1.f);
    cam.projection = glm::orthoLH_NO(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -kDepth, kDepth);
    cam.position = Vector3(width * 0.5f, height * 0.5f, -kDepth);
    EnvironmentData studio;
    studio.ambientSky = Color(0.62f, 0.66f, 0.74f);
    studio.ambientEquator = Color(0.48f, 0.48f, 0.52f);
    studio.ambientGround = Color(0.30f, 0.28f, 0.28f);
    studio.fog = false;

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    interfaceLight_ = true;
    GlPassState{.depthTest = true, .depthWrite = true, .blend = false, .cullBackFaces = true}.Apply();
    BindCamera(cam, studio);
    keys_.clear();
    CollectDraws(f.interfaceMeshes, cam, false, kInterfaceList, first, count);
    DrawKeys(f, false, studio);
    GlPassState{.depthTest = true, .depthWrite = false, .blend = true, .cullBackFaces = true}.Apply();
    BindCamera(cam, studio);
    keys_.clear();
    CollectDraws(f.interfaceMeshes, cam, true, kInterfaceList, first, count);
    DrawKeys(f, true, studio);
    interfaceLight_ = false;
}

void GlMeshPass::BindCamera(const CameraView& cam, const EnvironmentData& env) {
    glUseProgram(program_);
    glUniformMatrix4fv(u_.view, 1, GL_FALSE, &cam.view[0][0]);
    glUniformMatrix4fv(u_.projection, 1, GL_FALSE, &cam.projection[0][0]);
    const float k = env.ambientIntensity;
    const Vector3 sky = Rgb(env.ambientSky, k), eq = Rgb(env.ambientEquator, k), gr = Rgb(env.ambientGround, k);
    glUniform3f(u_.ambientSky, sky.x, sky.y, sky.z);
    glUniform3f(u_.ambientEquator, eq.x, eq.y, eq.z);
    glUniform3f(u_.ambientGround, gr.x, gr.y, gr.z);
    boundLightLayer_ = 0xFFFFFFFFu;
}

void GlMeshPass::BindLightsForLayer(int layer) {
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    if (boundLightLayer_ == static_cast<uint32_t>(layer)) return;
    boundLightLayer_ = static_cast<uint32_t>(layer);
    if (interfaceLight_) {
        // From above, to the viewer's left and in front: tops bright, the facing side lit.
        const Vector3 toLight = glm::normalize(Vector3(-0.45f, 0.8f, -0.55f));
        glUniform3f(u_.lightDirection, toLight.x, toLight.y, toLight.z);
        glUniform3f(u_.lightColor, 0.85f, 0.83f, 0.8f);
        glUniform1i(u_.pointCount, 0);
        return;
    }
    Vector3 dir(0.f, 1.f, 0.f), col(0.f);
    if (directional_ && (directional_->cullingMask & bit)) {
        const float len = glm::length(directional_->direction);
        dir = len > 0.f ? -directional_->direction / len : Vector3(0.f, 1.f, 0.f);
        col = Rgb(directional_->color, directional_->intensity);
    }
    glUniform3f(u_.lightDirection, dir.x, dir.y, dir.z);
    glUniform3f(u_.lightColor, col.x, col.y, col.z);
    float pos[kMaxPointLights * 4] = {};
    float cols[kMaxPointLights * 3] = {};
    int n = 0;
    for (int i = 0; i < pointCount_; ++i) {
        const LightData& l = *points_[i];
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
    glUniform1i(u_.pointCount, n);
    glUniform4fv(u_.pointPosition, kMaxPointLights, pos);
    glUniform3fv(u_.pointColor, kMaxPointLights, cols);
}

void GlMeshPass::BindMaterial(const Material& m, const EnvironmentData& env) {
    glUniform4f(u_.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(u_.emission, m.emission.r, m.emission.g, m.emission.b);
    glUniform4f(u_.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glUniform1i(u_.lit, m.shading == Shading::Lit ? 1 : 0);
    glUniform1i(u_.vertexColor, m.useVertexColor ? 1 : 0);
    glUniform1i(u_.doubleSided, m.doubleSided ? 1 : 0);
    SetFog(u_, env, m.receiveFog, m.blend == BlendMode::Additive);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cache_.TextureFor(m.mainTexture.get()));
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    SetBlendFunc(m.blend);
}

void GlMeshPass::CollectDraws(const std::vector<DrawItem>& items, const CameraView& cam, bool transparentPass,
                              List list, uint32_t first, uint32_t count) {
    const bool fromOpaqueList = list != kTransparentList;
    const auto end = static_cast<uint32_t>(std::min<std::size_t>(items.size(), std::size_t{first} + count));
    for (uint32_t i = first; i < end; ++i) {
        const DrawItem& d = items[i];
        if (!d.mesh || !d.material || d.mesh->vertices.empty()) continue;
        const uint32_t layer = static_cast<uint32_t>(d.layer) & 31u;
        if (!(cam.cullingMask & (1u << layer))) continue;
        // A blended material in the opaque list still has to be drawn as what it is.
        const bool blended = d.material->blend != BlendMode::Opaque;
        if (fromOpaqueList && blended != transparentPass) continue;
        DrawKey k{d.material, d.mesh, i, list, static_cast<uint8_t>(layer), glm::determinant(glm::mat3(d.model)) < 0.f,
                  0.f};
        if (transparentPass) {
            const Vector3 centre = Vector3(d.model * Vector4(d.mesh->GetBounds().Center(), 1.f));
            k.distance = glm::length(centre - cam.position);
        }
        keys_.push_back(k);
    }
}

void GlMeshPass::DrawKeys(const RenderFrame& f, bool transparentPass, const EnvironmentData& env) {
    if (keys_.empty()) return;
    if (transparentPass) {
        std::sort(keys_.begin(), keys_.end(), [](const DrawKey& a, const DrawKey& b) {
            if (a.distance != b.distance) return a.distance > b.distance;  // far first
            if (a.list != b.list) return a.list < b.list;
            return a.index < b.index;
        });
    } else {
        std::sort(keys_.begin(), keys_.end(), [](const DrawKey& a, const DrawKey& b) {
            // By address: cheap, but which of two coplanar surfaces wins then depends on the heap.
            if (a.material != b.material) return std::less<>()(a.material, b.material);
            if (a.mesh != b.mesh) return std::less<>()(a.mesh, b.mesh);
            if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.list != b.list) return a.list < b.list;
            return a.index < b.index;
        });
    }
    const auto item = [&](const DrawKey& k) -> const DrawItem& {
        switch (k.list) {
            case kOpaqueList:
                return f.opaque[k.index];
            case kInterfaceList:
                return f.interfaceMeshes[k.index];
            case kTransparentList:
                break;
        }
        return f.transparent[k.index];
    };
    const auto sameBatch = [](const DrawKey& a, const DrawKey& b) {
        return a.material == b.material && a.mesh == b.mesh && a.mirrored == b.mirrored && a.layer == b.layer;
    };
    instances_.clear();
    for (const DrawKey& k : keys_) instances_.push_back(item(k).model);
    instanceBuffer_.Fill(instances_);

    const Material* boundMaterial = nullptr;
    for (std::size_t start = 0; start < keys_.size();) {
        std::size_t end = start + 1;
        while (end < keys_.size() && sameBatch(keys_[start], keys_[end])) ++end;
        const DrawKey& k = keys_[start];
        if (const GpuMesh* gm = cache_.MeshFor(*k.mesh)) {
            if (k.material != boundMaterial) {
                BindMaterial(*k.material, env);
                boundMaterial = k.material;
            }
            BindLightsForLayer(k.layer);
            // A mirroring model matrix turns the winding round on screen.
            glFrontFace(k.mirrored ? GL_CCW : GL_CW);
            glBindVertexArray(gm->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Name());
            for (GLuint c = 0; c < kModelColumns; ++c)
                glVertexAttribPointer(kSlotModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                      reinterpret_cast<void*>(start * sizeof(Matrix4x4) + c * sizeof(Vector4)));
            const auto count = static_cast<GLsizei>(end - start);
            if (gm->indexCount > 0)
                glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr, count);
            else
                glDrawArraysInstanced(GL_TRIANGLES, 0, gm->vertexCount, count);
            ++stats_.drawCalls;
            ++stats_.meshDrawCalls;
            stats_.meshItems += count;
        }
        start = end;
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}
