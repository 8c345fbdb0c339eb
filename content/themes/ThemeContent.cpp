/*
 * Turns the theme table into live scene objects along two paths. AttachThemeContent builds an
 * inactive "Environment" tree, fills the handler's per-theme arrays from the table, and switches
 * the tree on last. WithThemeTails wraps a vehicle prefab so that each copy also gets tail
 * emitters, grouped by theme. Both paths index by the theme's position in the table and build no
 * theme objects when the table has no value. Sprite materials, facades and the water ripple are
 * function-local statics, so they outlive a single stage.
 */
#include "content/themes/ThemeContent.h"

#include <string>
#include <vector>

#include "content/models/Models.h"
#include "content/textures/ProceduralTextures.h"
#include "content/themes/ThemeTable.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/themes/ArrayHolder.h"
#include "game/themes/Complement_PopupText.h"
#include "game/themes/EnvironmentHandler.h"
#include "game/themes/ThemeManager.h"
#include "game/track/FlashingLight1.h"

using ThemeTable::EffectKind;
using ThemeTable::TailKind;

namespace {

// Both materials are made on the first call and then shared by every system built here, so a later
// change to one shows on all its users. A blend other than Additive gets the transparent one. The
// sprite is white, so the tint has to come through the vertex colours.
std::shared_ptr<Material> SpriteMaterial(BlendMode blend) {
    auto make = [](BlendMode b) {
        auto m = std::make_shared<Material>(b == BlendMode::Additive ? "ThemeGlowSprite" : "ThemeSprite");
        m->mainTexture = ProceduralTextures::SoftDot(64);
        m->shading = Shading::Unlit;
        m->blend = b;
        m->useVertexColor = true;
        return m;
    };
    static const std::shared_ptr<Material> additive = make(BlendMode::Additive);
    static const std::shared_ptr<Material> transparent = make(BlendMode::Transparent);
    return blend == BlendMode::Additive ? additive : transparent;
}

// Keeps the world effects and the road light around the car, a little ahead of it.
class FollowPlayerAhead : public Component {
public:
    float ahead = 14.f;
    // Looks the player up once. If nothing carries the tag at this moment, target stays empty and
    // LateUpdate leaves the object where it is.
    void Start() override {
        if (GameObject* player = GameObject::FindWithTag("Player")) target = player->transform();
    }
    // Flattening the forward vector keeps a pitched car from pushing the effects up or down. A
    // level car at z = 100 facing +z puts this object at z = 114. Only the position is written, so
    // the effect boxes do not turn with the car.
    void LateUpdate() override {
        Transform* t = target.get();
        if (!t) return;
        Vector3 forward = t->forward();
        forward.y = 0.f;
        transform()->SetPosition(t->position() + forward * ahead);
    }

private:
    Ref<Transform> target;
};

// Common base for effects and tails: callers override single fields afterwards, so anything they
// leave alone keeps the values set here. World space leaves emitted particles behind as the
// emitter moves on with the car.
ParticleSystem* NewSystem(GameObject* go, BlendMode blend, Color a, Color b) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->simulationSpace = ParticleSpace::World;
    ps->looping = true;
    ps->playOnAwake = true;
    ps->startColor = a;
    ps->startColorAlt = b;
    ps->endColor = Color(1.f, 1.f, 1.f, 0.f);
    ps->material = SpriteMaterial(blend);
    return ps;
}

// A box of the world around the car. `down` points the emission downward (falling effects), `up`
// upward; otherwise particles drift forward a little.
void WorldBox(ParticleSystem& ps, Vector3 size, float y, int direction) {
    ps.shape = ParticleShape::Box;
    Transform* t = ps.transform();
    t->SetLocalPosition({0.f, y, 0.f});
    if (direction < 0) {
        t->SetLocalRotation(Quat::Euler(90.f, 0.f, 0.f));  // +z down; the box's y runs along the road
        // The tilt swaps the box's y and z axes, so the sizes are swapped to match. Rain's {46, 2,
        // 70} becomes {46, 70, 2}, which after the rotation is again 46 wide, 2 high and 70 along
        // the road.
        ps.boxSize = {size.x, size.z, size.y};
    } else if (direction > 0) {
        t->SetLocalRotation(Quat::Euler(-90.f, 0.f, 0.f));
        ps.boxSize = {size.x, size.z, size.y};
    } else {
        ps.boxSize = size;
    }
}

// Returns the effect object still inactive, whatever the theme; the caller decides which one runs.
// The index in the name keeps two themes with the same effect kind apart.
GameObject* BuildEffect(Transform* parent, const ThemeTable::Theme& theme, int index) {
    GameObject* go = GameObject::Create("Effect_" + std::to_string(index) + "_" +
                                        std::string(ThemeTable::EffectKindName(theme.effect)));
    go->transform()->SetParent(parent, false);
    go->SetActive(false);
    const Color a = theme.effectColour, b = theme.effectColourAlt;
    ParticleSystem* ps = nullptr;
    switch (theme.effect) {
        case EffectKind::Dust:
        case EffectKind::Pollen:
            // Only the colour channels come from the table here; the alphas are fixed so that the
            // motes stay faint.
            ps = NewSystem(go, BlendMode::Transparent, Color(a.r, a.g, a.b, 0.55f), Color(b.r, b.g, b.b, 0.35f));
            WorldBox(*ps, {46.f, 6.f, 70.f}, 3.f, 0);
            ps->startSpeed = 0.2f, ps->startSpeedRandom = 0.4f, ps->startSize = 0.12f, ps->startSizeRandom = 0.08f;
            ps->startLifetime = 4.f, ps->startLifetimeRandom = 2.f, ps->rateOverTime = 30.f, ps->maxParticles = 200;
            // A slightly negative modifier lets pollen float upward, while dust hangs without
            // gravity.
            ps->gravityModifier = theme.effect == EffectKind::Pollen ? -0.01f : 0.f;
            break;
        case EffectKind::Leaves:
            ps = NewSystem(go, BlendMode::Transparent, a, b);
            WorldBox(*ps, {46.f, 10.f, 70.f}, 7.f, 0);
            ps->startSpeed = 0.6f, ps->startSpeedRandom = 1.2f, ps->startSize = 0.32f, ps->startSizeRandom = 0.15f;
            ps->startLifetime = 4.5f, ps->startLifetimeRandom = 1.5f, ps->rateOverTime = 45.f, ps->maxParticles = 300;
            ps->gravityModifier = 0.025f, ps->drag = 0.4f;
            break;
        case EffectKind::Rain:
            ps = NewSystem(go, BlendMode::Transparent, Color(a.r, a.g, a.b, 0.7f), Color(b.r, b.g, b.b, 0.5f));
            WorldBox(*ps, {46.f, 2.f, 70.f}, 18.f, -1);
            // Speed and lifetime have to cover the fall together: 26 x 0.75 = 19.5 units, against
            // a box centred 18 up. Lowering either one alone ends the drops in mid-air.
            ps->startSpeed = 26.f, ps->startSpeedRandom = 6.f, ps->startSize = 0.11f, ps->startSizeRandom = 0.05f;
            // The cap has to stay above rate times lifetime or emission is held back: 380 x 0.75 =
            // 285 drops, under 320.
            ps->startLifetime = 0.75f, ps->rateOverTime = 380.f, ps->maxParticles = 320;
            ps->colorOverLifetime = false;
            break;
        case EffectKind::Snow:
        case EffectKind::Confetti:
            ps = NewSystem(go, BlendMode::Transparent, a, b);
            WorldBox(*ps, {46.f, 2.f, 70.f}, 15.f, -1);
            ps->startSpeed = 2.2f, ps->startSpeedRandom = 1.2f, ps->startSize = 0.24f, ps->startSizeRandom = 0.14f;
            ps->startLifetime = 6.f, ps->rateOverTime = 70.f, ps->maxParticles = 450;
            // Replaces the full fade from NewSystem, so flakes and confetti are still visible late
            // in their fall. About 70 x 6 = 420 are alive at once, under the cap of 450.
            ps->endColor = Color(1.f, 1.f, 1.f, 0.6f);
            break;
        case EffectKind::Fireflies:
        case EffectKind::Stars:
            ps = NewSystem(go, BlendMode::Additive, a, b);
            // Stars get a taller and higher box than fireflies: 12 high around y = 7 covers 1 to
            // 13, while 5 high around 2.5 covers 0 to 5.
            WorldBox(*ps, {46.f, theme.effect == EffectKind::Stars ? 12.f : 5.f, 70.f},
                     theme.effect == EffectKind::Stars ? 7.f : 2.5f, 0);
            ps->startSpeed = 0.f, ps->startSpeedRandom = 0.8f, ps->startSize = 0.26f, ps->startSizeRandom = 0.22f;
            ps->startLifetime = 2.f, ps->startLifetimeRandom = 1.5f, ps->rateOverTime = 60.f, ps->maxParticles = 240;
            ps->endSizeMultiplier = 0.3f;
            break;
        case EffectKind::Sparks:
        case EffectKind::Embers:
            ps = NewSystem(go, BlendMode::Additive, a, b);
            WorldBox(*ps, {46.f, 1.f, 70.f}, 0.4f, +1);
            ps->startSpeed = theme.effect == EffectKind::Sparks ? 4.f : 1.2f, ps->startSpeedRandom = 2.f;
            ps->startSize = 0.14f, ps->startSizeRandom = 0.1f;
            // Embers live longest and set the cap for both kinds: 90 x 4 = 360.
            ps->startLifetime = theme.effect == EffectKind::Sparks ? 1.1f : 4.f, ps->rateOverTime = 90.f;
            ps->maxParticles = 360;
            // Sparks are pulled back down after their jump; embers keep drifting up.
            ps->gravityModifier = theme.effect == EffectKind::Sparks ? 0.35f : -0.01f;
            break;
        case EffectKind::Bubbles:
            ps = NewSystem(go, BlendMode::Transparent, Color(a.r, a.g, a.b, 0.6f), Color(b.r, b.g, b.b, 0.4f));
            // The box lies below the followed position, so bubbles rise into view from underneath
            // and swell to 1.6 times their size on the way.
            WorldBox(*ps, {46.f, 1.f, 70.f}, -1.2f, +1);
            ps->startSpeed = 1.3f, ps->startSpeedRandom = 1.f, ps->startSize = 0.22f, ps->startSizeRandom = 0.25f;
            ps->startLifetime = 5.f, ps->rateOverTime = 55.f, ps->maxParticles = 300;
            ps->endSizeMultiplier = 1.6f;
            break;
    }
    return go;
}

// Size, floors and columns stay at the FacadeOptions defaults, so each theme's facade has the same
// window grid and a swap changes the look but not the layout.
std::shared_ptr<Texture2D> FacadeTexture(const ThemeTable::FacadeLook& look, int index) {
    ProceduralTextures::FacadeOptions o;
    o.wall = look.wall;
    o.frame = look.frame;
    o.window = look.window;
    o.windowHighlight = look.highlight;
    o.litWindow = look.lit;
    o.litFraction = look.litFraction;
    // The seed differs per theme and is fixed by the index, so a theme gets the same pixels on
    // every run. Theme 0 uses 17, the default seed.
    o.seed = 17u + static_cast<uint32_t>(index);
    auto texture = ProceduralTextures::BlockFacade(o);
    texture->name = "Facade_Theme_" + std::to_string(index);
    return texture;
}

// Built once: the textures are shared by every later stage load.
const std::vector<std::shared_ptr<Texture2D>>& FacadeTextures(const ThemeTable::Table& table) {
    // The lambda runs on the first call only, so a different table passed later would have no
    // effect. Entry i belongs to theme i, which the handler's other arrays rely on too.
    static const std::vector<std::shared_ptr<Texture2D>> textures = [&table] {
        std::vector<std::shared_ptr<Texture2D>> out;
        for (std::size_t i = 0; i < table.themes.size(); ++i)
            out.push_back(FacadeTexture(table.themes[i].facade, static_cast<int>(i)));
        return out;
    }();
    return textures;
}

// Like the facades, the ripple keeps the colours of the first table it is given.
std::shared_ptr<Texture2D> CalmWater(const ThemeTable::Table& table) {
    static const std::shared_ptr<Texture2D> texture =
        ProceduralTextures::Water(128, table.rippleDeep, table.rippleLight);
    return texture;
}

// Takes the first directional light in the list, or null when the scene has none. The sun must
// therefore exist before AttachThemeContent runs.
Light* FindSun() {
    for (Light* l : Light::All())
        if (l->type == LightKind::Directional) return l;
    return nullptr;
}

}  // namespace

EnvironmentHandler* AttachThemeContent(GameObject* runManager) {
    // Done before the table check, so the pop-up is there even when the themes failed to load. The
    // test keeps a second call from adding another one.
    if (!runManager->GetComponent<Complement_PopupText>()) runManager->AddComponent<Complement_PopupText>();
    const auto& table = ThemeTable::Themes();
    if (!table) return nullptr;

    GameObject* go = GameObject::Create("Environment");
    // Stays inactive until the arrays are filled and the ThemeManager is linked, so the handler
    // does not start on half-built data.
    go->SetActive(false);
    auto* env = go->AddComponent<EnvironmentHandler>();
    env->blockMaterial = ModelMaterial("Facade");
    env->blockTextureArray = FacadeTextures(*table);
    env->waterPlaneMaterial = ModelMaterial("Water");
    env->waterPlaneMaterial->mainTexture = CalmWater(*table);
    env->skyCamera = Camera::main();
    env->sunLight = FindSun();

    GameObject* around = GameObject::Create("ThemeEffects");
    around->transform()->SetParent(go->transform(), false);
    // The lamp and all effects hang under this object, so moving it alone carries them along with
    // the car.
    around->AddComponent<FollowPlayerAhead>();
    GameObject* lamp = GameObject::Create("FlashLight");
    lamp->transform()->SetParent(around->transform(), false);
    lamp->transform()->SetLocalPosition({0.f, 7.f, 0.f});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightKind::Point;
    light->range = 30.f;
    env->flashLightSource = light;
    // The themes switch its flicker on and off; off, the lamp shines steadily.
    env->flashLight = lamp->AddComponent<FlashingLight1>();

    // Each pass adds exactly one entry to every array below, which keeps index i meaning the same
    // theme in all of them. A skipped entry would shift all later themes.
    for (std::size_t i = 0; i < table->themes.size(); ++i) {
        const ThemeTable::Theme& t = table->themes[i];
        env->flashLightEnabled.push_back(t.flashFlicker);
        env->equatorColour.push_back(t.equator);
        env->groundColour.push_back(t.ground);
        env->waterPlaneColour.push_back(t.water);
        env->skyColour.push_back(t.sky);
        env->fogColour.push_back(t.fog);
        env->sunColour.push_back(t.sunColour);
        env->sunIntensity.push_back(t.sunIntensity);
        // The intensity is folded into the colour, so one array carries both. A channel of 0.5 at
        // intensity 4 becomes 2, so values above 1 are expected here.
        env->flashLightColour.push_back(Color(t.flashColour.r * t.flashIntensity, t.flashColour.g * t.flashIntensity,
                                              t.flashColour.b * t.flashIntensity));
        env->EnvironmentParticalEffects.push_back(
            BuildEffect(around->transform(), t, static_cast<int>(i))->transform());
    }
    // Theme 0's effect is the calm base that stays on under every theme.
    if (!env->EnvironmentParticalEffects.empty()) env->EnvironmentParticalEffects[0]->gameObject()->SetActive(true);

    if (ThemeManager* themes = runManager->GetComponent<ThemeManager>()) themes->environmentHandler_ref = env;
    go->SetActive(true);
    return env;
}

namespace {

// Sets a narrow cone as the default and lets each kind override it. The system is returned so that
// a caller can adjust it further, as the wheelie burst does with its rate.
ParticleSystem* BuildTail(GameObject* go, const ThemeTable::TailLook& look) {
    // Additive blending can only brighten what lies behind it, which suits fire and light. Smoke,
    // bubbles, snow and confetti need ordinary transparency to keep their own colour.
    const bool glows = look.kind != TailKind::Exhaust && look.kind != TailKind::Bubbles &&
                       look.kind != TailKind::Snow && look.kind != TailKind::Confetti;
    ParticleSystem* ps =
        NewSystem(go, glows ? BlendMode::Additive : BlendMode::Transparent, look.colour, look.colourAlt);
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 12.f;
    ps->shapeRadius = 0.08f;
    ps->maxParticles = 90;
    switch (look.kind) {
        case TailKind::Exhaust:
            ps->startLifetime = 0.55f, ps->startSpeed = 1.6f, ps->startSize = 0.3f, ps->endSizeMultiplier = 2.6f;
            ps->rateOverTime = 26.f, ps->drag = 1.2f;
            // These alphas replace the ones from the table, so a theme picks the smoke's hue but
            // not its density.
            ps->startColor.a = 0.55f, ps->startColorAlt.a = 0.4f;
            break;
        case TailKind::Flame:
            ps->startLifetime = 0.22f, ps->startSpeed = 5.f, ps->startSize = 0.42f, ps->endSizeMultiplier = 0.3f;
            ps->rateOverTime = 70.f;
            break;
        case TailKind::Sparks:
        case TailKind::Confetti:
            ps->startLifetime = 0.45f, ps->startSpeed = 5.f, ps->startSpeedRandom = 3.f, ps->startSize = 0.12f;
            ps->shapeAngle = 28.f, ps->gravityModifier = 0.6f, ps->rateOverTime = 60.f;
            break;
        case TailKind::Glow:
            ps->startLifetime = 0.5f, ps->startSpeed = 0.4f, ps->startSize = 0.5f, ps->endSizeMultiplier = 0.2f;
            ps->rateOverTime = 90.f;
            break;
        case TailKind::Stars:
        case TailKind::Embers:
            // A sphere spreads these around the exhaust point, unlike the backward cone of the
            // other kinds.
            ps->shape = ParticleShape::Sphere, ps->shapeRadius = 0.3f;
            ps->startLifetime = 0.7f, ps->startSpeed = 1.2f, ps->startSize = 0.22f, ps->startSizeRandom = 0.18f;
            ps->rateOverTime = 45.f, ps->gravityModifier = look.kind == TailKind::Embers ? -0.05f : 0.f;
            break;
        case TailKind::Bubbles:
        case TailKind::Snow:
            ps->startLifetime = 0.8f, ps->startSpeed = 1.8f, ps->startSize = 0.24f, ps->startSizeRandom = 0.12f;
            ps->rateOverTime = 35.f, ps->gravityModifier = look.kind == TailKind::Bubbles ? -0.08f : 0.15f;
            ps->startColor.a = 0.8f, ps->startColorAlt.a = 0.6f;
            break;
    }
    return ps;
}

// Exhaust points at the back of the model: two for a car, one for a narrow body (the bike).
std::vector<Vector3> TailPoints(std::string_view vehicleModel) {
    Bounds b{{-0.9f, 0.f, -2.f}, {0.9f, 1.3f, 2.f}};
    if (const Model* model = FindModel(vehicleModel)) b = ModelBounds(*model);
    const Vector3 size = b.Size();
    // At most 0.45 above the underside, and lower on a flat body: a height of 1 gives 0.35.
    const float y = b.min.y + std::min(0.45f, size.y * 0.35f);
    const float z = b.min.z - 0.05f;
    if (size.x < 1.2f) return {{b.Center().x, y, z}};
    const float x = size.x * 0.3f;
    return {{b.Center().x - x, y, z}, {b.Center().x + x, y, z}};
}

}  // namespace

void AddThemeTails(GameObject& modelRoot, std::string_view vehicleModel) {
    const auto& table = ThemeTable::Themes();
    if (!table) return;
    GameObject* reference = GameObject::Create("Tail_Particals_Refrence");
    reference->transform()->SetParent(modelRoot.transform(), false);
    GameObject* holderObject = GameObject::Create("ParticalsRefrence");
    holderObject->transform()->SetParent(reference->transform(), false);
    auto* holder = holderObject->AddComponent<ArrayHolder>();

    const std::vector<Vector3> points = TailPoints(vehicleModel);
    for (std::size_t i = 0; i < table->themes.size(); ++i) {
        GameObject* group = GameObject::Create("Theme_" + std::to_string(i));
        group->transform()->SetParent(holderObject->transform(), false);
        ParticleArray particles;
        // Falls back to the theme's default tail when the model has no entry of its own.
        const ThemeTable::TailLook& look = table->themes[i].TailFor(vehicleModel);
        for (std::size_t k = 0; k < points.size(); ++k) {
            GameObject* emitter = GameObject::Create("Tail_" + std::to_string(k));
            emitter->transform()->SetParent(group->transform(), false);
            emitter->transform()->SetLocalPosition(points[k]);
            emitter->transform()->SetLocalRotation(Quat::Euler(0.f, 180.f, 0.f));  // emit backward
            BuildTail(emitter, look);
            // Theme 0's group is the base that stays on; the others wait for their theme.
            emitter->SetActive(i == 0);
            // The emitters are switched one by one while their group object stays active, so the
            // holder needs each emitter's transform.
            particles.particles.push_back(emitter->transform());
        }
        // particleArray and transformArray grow together, so index i is theme i in both.
        holder->particleArray.push_back(std::move(particles));
        holder->transformArray.push_back(group->transform());
    }

    GameObject* wheelie = GameObject::Create("WheelieParticle");
    wheelie->transform()->SetParent(reference->transform(), false);
    // TailPoints returns one or two points, never none, so front() is valid here.
    wheelie->transform()->SetLocalPosition({0.f, 0.2f, points.front().z});
    ThemeTable::TailLook burst{TailKind::Sparks, Color::Bytes(255, 230, 120), Color::Bytes(255, 150, 40)};
    // The burst uses fixed colours for every theme. Its raised rate still fits BuildTail's cap of
    // 90: 140 x 0.45 = 63 alive.
    BuildTail(wheelie, burst)->rateOverTime = 140.f;
    wheelie->SetActive(false);
}

Prefab WithThemeTails(const Prefab& vehicle) {
    std::string model = vehicle.name();
    // Drops the eight characters of the prefix to get the model name that the table and FindModel
    // are asked for; a name without the prefix is used whole.
    if (model.rfind("Vehicle_", 0) == 0) model.erase(0, 8);
    // The vehicle and model name are captured by value, because the build function runs later,
    // when the arguments may be gone. The new prefab keeps the vehicle's name.
    return Prefab(vehicle.name(), [vehicle, model](GameObject& root) {
        vehicle.Build(root);
        AddThemeTails(root, model);
    });
}
