// The shipped endless run's scripted pieces, driven on the good line as a player drives: power
// cubes score, dropping lanes sink behind the car, containers fall beside its line, the perfect
// lane lights under it, the theme lamp flickers in the night themes, and the arrow keys move the
// car across the road on straights.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/themes/EnvironmentHandler.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/DroppingCubeTrigger.h"
#include "game/track/FlashingLight1.h"
#include "game/track/Highlight_Lane.h"
#include "tests/game/scenario/RunPlayer.h"

namespace {

// Drives the good line for `corners` corners of one stage, calling `eachFrame` after every frame;
// false (with a failure) if the car wrecked.
bool DriveGoodLine(ShippedRun& w, int corners, const std::function<void()>& eachFrame) {
    ScriptedFinger finger;
    int turns = 0;
    for (int frame = 0; frame < 20000 && turns < corners; ++frame) {
        CarController* car = ShippedRun::Car();
        if (!car) return false;
        const Vector3 before = car->currDirection;
        const bool released = finger.Feed();
        w.Step();
        if (car->Wrecked()) {
            ADD_FAILURE() << "the good line wrecked after " << turns << " corners";
            return false;
        }
        if (released && car->currDirection != before) ++turns;
        eachFrame();
    }
    return turns == corners;
}

// The car's place across its road from the road's centre line, to the car's own right.
float AcrossRoad(const CarController& car) {
    const Vector3 h = car.currDirection;
    const Vector3 p = car.transform()->position();
    const float lateral = h.x == 0.f ? p.x : p.z;
    const float right = h.z != 0.f ? h.z : -h.x;
    return (lateral - car.roadCenter) * right;
}

std::vector<Highlight_Lane*> LitMarkers() {
    std::vector<Highlight_Lane*> lit;
    for (Highlight_Lane* m : FindObjectsOfType<Highlight_Lane>())
        if (m->IsLit()) lit.push_back(m);
    return lit;
}

}  // namespace

TEST(TriggersRun, EachPowerCubeOnTheGoodLineScoresTenTimesTheStageOnce) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(2);  // cubes on the good line of three of the stage's four styles
    Random::InitState(21);
    w.StartEndless();
    GameStatistics::Collect_PowerCube_X_Times = 0;
    int cubes = GameStatistics::Collect_PowerCube_X_Times;
    int score = GameManager_Endless::perfectDriftScore;
    int collected = 0;
    ASSERT_TRUE(DriveGoodLine(w, 6, [&] {
        const int now = GameStatistics::Collect_PowerCube_X_Times;
        const int points = GameManager_Endless::perfectDriftScore - score;
        if (now != cubes) {
            EXPECT_EQ(now - cubes, 1) << "one count per cube";
            EXPECT_EQ(points, 10 * UpgradeScore_Manager::stage_Index) << "Addscore times the stage";
            ++collected;
        }
        cubes = now;
        score = GameManager_Endless::perfectDriftScore;
    }));
    EXPECT_GE(collected, 3);
}

TEST(TriggersRun, DroppingLanesSinkBehindTheCarAndNeverUnderIt) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(6);  // every style of the stage is a dropping-lane corner
    Random::InitState(6);
    w.StartEndless();
    int framesOnLanes = 0;
    std::vector<Ref<Transform>> sunk;
    ASSERT_TRUE(DriveGoodLine(w, 6, [&] {
        const CarController* car = ShippedRun::Car();
        const TrackGenerator* gen = ShippedRun::Track();
        if (!car || !gen) return;
        const Vector3 p = car->transform()->position();
        for (const Row& row : gen->rows)
            for (const Ref<GameObject>& tile : row.activeParts) {
                const auto* drop = tile ? tile->GetComponent<DroppingCubeTrigger>() : nullptr;
                if (!drop || !drop->droppingParentCube) continue;
                const Vector3 d = p - tile->transform()->position();
                const float along = std::fabs(glm::dot(d, row.nextDir));
                const float lane = drop->droppingParentCube->localPosition().y;
                // The car's box reaches 1.9 ahead and behind its centre.
                if (along < 5.25f + 1.9f && std::fabs(glm::dot(d, Vector3(row.nextDir.z, 0, -row.nextDir.x))) < 4.f) {
                    ++framesOnLanes;
                    EXPECT_EQ(lane, 0.f) << "a lane sank under the car";
                }
                if (lane < -20.f) {
                    bool known = false;
                    for (const auto& s : sunk) known = known || s.get() == drop->droppingParentCube.get();
                    if (!known) sunk.push_back(drop->droppingParentCube);
                }
            }
    }));
    EXPECT_GT(framesOnLanes, 100);
    EXPECT_GE(sunk.size(), 12u) << "the rows after the corners sank away";
}

TEST(TriggersRun, FallingContainersComeDownBesideTheGoodLine) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(8);
    Random::InitState(8);
    w.StartEndless();
    std::vector<Ref<Transform>> fallen;
    ASSERT_TRUE(DriveGoodLine(w, 6, [&] {
        for (GameObject* c : GameObject::FindGameObjectsWithTag("FallingContainer")) {
            if (c->transform()->position().y > 0.5f) continue;
            bool known = false;
            for (const auto& f : fallen) known = known || f.get() == c->transform();
            if (!known) fallen.push_back(c->transform());
        }
    }));
    EXPECT_GE(fallen.size(), 4u) << "containers fell as the car went by";
    EXPECT_EQ(ShippedRun::Car()->totalHitCount, 0);
}

TEST(TriggersRun, ThePerfectLaneLightsUnderTheCarOneAtATimeAndAgainAfterAReload) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(3);
    Random::InitState(3);
    w.StartEndless();
    int lightUps = 0;
    bool wasLit = false;
    auto watch = [&] {
        const auto lit = LitMarkers();
        EXPECT_LE(lit.size(), 1u);
        if (!lit.empty() && !wasLit) ++lightUps;
        wasLit = !lit.empty();
    };
    ASSERT_TRUE(DriveGoodLine(w, 4, watch));
    EXPECT_GE(lightUps, 3) << "each perfect drift lights its lane";

    // The run is reloaded (a continue) while a lane is lit under the car.
    ScriptedFinger finger;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            finger.Feed();
            return !LitMarkers().empty();
        },
        3000));
    if (finger.Holding()) Input::FeedPointerUp({0.f, 0.f});
    SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
    w.Step(2);
    EXPECT_TRUE(Highlight_Lane::only_Once_Time) << "the new scene starts with none lit";
    lightUps = 0;
    wasLit = false;
    ASSERT_TRUE(DriveGoodLine(w, 2, watch));
    EXPECT_GE(lightUps, 1) << "a lane lights again after the reload";
}

TEST(TriggersRun, TheThemeLampFlickersInTheNightThemesAndShinesInTheCalmOnes) {
    for (const int theme : {0, 7}) {
        SCOPED_TRACE(theme);
        ShippedRun w;
        ShippedRun::ReturningPlayer(2);
        // The next stage of a run keeps its theme.
        ThemeManager::currentTheme = theme;
        CarController::levelCompleted_Flag = true;
        w.StartEndless();
        ASSERT_EQ(ThemeManager::currentTheme, theme);
        const EnvironmentHandler* env = ThemeManager::themeManager->environmentHandler_ref.get();
        ASSERT_TRUE(env && env->flashLight) << "the theme switch reaches the lamp's flicker";
        const Light* lamp = env->flashLightSource.get();
        ASSERT_NE(lamp, nullptr);
        int on = 0;
        for (int i = 0; i < 120; ++i, w.Step()) on += lamp->enabled() ? 1 : 0;
        if (theme == 0) {
            EXPECT_FALSE(env->flashLight->enabled());
            EXPECT_EQ(on, 120) << "steadily on";
        } else {
            EXPECT_TRUE(env->flashLight->enabled());
            EXPECT_GT(on, 20);
            EXPECT_LT(on, 100) << "flickering";
        }
    }
}

// The same seed lays the same track with the lights flickering or not.
TEST(TriggersRun, FlickerNeverChangesTheTrackASeedLays) {
    std::vector<Vector3> laid[2];
    for (const bool flicker : {false, true}) {
        ShippedRun w;
        ShippedRun::ReturningPlayer(2);
        ThemeManager::currentTheme = 7;
        CarController::levelCompleted_Flag = true;
        Random::InitState(77);
        w.StartEndless();
        EnvironmentHandler* env = ThemeManager::themeManager->environmentHandler_ref.get();
        ASSERT_TRUE(env && env->flashLight);
        env->flashLight->SetEnabled(flicker);
        ASSERT_TRUE(DriveGoodLine(w, 4, [] {}));
        laid[flicker] = ShippedRun::Track()->directions;
        laid[flicker].push_back(Vector3(Random::value()));
    }
    EXPECT_EQ(laid[0], laid[1]);
}

// Holding the right arrow all the way: on every straight the car goes to the right edge of the
// road and stops there; the corners are taken as ever, and no wall is met.
TEST(TriggersRun, HeldRightArrowTakesTheCarToTheRoadsEdgeOnEveryStraight) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(1);
    Random::InitState(12);
    w.StartEndless();
    ASSERT_NE(RunPlayer::Log(), nullptr);  // from the start: what the car's box meets
    Input::FeedKey(KeyCode::RightArrow, true);
    float widest = 0.f;
    int straightsAtTheEdge = 0;
    bool atEdge = false;
    ASSERT_TRUE(DriveGoodLine(w, 6, [&] {
        const CarController* car = ShippedRun::Car();
        if (!car || !car->cornerPassed || car->insideCorner || car->state != CarState::MoveForward) {
            atEdge = false;
            return;
        }
        const float across = AcrossRoad(*car);
        widest = std::max(widest, across);
        EXPECT_LE(across, 3.6f + 1e-3f) << "never past the edge";
        if (across > 3.59f && !atEdge) ++straightsAtTheEdge;
        atEdge = across > 3.59f;
    }));
    Input::FeedKey(KeyCode::RightArrow, false);
    EXPECT_NEAR(widest, 3.6f, 1e-3f);
    EXPECT_GE(straightsAtTheEdge, 5) << "the edge reached on the straights";
    const ContactLog* log = RunPlayer::Log();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Count("Wall"), 0);
    EXPECT_EQ(ShippedRun::Car()->totalHitCount, 0);
}
