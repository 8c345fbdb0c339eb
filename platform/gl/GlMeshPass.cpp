#include "platform/gl/GlMeshPass.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>

#include "platform/gl/GlPassState.h"

using namespace glshaders;

namespace {

Vector3 Rgb(const Color& c, float k = 1.f) { return Vector3(c.r, c.g, c.b) * k; }

// The six planes of a camera's view volume in world space, inside where a·x + d >= 0.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& viewProjection) {
        const auto row = [&](int r) {
            return Vector4(viewProjection[0][r], viewProjection[1][r], viewProjection[2][r], viewProjection[3][r]);
        };
        const Vector4 x = row(0), y = row(1), z = row(2), w = row(3);
        planes[0] = w + x;
        planes[1] = w - x;
        planes[2] = w + y;
        planes[3] = w - y;
        planes[4] = w + z;
        planes[5] = w - z;
    }

    // Whether a box (centre, half size) lies wholly outside one of the planes.
    bool Outside(const Vector3& centre, const Vector3& half) const {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            const float reach = std::abs(n.x) * half.x + std::abs(n.y) * half.y + std::abs(n.z) * half.z;
            if (glm::dot(n, centre) + p.w + reach < 0.f) return true;
        }
        return false;
    }
};

}  // namespace

bool GlMeshPass::Init(bool gles, std::string& error) {
    gles_ = gles;
    if (!planned_)
        for (unsigned v = 0; v < kMeshVariantCount; ++v) warmUpPlan_[v] = IsMeshVariant(v) ? kAllStates : 0;
    // The variant every material could be drawn with, linked to see that the context can run the
    // mesh shaders at all, then let go: few materials need it, and a linked program holds a couple
    // of megabytes of the driver's memory. Each variant is linked when first used.
    constexpr uint8_t kFull =
        kMeshTextured | kMeshLit | kMeshVertexColor | kMeshPointLights | kMeshFog | kMeshDoubleSided;
    if (!Use(kFull)) {
        error = error_.empty() ? "the mesh program did not link" : error_;
        return false;
    }
    glUseProgram(0);
    glDeleteProgram(programs_[kFull].id);
    programs_[kFull] = {};
    instanceBuffer_.Create();
    return true;
}

void GlMeshPass::Destroy() {
    instanceBuffer_.Destroy();
    for (Program& p : programs_) {
        if (p.id) glDeleteProgram(p.id);
        p = {};
    }
}

GlMeshPass::Program* GlMeshPass::Use(uint8_t variant) {
    Program& p = programs_[variant];
    if (!p.id && !p.failed) {
        p.id = Build(kMeshVertex, kMeshFragment, gles_, error_, MeshVariantDefines(variant));
        if (!p.id) {
            p.failed = true;
            return nullptr;
        }
        p.u.Find(p.id);
        glUseProgram(p.id);
        glUniform1i(p.u.texture, 0);
    }
    if (!p.id) return nullptr;
    glUseProgram(p.id);
    return &p;
}

bool GlMeshPass::WarmUpStep() {
    // Two rounds: variants without point lights or a double-sided flip first (most materials are
    // drawn so), then those.
    for (; warmUpNext_ < 2 * kMeshVariantCount; ++warmUpNext_) {
        const auto v = static_cast<uint8_t>(warmUpNext_ % kMeshVariantCount);
        const bool rare = (v & (kMeshPointLights | kMeshDoubleSided)) != 0;
        if (rare != (warmUpNext_ >= kMeshVariantCount)) continue;
        const uint8_t wanted = warmUpPlan_[v] & static_cast<uint8_t>(~programs_[v].met) & kAllStates;
        if (!IsMeshVariant(v) || programs_[v].failed || !wanted) continue;
        Program* p = Use(v);
        if (!p) continue;
        const uint8_t state = (wanted & kOpaqueState)    ? kOpaqueState
                              : (wanted & kBlendedState) ? kBlendedState
                                                         : kAdditiveState;
        p->met |= state;
        // Three vertices on one point, placed by a zero model matrix: nothing reaches the screen, but
        // the driver builds the program's code for this state as it would for a real draw.
        static const Mesh point = [] {
            Mesh m("warm-up");
            m.vertices.resize(3);
            m.indices = {0, 1, 2};
            return m;
        }();
        const GpuMesh* gm = cache_.MeshFor(point);
        if (!gm) return false;
        const Matrix4x4 zero(0.f);
        instanceBuffer_.Fill(&zero, sizeof(zero));
        const bool blended = state != kOpaqueState;
        GlPassState{.depthTest = true, .depthWrite = !blended, .blend = blended, .cullBackFaces = true}.Apply();
        SetBlendFunc(state == kAdditiveState ? BlendMode::Additive : BlendMode::Transparent);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, cache_.TextureFor(nullptr));
        glBindVertexArray(gm->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Name());
        for (GLuint c = 0; c < kModelColumns; ++c)
            glVertexAttribPointer(kSlotModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                  reinterpret_cast<void*>(c * sizeof(Vector4)));
        glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        glBindVertexArray(0);
        return true;
    }
    return false;
}

void GlMeshPass::PlanWarmUp(const std::array<uint8_t, kMeshVariantCount>& states) {
    for (unsigned v = 0; v < kMeshVariantCount; ++v) warmUpPlan_[v] = IsMeshVariant(v) ? states[v] & kAllStates : 0;
    planned_ = true;
    warmUpNext_ = 0;
}

std::array<uint8_t, kMeshVariantCount> GlMeshPass::StatesToRemember() const {
    std::array<uint8_t, kMeshVariantCount> states{};
    for (unsigned v = 0; v < kMeshVariantCount; ++v)
        states[v] = static_cast<uint8_t>(programs_[v].drawn | (planned_ ? warmUpPlan_[v] : 0));
    return states;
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
    // The mesh programs (given the camera as they are used); depth tested and written, nothing
    // blended, back faces culled except for double-sided materials.
    GlPassState{.depthTest = true, .depthWrite = true, .blend = false, .cullBackFaces = true}.Apply();
    BindCamera(cam, f.environment);
    keys_.clear();
    CollectDraws(f.opaque, cam, false, kOpaqueList, f.environment);
    DrawKeys(f, false, f.environment);
}

void GlMeshPass::DrawTransparent(const RenderFrame& f, const CameraView& cam) {
    // The mesh programs again; tested against the opaque pass's depth but writing none, so blended
    // surfaces never hide one another (they are sorted far to near instead); culling as for opaque.
    GlPassState{.depthTest = true, .depthWrite = false, .blend = true, .cullBackFaces = true}.Apply();
    BindCamera(cam, f.environment);
    keys_.clear();
    CollectDraws(f.transparent, cam, true, kTransparentList, f.environment);
    CollectDraws(f.opaque, cam, true, kOpaqueList, f.environment);
    DrawKeys(f, true, f.environment);
}

void GlMeshPass::DrawInterface(const RenderFrame& f, uint32_t first, uint32_t count, int width, int height) {
    // Screen pixels straight on: x and y as the interface places them, z away from the viewer
    // within a generous slab; the depth buffer is cleared under them so the world's depth hides
    // nothing.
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
    glDepthMask(GL_TRUE);
    // Only where the models can land: the bounds of their boxes on screen, two pixels wider.
    Vector2 lo(INFINITY), hi(-INFINITY);
    const auto end = static_cast<uint32_t>(std::min<std::size_t>(f.interfaceMeshes.size(), std::size_t{first} + count));
    for (uint32_t i = first; i < end; ++i) {
        const DrawItem& d = f.interfaceMeshes[i];
        if (!d.mesh || !d.material || d.mesh->vertices.empty()) continue;
        const GpuMesh* gm = cache_.MeshFor(*d.mesh);
        if (!gm) continue;
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner(c & 1 ? gm->bounds.max.x : gm->bounds.min.x,
                                 c & 2 ? gm->bounds.max.y : gm->bounds.min.y,
                                 c & 4 ? gm->bounds.max.z : gm->bounds.min.z);
            const Vector2 p(d.model * Vector4(corner, 1.f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const auto pixel = [](float v, int size) {
        return static_cast<int>(std::clamp(static_cast<double>(v), -1.0, static_cast<double>(size) + 1.0));
    };
    const int x0 = std::max(0, pixel(std::floor(lo.x), width) - 2),
              x1 = std::min(width, pixel(std::ceil(hi.x), width) + 2);
    const int y0 = std::max(0, pixel(std::floor(lo.y), height) - 2),
              y1 = std::min(height, pixel(std::ceil(hi.y), height) + 2);
    if (x1 <= x0 || y1 <= y0) return;  // nothing of them on screen
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    interfaceLight_ = true;
    GlPassState{.depthTest = true, .depthWrite = true, .blend = false, .cullBackFaces = true}.Apply();
    BindCamera(cam, studio);
    keys_.clear();
    CollectDraws(f.interfaceMeshes, cam, false, kInterfaceList, studio, first, count);
    DrawKeys(f, false, studio);
    GlPassState{.depthTest = true, .depthWrite = false, .blend = true, .cullBackFaces = true}.Apply();
    BindCamera(cam, studio);
    keys_.clear();
    CollectDraws(f.interfaceMeshes, cam, true, kInterfaceList, studio, first, count);
    DrawKeys(f, true, studio);
    interfaceLight_ = false;
}

void GlMeshPass::BindCamera(const CameraView& cam, const EnvironmentData& env) {
    view_ = cam.view;
    projection_ = cam.projection;
    const float k = env.ambientIntensity;
    ambient_[0] = Rgb(env.ambientSky, k);
    ambient_[1] = Rgb(env.ambientEquator, k);
    ambient_[2] = Rgb(env.ambientGround, k);
    // Every program takes the new camera when it is next used; 0 is never a stamp.
    if (++cameraStamp_ == 0) ++cameraStamp_;
}

void GlMeshPass::SetCamera(Program& p) {
    if (p.cameraStamp == cameraStamp_) return;
    p.cameraStamp = cameraStamp_;
    p.lightLayer = 0xFFFFFFFFu;
    glUniformMatrix4fv(p.u.view, 1, GL_FALSE, &view_[0][0]);
    glUniformMatrix4fv(p.u.projection, 1, GL_FALSE, &projection_[0][0]);
    glUniform3f(p.u.ambientSky, ambient_[0].x, ambient_[0].y, ambient_[0].z);
    glUniform3f(p.u.ambientEquator, ambient_[1].x, ambient_[1].y, ambient_[1].z);
    glUniform3f(p.u.ambientGround, ambient_[2].x, ambient_[2].y, ambient_[2].z);
}

void GlMeshPass::BindLights(Program& p, int layer, uint8_t pointMask) {
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    const uint32_t lightKey = (static_cast<uint32_t>(layer) & 31u) | (static_cast<uint32_t>(pointMask) << 8);
    if (p.lightLayer == lightKey) return;
    p.lightLayer = lightKey;
    if (interfaceLight_) {
        // From above, to the viewer's left and in front: tops bright, the facing side lit.
        const Vector3 toLight = glm::normalize(Vector3(-0.45f, 0.8f, -0.55f));
        glUniform3f(p.u.lightDirection, toLight.x, toLight.y, toLight.z);
        glUniform3f(p.u.lightColor, 0.85f, 0.83f, 0.8f);
        glUniform1i(p.u.pointCount, 0);
        return;
    }
    Vector3 dir(0.f, 1.f, 0.f), col(0.f);
    if (directional_ && (directional_->cullingMask & bit)) {
        const float len = glm::length(directional_->direction);
        dir = len > 0.f ? -directional_->direction / len : Vector3(0.f, 1.f, 0.f);
        col = Rgb(directional_->color, directional_->intensity);
    }
    glUniform3f(p.u.lightDirection, dir.x, dir.y, dir.z);
    glUniform3f(p.u.lightColor, col.x, col.y, col.z);
    if (p.u.pointCount < 0) return;  // a variant without point lights
    float pos[kMaxPointLights * 4] = {};
    float cols[kMaxPointLights * 3] = {};
    int n = 0;
    for (int i = 0; i < pointCount_; ++i) {
        if (!(pointMask & (1u << i))) continue;
        const LightData& l = *points_[i];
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
    glUniform1i(p.u.pointCount, n);
    glUniform4fv(p.u.pointPosition, kMaxPointLights, pos);
    glUniform3fv(p.u.pointColor, kMaxPointLights, cols);
}

uint8_t GlMeshPass::PointLightsReaching(uint32_t layer, const Vector3& centre, const Vector3& half) const {
    if (interfaceLight_) return 0;
    uint8_t mask = 0;
    for (int i = 0; i < pointCount_; ++i) {
        const LightData& l = *points_[i];
        if (!(l.cullingMask & (1u << layer))) continue;
        // A light adds exactly nothing beyond its range, so one whose sphere misses the box is left
        // out; the margin keeps a light that might touch the box's edge.
        const Vector3 gap = glm::max(glm::abs(l.position - centre) - half, Vector3(0.f));
        const float reach = std::max(l.range, 1e-3f) * 1.001f + 1e-3f;
        if (glm::dot(gap, gap) < reach * reach) mask |= static_cast<uint8_t>(1u << i);
    }
    return mask;
}

uint8_t GlMeshPass::VariantFor(const Material& m, uint8_t pointMask, const EnvironmentData& env) const {
    unsigned v = 0;
    if (m.mainTexture) v |= kMeshTextured;
    if (m.useVertexColor) v |= kMeshVertexColor;
    if (env.fog && m.receiveFog) v |= kMeshFog;
    if (m.shading == Shading::Lit) {
        v |= kMeshLit;
        if (m.doubleSided) v |= kMeshDoubleSided;
        if (pointMask) v |= kMeshPointLights;
    }
    return static_cast<uint8_t>(v);
}

void GlMeshPass::BindMaterial(Program& p, const Material& m, const EnvironmentData& env) {
    glUniform4f(p.u.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(p.u.emission, m.emission.r, m.emission.g, m.emission.b);
    if (p.u.uvTransform >= 0)
        glUniform4f(p.u.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
    if (p.u.fog >= 0) SetFog(p.u, env, m.receiveFog, m.blend == BlendMode::Additive);
    if (m.mainTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, cache_.TextureFor(m.mainTexture.get()));
    }
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    SetBlendFunc(m.blend);
}

void GlMeshPass::CollectDraws(const std::vector<DrawItem>& items, const CameraView& cam, bool transparentPass,
                              List list, const EnvironmentData& env, uint32_t first, uint32_t count) {
    const bool fromOpaqueList = list != kTransparentList;
    const Frustum frustum(cam.projection * cam.view);
    const auto end = static_cast<uint32_t>(std::min<std::size_t>(items.size(), std::size_t{first} + count));
    for (uint32_t i = first; i < end; ++i) {
        const DrawItem& d = items[i];
        if (!d.mesh || !d.material || d.mesh->vertices.empty()) continue;
        const uint32_t layer = static_cast<uint32_t>(d.layer) & 31u;
        if (!(cam.cullingMask & (1u << layer))) continue;
        // A blended material in the opaque list still has to be drawn as what it is.
        const bool blended = d.material->blend != BlendMode::Opaque;
        if (fromOpaqueList && blended != transparentPass) continue;
        const GpuMesh* gm = cache_.MeshFor(*d.mesh);
        if (!gm) continue;
        // Out of view: the driver would transform and clip every triangle of it on this thread.
        const Vector3 centre = Vector3(d.model * Vector4(gm->bounds.Center(), 1.f));
        const glm::mat3 axes(d.model);
        const Vector3 h = gm->bounds.Size() * 0.5f;
        const Vector3 half = glm::abs(axes[0]) * h.x + glm::abs(axes[1]) * h.y + glm::abs(axes[2]) * h.z;
        if (frustum.Outside(centre, half)) continue;
        const bool lit = d.material->shading == Shading::Lit;
        const uint8_t points = lit ? PointLightsReaching(layer, centre, half) : 0;
        keys_.push_back({d.material->Id(), d.mesh->Id(), d.material, d.mesh, gm, i, list, static_cast<uint8_t>(layer),
                         points, VariantFor(*d.material, points, env), glm::determinant(axes) < 0.f,
                         glm::length(centre - cam.position)});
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
        // Grouped by what the draws share (by ids, so the order is the same in every build and
        // run), each group nearest first so hidden pixels fail the depth test before shading.
        std::sort(keys_.begin(), keys_.end(), [](const DrawKey& a, const DrawKey& b) {
            if (a.variant != b.variant) return a.variant < b.variant;
            if (a.materialId != b.materialId) return a.materialId < b.materialId;
            if (a.meshId != b.meshId) return a.meshId < b.meshId;
            if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.pointLights != b.pointLights) return a.pointLights < b.pointLights;
            if (a.distance != b.distance) return a.distance < b.distance;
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
        return a.material == b.material && a.mesh == b.mesh && a.mirrored == b.mirrored && a.layer == b.layer &&
               a.pointLights == b.pointLights && a.variant == b.variant;
    };
    // The draws: runs of keys that share a batch. Opaque ones go nearest run first (by its nearest
    // item), so what stands in front fills the depth buffer before what it hides is shaded.
    batches_.clear();
    for (uint32_t start = 0; start < keys_.size();) {
        uint32_t end = start + 1;
        while (end < keys_.size() && sameBatch(keys_[start], keys_[end])) ++end;
        batches_.push_back({start, end, keys_[start].distance});
        start = end;
    }
    if (!transparentPass)
        std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
            if (a.nearest != b.nearest) return a.nearest < b.nearest;
            return a.first < b.first;
        });
    instances_.clear();
    for (const Batch& b : batches_)
        for (uint32_t i = b.first; i < b.end; ++i) instances_.push_back(item(keys_[i]).model);
    instanceBuffer_.Fill(instances_);

    const Material* boundMaterial = nullptr;
    const Program* boundProgram = nullptr;
    std::size_t offset = 0;  // of the batch's first matrix in the instance buffer
    for (const Batch& b : batches_) {
        const DrawKey& k = keys_[b.first];
        const auto n = static_cast<GLsizei>(b.end - b.first);
        Program* p = Use(k.variant);
        if (p) {
            const uint8_t state = !transparentPass                           ? kOpaqueState
                                  : k.material->blend == BlendMode::Additive ? kAdditiveState
                                                                             : kBlendedState;
            p->met |= state;
            p->drawn |= state;
            SetCamera(*p);
            if (k.material != boundMaterial || p != boundProgram) {
                BindMaterial(*p, *k.material, env);
                boundMaterial = k.material;
                boundProgram = p;
            }
            BindLights(*p, k.layer, k.pointLights);
            // A mirroring model matrix turns the winding round on screen.
            glFrontFace(k.mirrored ? GL_CCW : GL_CW);
            glBindVertexArray(k.gpu->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Name());
            for (GLuint c = 0; c < kModelColumns; ++c)
                glVertexAttribPointer(kSlotModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                      reinterpret_cast<void*>(offset * sizeof(Matrix4x4) + c * sizeof(Vector4)));
            if (k.gpu->indexCount > 0)
                glDrawElementsInstanced(GL_TRIANGLES, k.gpu->indexCount, GL_UNSIGNED_INT, nullptr, n);
            else
                glDrawArraysInstanced(GL_TRIANGLES, 0, k.gpu->vertexCount, n);
            ++stats_.drawCalls;
            ++stats_.meshDrawCalls;
            stats_.meshItems += n;
        }
        offset += static_cast<std::size_t>(n);
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}
