#pragma once
// A generator built from tiny templates whose names say what they are, and a run manager stub
// that counts corners the way the car reports them.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/GameManager.h"
#include "game/track/BuildingBlocksManager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/TrackGenerator.h"

class StubRun : public GameManager {
public:
    void AddScore(int, std::string) override {}
    void UpdateScoreMultiplier(int) override {}
    void GameOver() override {}
    void GameWin() override {}
    void GameLoose() override {}
    void LevelCompleted() override {}
    void WatchVideoAlert() override {}
    void OnAwake() override {}
    void SetActiveBestScore() override {}
};

inline const Vector3 kSetOffset{9.f, 0.f, 3.f};
inline const Vector3 kCornerScale{1.f, 1.5f, 2.f};
inline const Vector3 kFinishOffset{0.f, 1.f, 0.f};

inline Prefab Named(const std::string& name, const std::string& tag = "Untagged", Vector3 pos = Vector3(0.f),
                    Vector3 scale = Vector3(1.f)) {
    return Prefab(name, [tag, pos, scale](GameObject& root) {
        root.tag = tag;
        root.transform()->SetLocalPosition(pos);
        root.transform()->SetLocalScale(scale);
    });
}

// A corner template: the root with a "Corner" volume child; a dropping-lane one also names its
// straight tile.
Prefab CornerTemplate(int style, bool droppingLane = false);

struct TrackConfig {
    int rowsToSpawn = 5;
    int minRowLength = 4;
    int maxRowLength = 5;
    int styles = 48;
    int stageLooks = 4;
    int envLooks = 10;
    std::vector<int> droppingStyles;  // corner styles that are dropping-lane corners
    bool showStageBlocks = false;
    bool showRandomBlocks = false;
    bool withStraight = true;
    bool withCorners = true;

    TrackConfig& Rows(int n) {
        rowsToSpawn = n;
        return *this;
    }
    TrackConfig& Length(int min, int maxExclusive) {
        minRowLength = min;
        maxRowLength = maxExclusive;
        return *this;
    }
    TrackConfig& Styles(int n) {
        styles = n;
        return *this;
    }
    TrackConfig& StageLooks(int n) {
        stageLooks = n;
        return *this;
    }
    TrackConfig& EnvLooks(int n) {
        envLooks = n;
        return *this;
    }
    TrackConfig& Dropping(std::vector<int> s) {
        droppingStyles = std::move(s);
        return *this;
    }
    TrackConfig& StageBlocks() {
        showStageBlocks = true;
        return *this;
    }
    TrackConfig& NoTemplates() {
        withStraight = withCorners = false;
        return *this;
    }
};

// Instantiates the track object (generator, style chooser, decoration ring) from a template so
// every field is set before anything wakes, as a scene does. Start runs on the next frame.
TrackGenerator* MakeTrack(const TrackConfig& cfg);

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"
#include "tests/support/GameTestWorld.h"

inline bool Near(const Vector3& a, const Vector3& b, float eps = 1e-3f) { return glm::distance(a, b) < eps; }
#define EXPECT_VEC(a, b)                                                                                            \
    EXPECT_TRUE(Near((a), (b))) << #a << " = (" << (a).x << ", " << (a).y << ", " << (a).z << "), " << #b << " = (" \
                                << (b).x << ", " << (b).y << ", " << (b).z << ")"

#define ASSERT_VEC(a, b)                                                                                            \
    ASSERT_TRUE(Near((a), (b))) << #a << " = (" << (a).x << ", " << (a).y << ", " << (a).z << "), " << #b << " = (" \
                                << (b).x << ", " << (b).y << ", " << (b).z << ")"

// The heading a rotation looks along.
inline Vector3 Facing(const Transform* t) { return t->rotation() * Vector3(0, 0, 1); }
inline bool TurnsRight(const Row& row) { return glm::cross(row.currDir, row.nextDir).y < 0.f; }

class TrackFixture : public ::testing::Test {
protected:
    GameTestWorld w;
    StubRun* run = nullptr;

    void SetUp() override {
        UpgradeScore_Manager::stage_Index = 1;
        UpgradeScore_Manager::upgrade_CurrentScore = 0;
        TapHelper::countHelpShown = 2;  // the hold help is over unless a test says otherwise
    }

    void StartRun(SceneType type = SceneType::Endless) {
        run = GameObject::Create("Run")->AddComponent<StubRun>();
        run->sceneType = type;
    }
    TrackGenerator* Build(const TrackConfig& cfg = TrackConfig()) {
        if (!run) StartRun();
        TrackGenerator* gen = MakeTrack(cfg);
        w.Step(1);
        return gen;
    }
    // What the car does when it leaves a corner volume.
    void PassCorner(TrackGenerator* gen) {
        run->CornerPassed();
        gen->CornerPassed();
        w.Step(1);
    }
};
