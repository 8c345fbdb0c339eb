#pragma once
// A small headless run scene for the car: a track with fixed headings, corner cells with their
// tagged volumes placed as the shared track geometry says, a run manager that counts what it is
// told, and the car with a model, wheel mounts, skid emitters and smoke.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/services/VessaBridge.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/TrackManager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Monitor.h"
#include "game/vehicle/Skidmark.h"
#include "game/vehicle/TapHelper.h"
#include "tests/support/TestWorld.h"

namespace vt {

inline constexpr float kTile = 10.5f;
inline constexpr float kHalfCell = 5.25f;
inline constexpr float kHalfRoad = 3.6f;

// Headings from a fixed list; past its end the last heading goes on.
class TestTrack : public TrackManager {
public:
    std::vector<Vector3> headings{Vec3::forward};
    int index = 0;
    int cornersPassed = 0;
    Vector3 GetDirections(int i) override {
        const int n = static_cast<int>(headings.size());
        return headings[std::min(index + i, n - 1)];
    }
    void CornerPassed() override {
        ++index;
        ++cornersPassed;
    }
};

// A run manager that only records what the car and the themes tell it.
class TestRunManager : public GameManager {
public:
    int awards = 0;
    void AddScore(int, std::string) override { ++awards; }
    void UpdateScoreMultiplier(int) override {}
    void GameOver() override {}
    void GameWin() override {}
    void GameLoose() override {}
    void LevelCompleted() override {}
    void WatchVideoAlert() override {}
    void OnAwake() override {}
    void SetActiveBestScore() override {}
};

// Takes the car's corner flag each physics step, as the run display's turns bar does.
class TurnsBar : public Component {
public:
    int fills = 0;
    void FixedUpdate() override {
        if (!CarController::turnsFillBar) return;
        CarController::turnsFillBar = false;
        ++fills;
    }
};

// Records what the car's trigger box meets (sits on the car's object).
class ContactProbe : public Component {
public:
    std::vector<std::string> entered;
    int Count(const std::string& tag) const { return static_cast<int>(std::count(entered.begin(), entered.end(), tag)); }
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject()->tag); }
};

inline GameObject* Volume(Transform* parent, const char* tag, Vector3 center, Vector3 size) {
    GameObject* go = GameObject::Create(tag);
    go->tag = tag;
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(center);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return go;
}

// A corner cell in its own space: entered heading +z, left heading -x.
inline Prefab CornerTemplate(bool walls = true) {
    return Prefab("TestCorner", [walls](GameObject& root) {
        Transform* t = root.transform();
        // Each volume's object sits at the cell centre in x/z where the car reads its position.
        Volume(t, "Corner", {0, 1.25f, 0}, {10.5f, 2.5f, 10.5f});
        Volume(t, "Perfectlane", {-8.8f, 0.25f, 0}, {6.4f, 0.5f, 0.8f});
        Volume(t, "CornerPassed", {-16.f, 1.25f, 0}, {2.f, 2.5f, 10.f});
        if (!walls) return;
        Volume(t, "Wall", {0, 1.25f, 6.55f}, {11.f, 2.5f, 1.9f});
        Volume(t, "Wall", {-15.6f, 1.25f, 5.1f}, {20.7f, 2.5f, 1.8f});
        Volume(t, "Wall", {-15.6f, 1.25f, -5.1f}, {20.7f, 2.5f, 1.8f});
    });
}

// Places a corner at a cell centre, looking along the incoming heading and mirrored when the
// turn goes to the template's +x side.
inline GameObject* PlaceCorner(const Prefab& corner, Vector3 cell, Vector3 in, Vector3 out) {
    const Quaternion rot = Quat::LookRotation(in, Vec3::up);
    GameObject* go = Object::Instantiate(corner, cell, rot);
    const bool towardMinusX = Vec3::Distance(rot * Vector3(-1, 0, 0), out) < 1e-3f;
    go->transform()->SetLocalScale({towardMinusX ? 1.f : -1.f, 1.f, 1.f});
    return go;
}

// A model with the four wheel mounts, like the vehicle templates.
inline Prefab ModelTemplate() {
    return Prefab("TestCarBody", [](GameObject& root) {
        const struct {
            const char* name;
            Vector3 at;
        } mounts[] = {{"FLWheel", {-0.7f, 0.3f, 1.2f}}, {"FRWheel", {0.7f, 0.3f, 1.2f}},
                      {"RLWheel", {-0.7f, 0.3f, -1.2f}}, {"RRWheel", {0.7f, 0.3f, -1.2f}}};
        for (const auto& m : mounts) {
            GameObject* w = GameObject::Create(m.name);
            w->transform()->SetParent(root.transform(), false);
            w->transform()->SetLocalPosition(m.at);
        }
    });
}

inline Prefab WheelTemplate() {
    return Prefab("TestWheel", [](GameObject& root) { root.transform()->SetLocalScale(Vector3(0.5f)); });
}

inline Prefab SmokeTemplate() {
    return Prefab("TestSmoke", [](GameObject& root) { root.AddComponent<ParticleSystem>(); });
}

// Statics as at application start, plus a player who has finished the help on stage 1.
inline void FreshStatics() {
    CarController::ResetStatics();
    TapHelper::ResetStatics();
    ThemeManager::ResetStatics();
    UpgradeScore_Manager::ResetStatics();
    GameManager_Endless::ResetStatics();
    VessaBridge::ResetStatics();
    GamePlayScreenButtons::OnGamePaused.Clear();
    GamePlayScreenButtons::OnGameResumed.Clear();
    UpgradeScore_Manager::stage_Index = 1;
    MainScreen::isHelpShowOnce = true;
    MainScreen::IsStartFromMainScreen = false;
}

struct SceneOptions {
    std::vector<Vector3> headings{Vec3::forward, Vec3::right};
    SceneType sceneType = SceneType::Endless;
    Drivetrain drivetrain = Drivetrain::RearWheel;
    bool withManager = true;
    bool withThemes = true;
    bool withModel = true;
    int skids = 2;
};

// The objects of one scene. Build() creates them in the order a run scene does.
struct VehicleScene : TestWorld {
    TestTrack* track = nullptr;
    TestRunManager* manager = nullptr;
    TurnsBar* turnsBar = nullptr;
    CarController* car = nullptr;
    ContactProbe* probe = nullptr;
    std::shared_ptr<CarInfo> info = std::make_shared<CarInfo>();

    VehicleScene() { FreshStatics(); }
    ~VehicleScene() { MainScreen::isHelpShowOnce = false; }

    void Build(const SceneOptions& o = {}) {
        track = GameObject::Create("Track")->AddComponent<TestTrack>();
        track->headings = o.headings;
        CarController::track = track;
        if (o.withManager) {
            GameObject* gm = GameObject::Create("GameManager");
            manager = gm->AddComponent<TestRunManager>();
            manager->sceneType = o.sceneType;
            turnsBar = gm->AddComponent<TurnsBar>();
        }
        if (o.withThemes) GameObject::Create("Themes")->AddComponent<ThemeManager>();

        info->drivetrain = o.drivetrain;
        if (o.withModel) {
            info->carBody = ModelTemplate();
            info->wheelPrefab = WheelTemplate();
        }
        GameObject* go = GameObject::Create("Car");
        for (int i = 0; i < o.skids; ++i) {
            GameObject* s = GameObject::Create("Skid" + std::to_string(i));
            s->transform()->SetParent(go->transform(), false);
            s->transform()->SetLocalPosition({i == 0 ? -0.7f : 0.7f, 0.02f, -1.2f});
            s->AddComponent<Skidmark>();
        }
        car = go->AddComponent<CarController>();
        car->carInfo = info;
        car->smokeParticle = SmokeTemplate();
        probe = go->AddComponent<ContactProbe>();
        Step();
    }

    Vector3 pos() const { return car->transform()->position(); }
    float Yaw() const { return Quat::EulerAngles(car->transform()->rotation()).y; }

    // Steps until the car's centre reaches `along` on its current heading line through `from`.
    bool DriveUntilAlong(Vector3 from, Vector3 heading, float along, int maxFrames = 4000) {
        return StepUntil([&] { return glm::dot(pos() - from, heading) >= along; }, maxFrames);
    }
};

}  // namespace vt
