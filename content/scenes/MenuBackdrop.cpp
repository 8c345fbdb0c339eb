#include "content/scenes/MenuBackdrop.h"

#include <cmath>

#include "content/models/Models.h"
#include "content/models/RoadMeshes.h"
#include "content/prefabs/ModelObject.h"
#include "content/scenes/EndlessScene.h"
#include "content/track/TrackPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

namespace {
constexpr float kTile = 10.5f;

// Swings slowly to and fro on an arc round a point at a fixed height, looking at it: the view
// stays on the open side of the corner, clear of its buildings.
class BackdropSway : public Component {
public:
    Vector3 centre{0.f};
    float radius = 17.f;
    float height = 8.f;
    float baseAngle = 120.f;  // degrees round the vertical, 0 = looking along -z
    float swing = 22.f;       // degrees either side
    float period = 40.f;      // seconds for a swing there and back
    float lookBelow = 2.5f;   // looking under the point puts it higher on the screen
    float phase = 0.f;

    void LateUpdate() override {
        // Real time: the screen moves at one pace whatever the game's time scale was left at.
        phase += Time::unscaledDeltaTime * 6.2831853f / period;
        const float a = (baseAngle + swing * std::sin(phase)) * 3.14159265f / 180.f;
        transform()->SetPosition(centre + Vector3(std::sin(a) * radius, height, std::cos(a) * radius));
        transform()->LookAt(centre + Vector3(0.f, -lookBelow, 0.f));
    }
};

void Lighting() {
    EndlessParts::BuildWorld();
    // The backdrop's piece of track is short: the fog closes in sooner.
    RenderSettings::fogStartDistance = 40.f;
    RenderSettings::fogEndDistance = 120.f;
}

// A corner cell at the origin (entered heading +z, left heading -x) with straights either side
// and one building set beside it.
void Track(Transform* parent) {
    const std::vector<Prefab> corners = CornerStylePrefabs();
    if (!corners.empty()) {
        GameObject* corner = Object::Instantiate(corners[corners.size() > 1 ? 1 : 0], parent);
        const std::vector<Prefab> sets = BuildingSetPrefabs();
        if (!sets.empty()) Object::Instantiate(sets[0])->transform()->SetParent(corner->transform(), true);
    }
    const Prefab straight = DefaultStraightPrefab();
    if (!straight) return;
    for (int i = 1; i <= 4; ++i) {
        GameObject* in = Object::Instantiate(straight, parent);
        in->transform()->SetLocalPosition({0.f, 0.f, -kTile * static_cast<float>(i)});
        GameObject* out = Object::Instantiate(straight, parent);
        out->transform()->SetLocalPosition({-kTile * static_cast<float>(i), 0.f, 0.f});
        out->transform()->SetLocalRotation(Quat::Euler(0.f, -90.f, 0.f));
    }
}

void Water(Transform* parent) {
    GameObject* water = GameObject::Create("Water");
    water->transform()->SetParent(parent, false);
    AttachMesh(water, WaterPlaneMesh(), ModelMaterial("Water"));
    water->transform()->SetLocalPosition({0.f, -1.6f, 0.f});
}
}  // namespace

Camera* BuildMenuBackdrop() {
    Lighting();
    GameObject* world = GameObject::Create("Backdrop");
    Track(world->transform());
    Water(world->transform());

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->layer = Layers::MainScreen;
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 55.f;
    cam->farClipPlane = 200.f;
    cam->backgroundColor = RenderSettings::fogColor;
    auto* sway = camObj->AddComponent<BackdropSway>();
    sway->centre = {0.8f, 0.f, 0.6f};
    sway->LateUpdate();  // placed before the first picture
    return cam;
}
