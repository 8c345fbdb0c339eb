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
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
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
#include "tests/support/GameTestWorld.h"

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
    int gameOvers = 0, wins = 0, losses = 0, levelsCompleted = 0, videoAlerts = 0;
    // Kept outside the manager: the game over may load another scene, which destroys it.
    static inline int sceneGameOvers = 0;
    static inline float gameOverAt = -1.f;  // scaled time of the first game over
    void AddScore(int, std::string) override { ++awards; }
    void UpdateScoreMultiplier(int) override {}
    void GameOver() override {
        ++gameOvers;
        if (sceneGameOvers++ == 0) gameOverAt = Time::time;
    }
    void GameWin() override { ++wins; }
    void GameLoose() override { ++losses; }
    void LevelCompleted() override { ++levelsCompleted; }
    void WatchVideoAlert() override { ++videoAlerts; }
    void OnAwake() override {}
    void SetActiveBestScore() override {}
};

// The theme logic as it is, with a record of what the car told it.
class RecordingThemes : public ThemeManager {
public:
    std::vector<std::pair<bool, PopupMessageType>> calls;
    int Faults(PopupMessageType t) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), std::make_pair(false, t)));
    }
    void setContinuesPerfectDriftCount(bool perfect, PopupMessageType type) override {
        calls.emplace_back(perfect, type);
        ThemeManager::setContinuesPerfectDriftCount(perfect, type);
    }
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
    int Count(const std::string& tag) const {
        return static_cast<int>(std::count(entered.begin(), entered.end(), tag));
    }
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject()->tag); }
};

// An obstacle as the corner styles place it: a tagged trigger box on the object itself.
inline GameObject* Obstacle(const char* tag, Vector3 at, Vector3 size = {0.5f, 0.8f, 0.5f}) {
    GameObject* go = GameObject::Create(tag);
    go->tag = tag;
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = {0.f, size.y * 0.5f, 0.f};
    return go;
}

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
        // The cell's outer and far walls, and the outgoing road's edge walls (its tiles carry
        // them on the shipped track), 5.7 to 7.5 off the centre lines.
        Volume(t, "Wall", {1.125f, 1.25f, 6.6f}, {12.75f, 2.5f, 1.8f});
        Volume(t, "Wall", {6.6f, 1.25f, 0.225f}, {1.8f, 2.5f, 10.95f});
        Volume(t, "Wall", {-16.f, 1.25f, 6.6f}, {20.6f, 2.5f, 1.8f});
        Volume(t, "Wall", {-16.f, 1.25f, -6.6f}, {20.6f, 2.5f, 1.8f});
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
        } mounts[] = {{"FLWheel", {-0.7f, 0.3f, 1.2f}},
                      {"FRWheel", {0.7f, 0.3f, 1.2f}},
                      {"RLWheel", {-0.7f, 0.3f, -1.2f}},
                      {"RRWheel", {0.7f, 0.3f, -1.2f}}};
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
    ResetGameStatics();
    TestRunManager::sceneGameOvers = 0;
    TestRunManager::gameOverAt = -1.f;
    for (int* counter : {&GameStatistics::Hit_Container_X_Times, &GameStatistics::Hit_Cones_X_Times,
                         &GameStatistics::Blast_Barrels_X_Times, &GameStatistics::Hit_Gates_X_Times,
                         &GameStatistics::Smash_Barricade_X_Times, &GameStatistics::Perfect_Drifts_X_Times,
                         &GameStatistics::Complete_X_Challenge, &GameStatistics::endlessHighestScore})
        *counter = 0;
    UpgradeScore_Manager::stage_Index = 1;
    MainScreen::isHelpShowOnce = true;
}

struct SceneOptions {
    std::vector<Vector3> headings{Vec3::forward, Vec3::right};
    SceneType sceneType = SceneType::Endless;
    Drivetrain drivetrain = Drivetrain::RearWheel;
    bool withManager = true;
    bool withThemes = true;
    bool withDisplay = false;  // the run display with its lives and the low-health overlay
    bool withHelp = false;     // the hold help with its four marks, made before the car
    bool withModel = true;
    int skids = 2;
};

// The objects of one scene. Build() creates them in the order a run scene does.
struct VehicleScene : GameTestWorld {
    TestTrack* track = nullptr;
    TestRunManager* manager = nullptr;
    TurnsBar* turnsBar = nullptr;
    CarController* car = nullptr;
    ContactProbe* probe = nullptr;
    RecordingThemes* themes = nullptr;
    GamePlayScreenButtons* display = nullptr;
    RawImage* lives[4] = {};  // [n]: the image of n lives left
    RawImage* lowHealth = nullptr;
    TapHelper* help = nullptr;
    Transform* holdMark[2] = {};  // [0] left, [1] right
    Transform* releaseMark[2] = {};
    std::shared_ptr<CarInfo> info = std::make_shared<CarInfo>();

    VehicleScene() { FreshStatics(); }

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
        if (o.withThemes) themes = GameObject::Create("Themes")->AddComponent<RecordingThemes>();
        if (o.withDisplay) BuildDisplay();
        if (o.withHelp) BuildHelp();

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

    void BuildDisplay() {
        GameObject* go = GameObject::Create("Display");
        go->SetActive(false);
        display = go->AddComponent<GamePlayScreenButtons>();
        GamePlayScreenButtons* d = display;
        Ref<RawImage>* slots[4] = {&d->Life0, &d->Life1, &d->Life2, &d->Life3};
        for (int n = 0; n < 4; ++n) {
            GameObject* img = GameObject::Create("Life" + std::to_string(n));
            img->transform()->SetParent(go->transform(), false);
            lives[n] = img->AddComponent<RawImage>();
            *slots[n] = lives[n];
            img->SetActive(n == 3);
        }
        GameObject* alert = GameObject::Create("LowHealth");
        lowHealth = alert->AddComponent<RawImage>();
        alert->SetActive(false);
        if (manager) manager->lowHealthAlert = lowHealth;
        go->SetActive(true);
    }

    void BuildHelp() {
        GameObject* go = GameObject::Create("HoldHelp");
        go->SetActive(false);
        help = go->AddComponent<TapHelper>();
        auto mark = [go](const char* name) {
            GameObject* m = GameObject::Create(name);
            m->transform()->SetParent(go->transform(), false);
            GameObject* t = GameObject::Create("Text");
            t->transform()->SetParent(m->transform(), false);
            t->AddComponent<Text>();
            return m->transform();
        };
        holdMark[0] = mark("HoldLeft");
        holdMark[1] = mark("HoldRight");
        releaseMark[0] = mark("ReleaseLeft");
        releaseMark[1] = mark("ReleaseRight");
        help->holdHelp_LeftCorner = holdMark[0];
        help->holdHelp_RightCorner = holdMark[1];
        help->releaseHelp_LeftCorner = releaseMark[0];
        help->releaseHelp_RightCorner = releaseMark[1];
        go->SetActive(true);
    }

    // The first text below a mark.
    static std::string MarkText(Transform* mark) {
        Text* t = mark->gameObject()->GetComponentInChildren<Text>(true);
        return t ? t->text : std::string();
    }
    static bool Shown(Transform* t) { return t->gameObject()->activeSelf(); }
    int LivesShown() const {
        int shown = -1, count = 0;
        for (int n = 0; n < 4; ++n)
            if (lives[n] && lives[n]->gameObject()->activeSelf()) shown = n, ++count;
        return count == 1 ? shown : -1;  // -1: not exactly one image
    }

    Vector3 pos() const { return car->transform()->position(); }
    float Yaw() const { return Quat::EulerAngles(car->transform()->rotation()).y; }

    // Steps until the car's centre reaches `along` on its current heading line through `from`.
    bool DriveUntilAlong(Vector3 from, Vector3 heading, float along, int maxFrames = 4000) {
        return StepUntil([&] { return glm::dot(pos() - from, heading) >= along; }, maxFrames);
    }
};

}  // namespace vt
