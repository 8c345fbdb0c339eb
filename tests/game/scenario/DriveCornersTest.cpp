// Drives the real corner templates on the generated track with a scripted finger: press before
// each corner, release when the car's centre crosses the cell centre.
#include <gtest/gtest.h>

#include <cmath>

#include "content/track/TrackPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/BuildingBlocksManager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/TrackGenerator.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"
#include "tests/support/GameTestWorld.h"
#include "tests/support/ScriptedFinger.h"

namespace {
class CountingThemes : public ThemeManager {
public:
    int perfect = 0;
    void setContinuesPerfectDriftCount(bool isPerfect, PopupMessageType) override { perfect += isPerfect ? 1 : 0; }
};

struct Track {
    TrackGenerator* generator;
    CarController* car;
    CountingThemes* themes;
};

Track BuildTrackScene(int stage) {
    UpgradeScore_Manager::stage_Index = stage;
    UpgradeScore_Manager::upgrade_CurrentScore = 100;  // a seasoned player: styles drawn from the stage's list
    Track t;
    t.themes = GameObject::Create("Themes")->AddComponent<CountingThemes>();
    GameObject* go = GameObject::Create("Track");
    go->SetActive(false);
    go->AddComponent<BuildingBlocksManager>()->showStageBlocks = true;
    go->AddComponent<ENV_Upgrade_Manager>()->ENV_Upgrade_Array = DecorationPrefabs();
    t.generator = go->AddComponent<TrackGenerator>();
    t.generator->straightArray = StraightTilePrefabs();
    t.generator->defaultStraight = DefaultStraightPrefab();
    t.generator->leftCornerArray = CornerStylePrefabs();
    t.generator->sets = BuildingSetPrefabs();
    go->SetActive(true);
    GameObject* carObject = GameObject::Create("Car");
    carObject->SetActive(false);
    t.car = carObject->AddComponent<CarController>();
    t.car->carInfo->carBody = VehiclePrefab(1);
    t.car->carInfo->wheelPrefab = WheelPrefab(1);
    carObject->SetActive(true);
    return t;
}

struct DriveResult {
    int turns = 0;
    int perfect = 0;
    float worstOffset = 0.f;
    float worstLanding = 0.f;
};

DriveResult Drive(GameTestWorld& w, Track& t, int corners) {
    DriveResult r;
    ScriptedFinger finger;
    Vector3 lineOrigin(0.f), lineDir(0, 0, 1);
    for (int frame = 0; frame < 40000 && r.turns < corners; ++frame) {
        CarController* car = t.car;
        if (car->crashed || car->die_Checker) {
            ADD_FAILURE() << "wrecked after " << r.turns << " corners";
            return r;
        }
        const Vector3 across(lineDir.z, 0.f, -lineDir.x);
        const float offset = glm::dot(car->transform()->position() - lineOrigin, across);
        r.worstOffset = std::max(r.worstOffset, std::fabs(offset));
        EXPECT_LE(std::fabs(offset), 3.6f - 0.8f) << "off the road at corner " << r.turns;
        const Vector3 before = car->currDirection;
        const bool released = finger.Feed();
        w.Step();
        if (released && car->currDirection != before) {
            ++r.turns;
            lineOrigin = finger.Target();
            lineDir = car->currDirection;
            const float landing =
                glm::dot(car->transform()->position() - lineOrigin, Vector3(lineDir.z, 0.f, -lineDir.x));
            r.worstLanding = std::max(r.worstLanding, std::fabs(landing));
        }
    }
    w.StepSeconds(0.5f);  // on into the last perfect lane, short of the next corner
    r.perfect = t.themes->perfect;
    return r;
}
}  // namespace

// Fifty corners over five stages, each with its own corner styles: a well-timed release always
// lands on the centre line, in the perfect lane, and never leaves the road or meets an obstacle.
TEST(DriveCorners, FiftyCornersOnTheRealTemplates) {
    for (int stage : {1, 3, 5, 9, 12}) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        GameTestWorld w;
        MainScreen::isHelpShowOnce = true;
        Random::InitState(1000 + stage);
        Track t = BuildTrackScene(stage);
        w.Step();
        const DriveResult r = Drive(w, t, 10);
        EXPECT_EQ(r.turns, 10);
        EXPECT_EQ(r.perfect, 10) << "every ideal release is a perfect drift";
        EXPECT_LT(r.worstLanding, 0.3f) << "lands on the centre line";
        EXPECT_EQ(t.car->totalHitCount, 0) << "a good line never touches an obstacle";
    }
}
