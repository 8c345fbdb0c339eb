/*
 * Rebuilds the world part of a RenderFrame from the scene's components. Gather empties the old
 * world lists, copies the environment settings, then appends cameras, lights, meshes, particles
 * and trails, leaving the interface lists alone. Draw items and batches hold raw pointers to
 * meshes and materials, so those must stay alive until the frame has been rendered. Interface
 * marks on renderers have to be set beforehand, or their models land in the world lists too.
 */
#include "engine/render/RenderGather.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {
const Material& DefaultMaterial() {
    // Static because draw items keep its address after gathering ends.
    static const Material m("Default");
    return m;
}

// An object waiting to be destroyed can still count as active, hence the second test.
bool Live(const Component* c) { return c->isActiveAndEnabled() && !c->gameObject()->IsDestroyPending(); }

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void GatherCameras(RenderFrame& frame) {
    for (Camera* c : Camera::All()) {
        if (!Live(c)) continue;
        CameraView v;
        v.view = c->worldToCameraMatrix();
        v.projection = c->projectionMatrix();
        v.position = c->transform()->position();
        v.clearColor = c->backgroundColor;
        v.clear = c->clearFlags;
        v.cullingMask = c->cullingMask;
        v.depth = c->depth;
        v.viewport = c->rect;
        frame.cameras.push_back(v);
    }
    // A handful of cameras: an insertion sort keeps equal depths in order and, unlike
    // std::stable_sort, needs no scratch buffer every frame.
    auto& cams = frame.cameras;
    // The strict comparison leaves equal depths in place. Depths 2, 0, 1 become 0, 2, 1 and then
    // 0, 1, 2.
    for (std::size_t i = 1; i < cams.size(); ++i)
        for (std::size_t j = i; j > 0 && cams[j].depth < cams[j - 1].depth; --j) std::swap(cams[j], cams[j - 1]);
}

void GatherLights(RenderFrame& frame) {
    for (Light* l : Light::All()) {
        if (!Live(l)) continue;
        LightData d;
        d.kind = l->type;
        d.direction = l->transform()->forward();
        d.position = l->transform()->position();
        d.color = l->color;
        d.intensity = l->intensity;
        d.range = l->range;
        d.cullingMask = l->cullingMask;
        frame.lights.push_back(d);
    }
}

void GatherMeshes(RenderFrame& frame) {
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!Live(r) || r->InInterface()) continue;
        MeshFilter* f = r->filter();
        if (!f || !f->mesh || f->mesh->indices.empty()) continue;
        // Reads sharedMaterial directly, because calling material() would give every drawn
        // renderer its own copy.
        const Material* m = r->sharedMaterial ? r->sharedMaterial.get() : &DefaultMaterial();
        DrawItem item{f->mesh.get(), m, r->transform()->localToWorldMatrix(), r->gameObject()->layer};
        (m->blend == BlendMode::Opaque ? frame.opaque : frame.transparent).push_back(item);
    }
}

void GatherParticles(RenderFrame& frame) {
    for (ParticleSystem* ps : ParticleSystem::All()) {
        // Tests the object rather than the component's own enabled state, so particles of a
        // disabled system stay visible while its object is active. Skipping empty systems avoids
        // zero-length batches.
        if (!ps->gameObject() || !ps->gameObject()->activeInHierarchy() || ps->particleCount() == 0) continue;
        ParticleBatch batch;
        batch.material = ps->material.get();
        // Taken before the loop appends anything; the count below is the growth of the list since
        // then.
        batch.first = static_cast<uint32_t>(frame.particles.size());
        batch.layer = ps->layer >= 0 ? ps->layer : ps->gameObject()->layer;
        for (const auto& p : ps->Particles()) {
            // Fraction of life used up, which drives both fades. Age 0.5 of lifetime 2 gives 0.25,
            // so an endSizeMultiplier of 3 scales the size by 1 + 2 * 0.25 = 1.5.
            const float t = p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
            ParticleVertex v;
            v.position = ps->WorldPosition(p);
            v.color = ps->colorOverLifetime ? Multiply(p.color, Color::Lerp(Color::White(), ps->endColor, t)) : p.color;
            v.size = p.size * (1.f + (ps->endSizeMultiplier - 1.f) * t);
            v.rotation = p.rotation;
            frame.particles.push_back(v);
        }
        batch.count = static_cast<uint32_t>(frame.particles.size()) - batch.first;
        frame.particleBatches.push_back(batch);
    }
}

void GatherTrails(RenderFrame& frame) {
    for (TrailRenderer* tr : TrailRenderer::All()) {
        if (!tr->gameObject() || !tr->gameObject()->activeInHierarchy()) continue;
        const auto& pts = tr->Points();
        const int layer = tr->gameObject()->layer;
        TrailBatch batch{tr->material.get(), 0, 0, layer};
        // A ribbon needs two sections, which is four points. A shorter strip has its points cut
        // off again; they are still the last in the list, so no other batch loses any.
        auto flush = [&] {
            if (batch.count >= 4)
                frame.trailBatches.push_back(batch);
            else
                frame.trailPoints.resize(batch.first);
        };
        bool open = false;
        for (const auto& p : pts) {
            // A marked point closes the current strip and opens a new one, so no ribbon bridges
            // the gap. The first point opens a strip even when unmarked.
            if (p.startsStrip || !open) {
                if (open) flush();
                batch = TrailBatch{tr->material.get(), static_cast<uint32_t>(frame.trailPoints.size()), 0, layer};
                open = true;
            }
            // With a trail time of 2, a point born 0.5 seconds ago has age 0.25 and keeps three
            // quarters of its alpha. A time of zero or less turns fading off.
            const float age = tr->time > 0.f ? std::clamp((Time::time - p.born) / tr->time, 0.f, 1.f) : 0.f;
            Color c = tr->color;
            c.a *= 1.f - age;
            const Vector3 lift(0.f, 0.02f, 0.f);  // above the road, below the car
            frame.trailPoints.push_back({p.position - p.side + lift, c});
            frame.trailPoints.push_back({p.position + p.side + lift, c});
            batch.count += 2;
        }
        // The last strip has no following start to close it, so it is flushed here; a trail
        // without points never opened one.
        if (open) flush();
    }
}
}  // namespace

void RenderGather::Gather(RenderFrame& frame, int width, int height) {
    frame.ClearWorld();  // the interface part is the interface module's
    frame.width = width;
    frame.height = height;
    frame.environment = RenderSettings::Snapshot();
    GatherCameras(frame);
    GatherLights(frame);
    GatherMeshes(frame);
    GatherParticles(frame);
    GatherTrails(frame);
}
