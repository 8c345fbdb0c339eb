/*
 * Builds a small self-running scene: a square road, a car that drives round it, a camera that
 * follows, and a title with a sound button. The driver and the road work from the same tile
 * constants and the same tables of leg starts and directions, which is what keeps the car on the
 * tiles. Each frame the driver turns the distance travelled into a position and heading, and the
 * camera then eases towards a point behind the car. Smoke and skid trails are children of the car,
 * so they move with it.
 */
#include "content/scenes/ShowcaseScene.h"

#include "content/audio/SoundBank.h"
#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/textures/ProceduralTextures.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"

namespace {
// Tile length and road width repeat kTileLength and kRoadWidth in the Asphalt texture; change them
// together or the painted lines lose their proportions.
constexpr float kTile = 10.5f;
constexpr float kRoad = 7.2f;
constexpr int kLegTiles = 6;

// Drives round a closed square of four legs, turning right at each corner.
class ShowcaseDriver : public Component {
public:
    float speed = 14.f;
    void Update() override {
        // A leg is seven tiles long, 10.5 * 7 = 73.5 units, because the corner tile counts as one
        // more than kLegTiles.
        const float leg = kTile * (kLegTiles + 1);
        distance_ += speed * Time::deltaTime;
        // A lap is 294 units, 21 seconds at the default speed. Whole laps are subtracted until the
        // distance is below one lap, which keeps side within 0 to 3 even after a long frame.
        const float total = leg * 4.f;
        while (distance_ >= total) distance_ -= total;
        // At distance 100, side is 1 and along is 26.5, so the car stands at (26.5, 0, 73.5) with
        // a heading of 90 degrees.
        const int side = static_cast<int>(distance_ / leg);
        const float along = distance_ - side * leg;
        static const Vector3 dirs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
        static const Vector3 starts[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
        const Vector3 pos = starts[side] * leg + dirs[side] * along;
        transform()->SetPosition(pos);
        transform()->SetRotation(Quat::Euler(0.f, side * 90.f, 0.f));
    }

private:
    float distance_ = 0.f;
};

// Follows in LateUpdate, after the driver has moved the car in Update, so it aims at this frame's
// position and not the last one.
class ShowcaseCamera : public Component {
public:
    Ref<Transform> target;
    void LateUpdate() override {
        if (!target) return;
        const Vector3 back = -target->forward() * 9.f + Vector3(0, 7.f, 0);
        const Vector3 want = target->position() + back;
        // The exponential makes the easing independent of frame rate: two short steps close the
        // same share of a gap as one long step. A quarter of a second closes about 63 percent of
        // it.
        const float k = 1.f - std::exp(-4.f * Time::deltaTime);
        transform()->SetPosition(Vec3::Lerp(transform()->position(), want, k));
        transform()->LookAt(target->position() + target->forward() * 6.f);
    }
};

std::shared_ptr<Material> RoadMaterial() {
    auto m = std::make_shared<Material>("Road");
    m->mainTexture = ProceduralTextures::Asphalt();
    m->useVertexColor = true;
    return m;
}

// Each side lays seven tiles, at 0 to 63 units along the leg. The corner at 73.5 is left to the
// first tile of the next side, so no two tiles overlap exactly.
void BuildRoad() {
    auto roadMat = RoadMaterial();
    auto tile = MeshBuilder::Box({kRoad, 0.2f, kTile}, Color::White(), 0.f);
    auto grass = ModelMaterial("Lit");
    const float leg = kTile * (kLegTiles + 1);
    // Ground under everything.
    GameObject* ground = GameObject::Create("Ground");
    AttachMesh(ground, MeshBuilder::Plane(400.f, 400.f, 0.f, Color::Bytes(74, 142, 62)), grass);
    // Centred under the square and slightly below y 0, so the grass doesn't flicker through the
    // road surface.
    ground->transform()->SetPosition({leg * 0.5f, -0.12f, leg * 0.5f});
    // These tables must match the ones in ShowcaseDriver::Update, or the car leaves the road.
    static const Vector3 dirs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    static const Vector3 starts[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i <= kLegTiles; ++i) {
            GameObject* t = GameObject::Create("Tile");
            AttachMesh(t, tile, roadMat);
            // Lowered by half the 0.2 thickness, so that a box centred on its origin has its top
            // at y 0, the height the car drives at.
            t->transform()->SetPosition(starts[side] * leg + dirs[side] * (i * kTile) + Vector3(0, -0.1f, 0));
            t->transform()->SetRotation(Quat::Euler(0, side * 90.f, 0));
        }
    }
    // A few trees and buildings for depth.
    const char* scenery[] = {"PineTree", "RoundTree", "LampPost", "TowerBlock", "House", "PalmTree"};
    for (int i = 0; i < 24; ++i) {
        const Model* m = FindModel(scenery[i % 6]);
        if (!m) continue;
        GameObject* s = SpawnModel(*m);
        // 0.2618 radians is 15 degrees, so 24 objects make one full circle. Even ones stand about
        // 27.6 units from the centre and odd ones about 9.2, inside the road, whose centre line is
        // 36.75 away.
        const float a = i * 0.2618f;
        const float r = (i % 2 ? 0.25f : 0.75f) * leg;
        s->transform()->SetPosition({leg * 0.5f + std::cos(a) * r * 0.5f, 0.f, leg * 0.5f + std::sin(a) * r * 0.5f});
    }
}
}  // namespace

// A title and a button that plays the perfect-drift chime.
void BuildShowcaseInterface() {
    Canvas* canvas = UiKit::MakeCanvas("Interface");
    Transform* root = canvas->transform();
    UiKit::Label("Title", root, "CORNERLINE", 120, {0.5f, 1.f}, {0, -120}, {1000, 180});
    UiKit::Label("Hint", root, "Hold to drift, release to turn", 52, {0.5f, 1.f}, {0, -260}, {1000, 90});
    Image* face = UiKit::Panel("ChimeButton", root, Color::Bytes(60, 200, 110), {0.5f, 0.f}, {0, 160}, {520, 170});
    UiKit::Label("ChimeLabel", face->transform(), "PLAY SOUND", 64, {0.5f, 0.5f}, {0, 0}, {520, 170});
    auto* button = face->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    auto* source = face->gameObject()->AddComponent<AudioSource>();
    // The callback tests this Ref, so a click does nothing once the audio source is gone.
    Ref<AudioSource> src = source;
    button->onClick.Add([src] {
        if (src) src->PlayOneShot(SoundBank::Get().Clip("perfect_drift"));
    });
}

void BuildShowcaseScene() {
    RenderSettings::ambientSkyColor = Color::Bytes(170, 205, 255);
    RenderSettings::ambientEquatorColor = Color::Bytes(150, 160, 170);
    RenderSettings::ambientGroundColor = Color::Bytes(80, 90, 70);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Bytes(190, 215, 245);
    RenderSettings::fogStartDistance = 40.f;
    RenderSettings::fogEndDistance = 140.f;

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;
    light->color = Color::Bytes(255, 246, 230);
    sun->transform()->SetRotation(Quat::Euler(50.f, -30.f, 0.f));

    BuildRoad();

    GameObject* car = SpawnModel("SportsCar");
    // Without the model an empty object takes its place, so the driver, the effects and the camera
    // still have something to attach to.
    if (!car) car = GameObject::Create("Car");
    car->AddComponent<ShowcaseDriver>();
    GameObject* smoke = GameObject::Create("Smoke");
    smoke->transform()->SetParent(car->transform(), false);
    smoke->transform()->SetLocalPosition({0, 0.3f, -2.f});
    smoke->transform()->SetLocalRotation(Quat::Euler(-20.f, 180.f, 0.f));
    auto* ps = smoke->AddComponent<ParticleSystem>();
    // World space leaves the puffs where they were emitted; in local space they would travel along
    // with the car.
    ps->simulationSpace = ParticleSpace::World;
    ps->rateOverTime = 30.f;
    ps->startSpeed = 1.5f;
    ps->startSize = 0.6f;
    ps->startLifetime = 1.2f;
    ps->startColor = Color(0.9f, 0.9f, 0.9f, 0.7f);
    ps->endSizeMultiplier = 3.f;
    auto smokeMat = std::make_shared<Material>("Smoke");
    smokeMat->mainTexture = ProceduralTextures::SmokePuff();
    smokeMat->blend = BlendMode::Transparent;
    smokeMat->shading = Shading::Unlit;
    ps->material = smokeMat;
    // One trail behind each side of the car. Lasting 2.5 seconds at 14 units a second, each is
    // about 35 units long.
    for (float x : {-0.8f, 0.8f}) {
        GameObject* mark = GameObject::Create("Skid");
        mark->transform()->SetParent(car->transform(), false);
        mark->transform()->SetLocalPosition({x, 0.f, -1.3f});
        auto* trail = mark->AddComponent<TrailRenderer>();
        trail->width = 0.35f;
        trail->time = 2.5f;
        auto trailMat = std::make_shared<Material>("Skid");
        trailMat->blend = BlendMode::Transparent;
        trailMat->shading = Shading::Unlit;
        trail->material = trailMat;
    }

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    // The backdrop matches the fog, so distant ground fades into it. Fog is complete at 140, well
    // before the far plane at 400 cuts anything off.
    cam->backgroundColor = RenderSettings::fogColor;
    cam->fieldOfView = 60.f;
    cam->farClipPlane = 400.f;
    camObj->AddComponent<ShowcaseCamera>()->target = car->transform();
    // This is the point the follow camera wants when the car is at the origin facing +Z, so the
    // scene opens without a swoop.
    camObj->transform()->SetPosition({0, 7, -9});

    BuildShowcaseInterface();
}
