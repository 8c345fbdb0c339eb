/*
 * Turns a row of the level table into a playable run. Registration binds each level's scene name
 * to a builder that looks the row up; a missing row leads to a message scene with a way back
 * instead. Otherwise the world, camera, manager, track, car, water and intro card are built in
 * that order, since the manager needs the chase camera, and the win effect and the water need the
 * car. The manager and track objects are filled while inactive, so their components come to life
 * with the level's values in place.
 */
#include "content/scenes/MissionScene.h"

#include "content/missions/LevelTable.h"
#include "content/missions/MissionContent.h"
#include "content/scenes/EndlessScene.h"
#include "content/scenes/RunDisplay.h"
#include "content/themes/ThemeContent.h"
#include "content/track/TrackPrefabs.h"
#include "content/ui/UiKit.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/RawImage.h"
#include "game/camera/ChaseCamera.h"
#include "game/core/ConstantVariables.h"
#include "game/missions/GameManager_Missions.h"
#include "game/missions/LevelStatusManager.h"
#include "game/missions/MissionValueHolder.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/TrackGenerator.h"
#include "game/vehicle/CarController.h"

using MissionTables::Counts;
using MissionTables::Level;

namespace {

// The level's title and goal over the road as it starts; gone after a few seconds of real time.
class IntroCard : public Component {
public:
    float showFor = 3.4f;
    void Update() override {
        // Real time, so the card leaves after 3.4 seconds even if the game's time scale is slowed
        // or zero.
        shown_ += Time::unscaledDeltaTime;
        // The component sits on the canvas's own object, so this hides the whole card and ends its
        // own updates with it.
        if (shown_ >= showFor) gameObject()->SetActive(false);
    }

private:
    float shown_ = 0.f;
};

// Drifts and None have no object to name and give an empty string; Legend deals with drift levels
// before it asks here.
const char* CountedName(Counts counts) {
    switch (counts) {
        case Counts::Cones:
            return "cone";
        case Counts::Barrels:
            return "barrel";
        case Counts::Barricades:
            return "barricade";
        case Counts::Drifts:
        case Counts::None:
            break;
    }
    return "";
}

// What scores on this level: the perfect drift's worth, and the object the level counts.
std::string Legend(const Level& level) {
    // A perfect drift is shown as worth one more than the level's theme index: theme 2 reads
    // "perfect drift +3". A cone level with that theme then shows "cone +1   perfect drift +3".
    const std::string drift = "perfect drift +" + std::to_string(level.Theme() + 1);
    if (!level.HasChallenge()) return "Drift through every corner";
    if (level.counts == Counts::Drifts) return drift;
    return std::string(CountedName(level.counts)) + " +1   " + drift;
}

void BuildMissionWorld() {
    EndlessParts::BuildWorld();
    // The whole track is laid at the start: the fog stands further off so the finish's beacons
    // show from far down the last straights.
    RenderSettings::fogStartDistance = 70.f;
    // Ends before the camera's far plane, which BuildMissionScene sets to 260, so distant track
    // fades out fully before it is clipped.
    RenderSettings::fogEndDistance = 230.f;
}

GameManager_Missions* BuildMissionManager(ChaseCamera* chase, const Level& level) {
    GameObject* go = GameObject::Create("GameManager");
    go->SetActive(false);
    go->AddComponent<UpgradeScore_Manager>();
    auto* values = go->AddComponent<MissionValueHolder>();
    values->show_Score_Flag = level.HasChallenge();
    // TotalCones carries the goal whatever the level counts, barrels, barricades and drifts
    // included.
    values->TotalCones = level.goal;
    values->coneHitScore = 0;
    values->is_Static_Theme_Flag = level.pinned;
    values->static_Theme_Number = level.theme;
    values->score_Unit_Icon = MissionContent::ScoreUnitIcon(level.counts);
    go->AddComponent<ThemeManager>();
    AttachThemeContent(go);
    auto* manager = go->AddComponent<GameManager_Missions>();
    manager->sceneType = SceneType::Mission;
    manager->Score_Pop_Up = ScorePopUpPrefab();
    manager->GameplayUIPrefab = MissionRunDisplayPrefab();
    manager->cam = chase;
    manager->crashEffect = WaterSplashPrefab();
    go->SetActive(true);
    return manager;
}

void BuildMissionTrack(const Level& level) {
    GameObject* go = GameObject::Create("Track");
    go->SetActive(false);
    go->AddComponent<ENV_Upgrade_Manager>()->ENV_Upgrade_Array = DecorationPrefabs();
    auto* gen = go->AddComponent<TrackGenerator>();
    MissionContent::ConfigureTrack(*gen, level);
    go->SetActive(true);
}

void BuildIntro(const Level& level) {
    Canvas* canvas = UiKit::MakeCanvas("LevelIntro", 22);
    // The card only informs: touches pass through to the run below while it shows.
    canvas->receivesEvents = false;
    Transform* root = canvas->transform();
    // Below the car, where the road behind it is: the corners ahead stay in view.
    Image* plate = UiKit::Panel("IntroPlate", root, Color::Bytes(22, 28, 52, 225), {0.5f, 0.5f}, {0, -470}, {960, 470});
    plate->raycastTarget = false;
    Transform* p = plate->transform();
    UiKit::Label("IntroLevel", p, "LEVEL " + std::to_string(level.number), 64, {0.5f, 0.5f}, {0, 160}, {900, 90},
                 TextAnchor::MiddleCenter, UiKit::kGold);
    Text* name = UiKit::Label("IntroName", p, level.name, 96, {0.5f, 0.5f}, {0, 65}, {900, 120});
    name->resizeTextForBestFit = true;
    name->resizeTextMinSize = 56;
    name->resizeTextMaxSize = 96;
    GameObject* icon = UiKit::Node("IntroIcon", p, {0.5f, 0.5f}, {-380, -55}, {96, 96});
    auto* iconImage = icon->AddComponent<RawImage>();
    iconImage->texture = MissionContent::ScoreUnitIcon(level.counts);
    iconImage->color = UiKit::kGold;
    iconImage->raycastTarget = false;
    Text* goal = UiKit::Label("IntroGoal", p, MissionGoalText(level.number), 60, {0.5f, 0.5f}, {40, -55}, {760, 100},
                              TextAnchor::MiddleCenter, Color::Bytes(140, 255, 160));
    goal->resizeTextForBestFit = true;
    goal->resizeTextMinSize = 36;
    goal->resizeTextMaxSize = 60;
    UiKit::Label("IntroLegend", p, Legend(level), 44, {0.5f, 0.5f}, {0, -160}, {900, 70}, TextAnchor::MiddleCenter,
                 Color::Bytes(210, 216, 232));
    canvas->gameObject()->AddComponent<IntroCard>();
}

// Shown when the level table did not load: a scene that says so and leads back.
void BuildMissingLevel(int levelNumber) {
    // This path returns before the camera rig is built, so the message needs a camera of its own.
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>()->backgroundColor = Color::Bytes(34, 44, 86);
    Canvas* canvas = UiKit::MakeCanvas("MissingLevel");
    UiKit::Label("Missing", canvas->transform(), "Level " + std::to_string(levelNumber) + " cannot be loaded.", 60,
                 {0.5f, 0.5f}, {0, 200}, {1000, 200});
    UiKit::PushButton("MainMenuButton", canvas->transform(), "MAIN MENU", {0.5f, 0.5f}, {0, -100}, {680, 170},
                      UiKit::kCalm, [] { SceneManager::LoadScene(ConstantVariables::MainScene_Name); });
}

}  // namespace

std::string MissionGoalText(int levelNumber) {
    const Level* level = MissionTables::FindLevel(levelNumber);
    // An unknown number reads like a level without a challenge, so callers always get a sentence.
    // A goal of 12 gives "Score 12 before the finish", or "Score 12 with perfect drifts" when
    // drifts are counted.
    if (!level || !level->HasChallenge()) return "Reach the finish";
    if (level->counts == Counts::Drifts) return "Score " + std::to_string(level->goal) + " with perfect drifts";
    return "Score " + std::to_string(level->goal) + " before the finish";
}

void BuildMissionScene(int levelNumber) {
    using namespace EndlessParts;
    const Level* level = MissionTables::FindLevel(levelNumber);
    // The builders below take the row by reference, so a null one has to be turned away before the
    // first of them runs.
    if (!level) {
        BuildMissingLevel(levelNumber);
        return;
    }
    // The sound manager, the statistics and the ad manager come with the essentials beside it.
    BuildEssentialsLoader();
    BuildMissionWorld();
    ChaseCamera* chase = BuildCameraRig();
    if (Camera* cam = chase->GetComponent<Camera>()) cam->farClipPlane = 260.f;
    GameManager_Missions* manager = BuildMissionManager(chase, *level);
    BuildMissionTrack(*level);
    CarController* car = BuildCar(false);
    // Set when the manager is already active, because the effect is made on the car and the car is
    // built after the track.
    manager->levelWin_Particals = MissionContent::MakeWinCelebration(car->transform())->transform();
    BuildWater(car->transform());
    BuildIntro(*level);
}

void RegisterMissionScenes() {
    // Scene names are made from a zero-based index, while the builder takes the level number: n =
    // 1 pairs SceneNameOf(0) with BuildMissionScene(1). Capturing n by value lets each scene keep
    // its own number.
    for (int n = 1; n <= ConstantVariables::totalLevels_Constant; ++n)
        SceneManager::AddToBuild(LevelStatusManager::SceneNameOf(n - 1), [n] { BuildMissionScene(n); });
}
