/*
 * Builds the particle effects for car hits, explosions, smashed barricades and water splashes,
 * plus a trigger volume under the water. Each effect is a root object with one child particle
 * system per Burst recipe, and a OneShotEffect on the root that starts them all and later ends the
 * show. The car's hit effect is a single child object that is switched on again for every hit,
 * while the others are prefabs whose copies destroy themselves. All bursts share two materials,
 * one additive and one transparent.
 */
#include <memory>
#include <vector>

#include "content/textures/ProceduralTextures.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GroundTriggerChecker.h"

namespace {

// Plays every particle system below it when switched on, then switches itself off (or removes
// itself) once the longest particle has had time to die.
class OneShotEffect : public Component {
public:
    // Seconds from switching on to the end. Both fields are read in OnEnable, so they must be set
    // before the object becomes active; a later change counts only from the next enabling.
    float lifetime = 1.5f;
    bool destroyWhenDone = false;
    void OnEnable() override {
        for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) {
            // A reused effect may still hold particles from its last run, so it is emptied before
            // it plays again.
            ps->Clear();
            ps->Play();
        }
        // The delayed call works from its own handle and flag rather than from this component, and
        // the handle is checked first because the object may be gone by then.
        Ref<GameObject> self = gameObject();
        const bool destroy = destroyWhenDone;
        Invoke(
            [self, destroy] {
                if (!self) return;
                if (destroy)
                    Object::Destroy(self.get());
                else
                    self->SetActive(false);
            },
            lifetime, "end");
    }
    // Without this, an end left pending from an earlier run could cut short the next one when the
    // object is switched off and on again early.
    void OnDisable() override { CancelInvoke("end"); }
};

std::shared_ptr<Material> ParticleMaterial(const char* name, BlendMode blend) {
    auto m = std::make_shared<Material>(name, Color::White());
    m->mainTexture = ProceduralTextures::SmokePuff(64, 41);
    m->shading = Shading::Unlit;
    m->blend = blend;
    // The material itself is white, so the colours of each burst do the tinting and one material
    // serves many effects.
    m->useVertexColor = true;
    return m;
}

// Made on the first call and kept for the rest of the run; later calls hand out the same material.
const std::shared_ptr<Material>& FireMaterial() {
    static const auto m = ParticleMaterial("BlastFire", BlendMode::Additive);
    return m;
}
const std::shared_ptr<Material>& SmokeMaterial() {
    static const auto m = ParticleMaterial("BlastSmoke", BlendMode::Transparent);
    return m;
}

// Filled by position in the recipes below, so reordering or inserting a field silently shifts
// their values.
struct Burst {
    const char* name;
    int count;
    float speed, speedRandom;
    float size, sizeRandom, endSize;
    float lifetime, lifetimeRandom;
    Color from, to, end;
    float gravity, drag;
    bool fire;
};

ParticleSystem* AddBurst(Transform* parent, const Burst& b) {
    GameObject* go = GameObject::Create(b.name);
    go->transform()->SetParent(parent, false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.5f;
    // No steady emission: the whole count comes out in one burst at time 0, and the particle limit
    // is that same count.
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, b.count}};
    ps->maxParticles = b.count;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.3f;
    // Particles stay in the world where they were born, so sparks are left behind instead of
    // travelling with a moving car.
    ps->simulationSpace = ParticleSpace::World;
    ps->startSpeed = b.speed;
    ps->startSpeedRandom = b.speedRandom;
    ps->startSize = b.size;
    ps->startSizeRandom = b.sizeRandom;
    // A factor on the start size: smoke at scale 1 starts from a base of 1.8 and ends at 3 times
    // that, 5.4.
    ps->endSizeMultiplier = b.endSize;
    ps->startLifetime = b.lifetime;
    ps->startLifetimeRandom = b.lifetimeRandom;
    ps->startColor = b.from;
    ps->startColorAlt = b.to;
    ps->endColor = b.end;
    ps->gravityModifier = b.gravity;
    ps->drag = b.drag;
    ps->material = b.fire ? FireMaterial() : SmokeMaterial();
    return ps;
}

// Fire, then smoke rising from it, then a few dark chunks that fall back.
void AddExplosion(GameObject& root, float scale) {
    Transform* t = root.transform();
    AddBurst(t, {"Fire", 26, 6.f * scale, 4.f * scale, 1.6f * scale, 1.f * scale, 2.2f, 0.45f, 0.3f,
                 Color(1.f, 0.85f, 0.3f, 1.f), Color(1.f, 0.45f, 0.1f, 1.f), Color(1.f, 0.2f, 0.05f, 0.f), -0.2f, 3.f,
                 true});
    AddBurst(t, {"Smoke", 18, 2.5f * scale, 2.f * scale, 1.8f * scale, 1.f * scale, 3.f, 1.4f, 0.8f,
                 Color(0.35f, 0.33f, 0.32f, 0.85f), Color(0.2f, 0.2f, 0.2f, 0.8f), Color(0.5f, 0.5f, 0.5f, 0.f), -0.25f,
                 1.5f, false});
    // Only the base speed of the debris follows the scale: at 1.4 it is 12.6 instead of 9, while
    // the chunks keep their size of 0.35.
    AddBurst(t, {"Debris", 12, 9.f * scale, 4.f, 0.35f, 0.25f, 1.f, 1.1f, 0.3f, Color(0.15f, 0.12f, 0.1f, 1.f),
                 Color(0.4f, 0.2f, 0.1f, 1.f), Color(0.1f, 0.1f, 0.1f, 0.8f), 1.6f, 0.3f, false});
}

// Scale does not stretch particle lifetimes, so `lifetime` need only outlast the smoke: 1.4 plus a
// spread of 0.8 is 2.2 seconds, under the 2.5 and 3 passed below.
Prefab ExplosionPrefab(const char* name, float scale, float lifetime) {
    return Prefab(name, [scale, lifetime](GameObject& root) {
        AddExplosion(root, scale);
        auto* fx = root.AddComponent<OneShotEffect>();
        fx->lifetime = lifetime;
        fx->destroyWhenDone = true;
    });
}

}  // namespace

GameObject* MakeHitEffect(Transform* car) {
    GameObject* go = GameObject::Create("HitEffect");
    // Switched off before the component is added, so nothing plays during building and the
    // lifetime set below is in place at the first enabling.
    go->SetActive(false);
    go->transform()->SetParent(car, false);
    go->transform()->SetLocalPosition({0.f, 0.7f, 1.9f});
    AddBurst(go->transform(), {"Sparks", 22, 7.f, 5.f, 0.35f, 0.3f, 0.3f, 0.35f, 0.25f, Color(1.f, 0.95f, 0.6f, 1.f),
                               Color(1.f, 0.6f, 0.15f, 1.f), Color(1.f, 0.3f, 0.f, 0.f), 1.2f, 1.f, true});
    AddBurst(go->transform(), {"Dust", 8, 2.f, 1.5f, 0.9f, 0.5f, 2.5f, 0.6f, 0.3f, Color(0.8f, 0.78f, 0.74f, 0.6f),
                               Color(0.7f, 0.68f, 0.64f, 0.5f), Color(1.f, 1.f, 1.f, 0.f), -0.1f, 2.f, false});
    // destroyWhenDone stays false, so the object only switches itself off and is ready for the
    // next hit.
    go->AddComponent<OneShotEffect>()->lifetime = 0.7f;
    return go;
}

Prefab PlayerBlastEffectPrefab() { return ExplosionPrefab("Player_BlastEffect", 1.4f, 3.f); }
Prefab BarrelBlastEffectPrefab() { return ExplosionPrefab("barrel_BlastEffect", 1.f, 2.5f); }
Prefab BarricadeExplosionPrefab() {
    return Prefab("barricade_Explosion", [](GameObject& root) {
        // Splinters of the red and white boards rather than fire.
        AddBurst(root.transform(), {"Splinters", 24, 8.f, 4.f, 0.4f, 0.3f, 1.f, 1.f, 0.4f, Color(0.9f, 0.1f, 0.1f, 1.f),
                                    Color(1.f, 1.f, 1.f, 1.f), Color(1.f, 1.f, 1.f, 0.6f), 1.5f, 0.4f, false});
        AddBurst(root.transform(), {"Dust", 12, 2.5f, 2.f, 1.2f, 0.6f, 2.5f, 0.9f, 0.4f, Color(0.8f, 0.76f, 0.7f, 0.7f),
                                    Color(0.7f, 0.66f, 0.6f, 0.6f), Color(1.f, 1.f, 1.f, 0.f), -0.1f, 2.f, false});
        auto* fx = root.AddComponent<OneShotEffect>();
        fx->lifetime = 2.f;
        fx->destroyWhenDone = true;
    });
}

Prefab WaterSplashPrefab() {
    return Prefab("WaterSplash", [](GameObject& root) {
        AddBurst(root.transform(), {"Splash", 20, 4.f, 2.f, 0.5f, 0.3f, 1.5f, 0.8f, 0.3f, Color(0.9f, 0.97f, 1.f, 0.9f),
                                    Color(0.7f, 0.88f, 1.f, 0.8f), Color(1.f, 1.f, 1.f, 0.f), 1.f, 0.5f, false});
        auto* fx = root.AddComponent<OneShotEffect>();
        fx->lifetime = 1.5f;
        fx->destroyWhenDone = true;
    });
}

// Each call adds another hit effect child to the car, so call it once per car.
void AttachCarEffects(CarController& car) {
    car.hitEffect = MakeHitEffect(car.transform());
    car.Player_BlastEffect = PlayerBlastEffectPrefab();
    car.barrel_BlastEffect = BarrelBlastEffectPrefab();
    car.barricade_Explosion = BarricadeExplosionPrefab();
}

void AttachWaterVolume(Transform* water) {
    GameObject* go = GameObject::Create("WaterVolume");
    go->transform()->SetParent(water, false);
    // Below the road's ground boxes, so only what falls off the road reaches it.
    go->transform()->SetLocalPosition({0.f, -1.5f, 0.f});
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Two units high and centred 1.5 below the water's origin, the box spans -2.5 to -0.5 in the
    // water's local space, and reaches 200 to each side.
    box->size = {400.f, 2.f, 400.f};
    go->AddComponent<GroundTriggerChecker>();
}
