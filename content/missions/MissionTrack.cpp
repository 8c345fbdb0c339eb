// A mission's track, finish and celebration.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "content/missions/MissionContent.h"
#include "content/models/Models.h"
#include "content/models/RoadMeshes.h"
#include "content/prefabs/ModelObject.h"
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "game/track/TrackGenerator.h"

namespace MB = MeshBuilder;
using MissionTables::Level;

namespace MissionContent {

namespace {

constexpr int kSetSlots = TrackTables::kBuildingSetCount;

std::string CornerName(const Level& level, std::size_t k) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Corner_Mission%02d_%02zu", level.number, k + 1);
    return buf;
}

const TrackTables::RoadLook* LookOf(const Level& level) {
    const auto& tiles = TrackTables::StraightTiles();
    if (!tiles || tiles->looks.empty()) return nullptr;
    const std::size_t i = static_cast<std::size_t>(level.look - 1) % tiles->looks.size();
    return &tiles->looks[i];
}

}  // namespace

void ConfigureTrack(TrackGenerator& gen, const Level& level) {
    const auto& styles = TrackTables::CornerStyles();
    const TrackTables::RoadLook* look = LookOf(level);
    gen.rowsToSpawn = level.RowCount();
    // Row lengths come from the plan; the pool holds the six stage tiles and a few more.
    gen.minRowLength = 1;
    gen.maxRowLength = MissionTables::kPoolExtra;
    gen.plannedRowLengths = {level.start};
    gen.plannedTurns.clear();
    gen.plannedStyles.clear();
    gen.leftCornerArray.clear();
    for (std::size_t k = 0; k < level.corners.size(); ++k) {
        const MissionTables::LevelCorner& c = level.corners[k];
        gen.plannedRowLengths.push_back(c.length);
        gen.plannedTurns.push_back(c.turn);
        gen.plannedStyles.push_back(static_cast<int>(k));
        if (!styles || !look || c.style >= static_cast<int>(styles->styles.size())) continue;
        TrackTables::CornerStyle style = styles->styles[static_cast<std::size_t>(c.style)];
        if (level.laneWidth > 0.f) style.perfectLaneWidth = level.laneWidth;
        style.obstacles.insert(style.obstacles.end(), c.objects.begin(), c.objects.end());
        const Prefab corner = CornerStylePrefab(style, *look, level.look, CornerName(level, k));
        if (c.keys.empty()) {
            gen.leftCornerArray.push_back(corner);
            continue;
        }
        // The corner with its gate keys, each heading the way its road runs (the road out runs -x).
        std::vector<std::pair<MissionTables::GateKeyDef, Prefab>> keys;
        for (const MissionTables::GateKeyDef& key : c.keys) keys.emplace_back(key, GateKeyPrefab(key.doorsAhead));
        gen.leftCornerArray.emplace_back(CornerName(level, k), [corner, keys](GameObject& root) {
            corner.Build(root);
            for (const auto& [key, piece] : keys) {
                const float yaw = MissionTables::OnRoadOut(key.at) ? -90.f : 0.f;
                GameObject* holder =
                    TrackKit::Child(root.transform(), "GateKey", {key.at.x, 0.f, key.at.y}, {0.f, yaw, 0.f});
                piece.Build(*holder);
            }
        });
    }
    const std::vector<Prefab> tiles = StraightTilePrefabs();
    if (!tiles.empty()) {
        const Prefab& tile = tiles[static_cast<std::size_t>(level.look - 1) % tiles.size()];
        gen.defaultStraight = tile;
        gen.straightArray = {tile};
    }
    // Every corner of the level stands in the level's own set, whatever the player's stage.
    const std::vector<Prefab> sets = BuildingSetPrefabs();
    if (level.buildings < static_cast<int>(sets.size()))
        gen.sets.assign(kSetSlots, sets[static_cast<std::size_t>(level.buildings)]);
    gen.finishTrigger = FinishPrefab();
}

// ---------------------------------------------------------------------------------------------
// The finish

namespace {

// Poles with pennants along both verges before the line, in bright alternating colours.
std::shared_ptr<Mesh> FlagRowsMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("FinishFlags");
        const Color pole = Color::Bytes(230, 232, 236);
        const Color colours[] = {Color::Bytes(255, 64, 82), Color::Bytes(255, 206, 48), Color::Bytes(48, 160, 255),
                                 Color::Bytes(60, 220, 110)};
        int c = 0;
        for (float side : {-1.f, 1.f})
            for (float z = -30.f; z <= -4.f; z += 6.5f) {
                const float x = side * 5.2f;
                MB::Add(*m, *MB::Box({0.14f, 4.2f, 0.14f}, pole), MB::TRS({x, 2.1f, z}));
                MB::Add(*m, *MB::Box({0.06f, 1.1f, 1.6f}, colours[c++ % 4]), MB::TRS({x, 3.55f, z + 0.8f}));
            }
        // A chequered band across the road at the line (the banner's texture is on the arch).
        for (int i = 0; i < 12; ++i)
            for (int row = 0; row < 2; ++row) {
                const bool dark = (i + row) % 2 == 0;
                MB::Add(*m, *MB::Box({0.6f, 0.02f, 0.6f}, dark ? Color::Bytes(24, 24, 28) : Color::White()),
                        MB::TRS({-3.3f + 0.6f * static_cast<float>(i), 0.02f, -0.3f + 0.6f * static_cast<float>(row)}));
            }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// Tall glowing columns on both sides with a gold crown: the finish shows from far down the road.
std::shared_ptr<Mesh> BeaconsMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("FinishBeacons");
        for (float side : {-1.f, 1.f}) {
            const float x = side * 6.4f;
            MB::Add(*m, *MB::Box({0.9f, 16.f, 0.9f}, Color::Bytes(255, 236, 120)), MB::TRS({x, 8.f, 0.f}));
            MB::Add(*m, *MB::Box({1.8f, 1.2f, 1.8f}, Color::Bytes(255, 140, 40)), MB::TRS({x, 16.6f, 0.f}));
            for (float y : {4.f, 8.f, 12.f})
                MB::Add(*m, *MB::Box({1.3f, 0.35f, 1.3f}, Color::Bytes(255, 90, 60)), MB::TRS({x, y, 0.f}));
        }
        // A high bar between them with a chequered band, seen over the arch from afar.
        MB::Add(*m, *MB::Box({13.7f, 0.6f, 0.6f}, Color::Bytes(255, 206, 48)), MB::TRS({0.f, 11.f, 0.f}));
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

std::shared_ptr<Mesh> HighBannerMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = MB::Box({12.f, 2.2f, 0.2f}, Color::White(), 0.5f);
        m->name = "FinishHighBanner";
        return m;
    }();
    return mesh;
}

}  // namespace

Prefab FinishPrefab() {
    GetModel("FinishArch");
    FlagRowsMesh();
    BeaconsMesh();
    HighBannerMesh();
    return Prefab("FinishTrigger", [](GameObject& root) {
        root.tag = "FinishTrigger";
        // Across the whole road and a little beyond, thick enough for a car at top speed.
        TrackKit::AddBox(&root, {0, 2.f, 0}, {2.f * kRoadHalfWidth + 1.6f, 4.f, 2.f}, true);
        SpawnModel("FinishArch", root.transform());
        TrackKit::MeshChild(root.transform(), "FinishFlags", FlagRowsMesh(), ModelMaterial("Lit"));
        TrackKit::MeshChild(root.transform(), "FinishBeacons", BeaconsMesh(), ModelMaterial("Glow"));
        TrackKit::MeshChild(root.transform(), "FinishHighBanner", HighBannerMesh(), ModelMaterial("Checker"),
                            {0.f, 12.6f, 0.f});
    });
}

// ---------------------------------------------------------------------------------------------
// The celebration

namespace {

class PlayWhileActive : public Component {
public:
    void OnEnable() override {
        for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) {
            ps->Clear();
            ps->Play();
        }
    }
    void OnDisable() override {
        for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) ps->Stop(false);
    }
};

std::shared_ptr<Material> ConfettiMaterial() {
    static const auto m = [] {
        auto mat = std::make_shared<Material>("Confetti", Color::White());
        // Hard-edged paper chips, not soft glows: they read as confetti even when small.
        auto chip = std::make_shared<Texture2D>(8, 8, "ConfettiChip");
        chip->Fill(Color::White());
        for (int i = 0; i < 8; ++i) {
            chip->SetPixel(i, 0, Color(1.f, 1.f, 1.f, 0.f));
            chip->SetPixel(i, 7, Color(1.f, 1.f, 1.f, 0.f));
        }
        chip->Apply();
        mat->mainTexture = chip;
        mat->shading = Shading::Unlit;
        mat->blend = BlendMode::Transparent;
        mat->useVertexColor = true;
        return mat;
    }();
    return m;
}

ParticleSystem* Fountain(Transform* parent, const char* name, Vector3 at, Vector3 euler, Color a, Color b, float rate,
                         float speed) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    ps->rateOverTime = rate;
    ps->bursts = {{0.f, 60}};
    ps->maxParticles = 320;
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 22.f;
    ps->shapeRadius = 0.3f;
    // The cloud rides with the car as it rolls to a stop, so the camera never drives into it.
    ps->simulationSpace = ParticleSpace::Local;
    ps->startSpeed = speed;
    ps->startSpeedRandom = speed * 0.4f;
    ps->startSize = 0.16f;
    ps->startSizeRandom = 0.14f;
    ps->startLifetime = 1.6f;
    ps->startLifetimeRandom = 0.6f;
    ps->startColor = a;
    ps->startColorAlt = b;
    ps->endColor = Color(1.f, 1.f, 1.f, 0.f);
    ps->gravityModifier = 0.9f;
    ps->drag = 0.8f;
    ps->material = ConfettiMaterial();
    return ps;
}

}  // namespace

GameObject* MakeWinCelebration(Transform* car) {
    GameObject* go = GameObject::Create("LevelWinParticles");
    go->SetActive(false);
    go->transform()->SetParent(car, false);
    Transform* t = go->transform();
    // Two fountains of confetti either side of the car, leaning over it, and a gold burst above.
    Fountain(t, "ConfettiLeft", {-3.5f, 0.3f, 7.f}, {-65.f, 20.f, 0.f}, Color::Bytes(255, 64, 82),
             Color::Bytes(255, 206, 48), 120.f, 14.f);
    Fountain(t, "ConfettiRight", {3.5f, 0.3f, 7.f}, {-65.f, -20.f, 0.f}, Color::Bytes(48, 160, 255),
             Color::Bytes(60, 220, 110), 120.f, 14.f);
    ParticleSystem* sparkle = Fountain(t, "Sparkle", {0.f, 4.f, 8.f}, {-90.f, 0.f, 0.f}, Color::Bytes(255, 240, 160),
                                       Color::Bytes(255, 180, 60), 40.f, 8.f);
    sparkle->shapeAngle = 70.f;
    sparkle->gravityModifier = 0.4f;
    go->AddComponent<PlayWhileActive>();
    return go;
}

}  // namespace MissionContent
