// The placement check of mission scenery: an object standing over a track tile is switched off.
#include <gtest/gtest.h>

#include "content/track/TrackPrefabs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/CheckCollision.h"
#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {

struct PlacementWorld : GameTestWorld {
    explicit PlacementWorld(SceneType type) {
        GameObject* gm = GameObject::Create("GameManager");
        gm->SetActive(false);
        gm->AddComponent<TestRunManager>()->sceneType = type;
        gm->SetActive(true);
    }
};

// A scenery piece as a mission scene places it: a parent holding a mesh with a solid box of its
// own (the first thing a ray from above meets), checked by the component on the mesh's object.
struct Scenery {
    GameObject* parent = nullptr;
    GameObject* body = nullptr;
    CheckCollision* check = nullptr;
    Scenery(Vector3 at, bool withParentRef = true) {
        parent = GameObject::Create("Shed");
        parent->transform()->SetPosition(at);
        body = GameObject::Create("ShedBody");
        body->transform()->SetParent(parent->transform(), false);
        body->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({2.f, 3.f, 2.f}, Color::White());
        body->AddComponent<MeshRenderer>();
        body->AddComponent<BoxCollider>()->size = {2.f, 3.f, 2.f};
        check = body->AddComponent<CheckCollision>();
        if (withParentRef) check->parentRef = parent->transform();
    }
};

}  // namespace

TEST(PlacementCheck, InTheEndlessRunItRemovesItself) {
    PlacementWorld w(SceneType::Endless);
    Object::Instantiate(DefaultStraightPrefab(), Vector3(0.f), Quat::identity);
    Scenery s({0, 1.5f, 0});
    Ref<CheckCollision> check = s.check;
    w.Step(2);
    EXPECT_FALSE(check) << "gone";
    EXPECT_TRUE(s.parent->activeSelf());
}

TEST(PlacementCheck, AnObjectOverATrackTileIsSwitchedOffPastItsOwnCollider) {
    PlacementWorld w(SceneType::Mission);
    Object::Instantiate(DefaultStraightPrefab(), Vector3(0.f), Quat::identity);
    Scenery s({2.f, 1.5f, 0});
    w.Step();
    EXPECT_FLOAT_EQ(s.check->height, 3.f) << "the size of what it draws";
    EXPECT_FLOAT_EQ(s.check->width, 2.f);
    EXPECT_FALSE(s.parent->activeSelf()) << "its own box is not the track";
}

TEST(PlacementCheck, AFirstHitOnSomethingElseIsTriedAgainASecondLater) {
    PlacementWorld w(SceneType::Mission);
    // A rock under the shed, off the track; the track comes later (as a generator lays it).
    GameObject* rock = GameObject::Create("Rock");
    rock->transform()->SetPosition({0, -0.5f, 0});
    rock->AddComponent<BoxCollider>()->size = {6.f, 1.f, 6.f};
    Scenery s({0, 1.5f, 0});
    w.Step();
    EXPECT_TRUE(s.parent->activeSelf());
    Object::Destroy(rock);
    Object::Instantiate(DefaultStraightPrefab(), Vector3(0.f), Quat::identity);
    w.StepSeconds(0.5f);
    EXPECT_FALSE(s.parent->activeSelf()) << "found at a later check";
}

TEST(PlacementCheck, WithoutAnObjectToSwitchOffItOnlySaysSo) {
    PlacementWorld w(SceneType::Mission);
    GameObject* corner = Object::Instantiate(CornerStylePrefabs().at(1), Vector3(0.f), Quat::identity);
    Scenery s({0, 1.5f, 0}, false);
    w.Step();
    EXPECT_TRUE(s.parent->activeSelf());
    EXPECT_TRUE(corner->activeSelf());
    EXPECT_TRUE(TestWorld::LogContains("missing"));
    EXPECT_FALSE(s.check->IsInvoking("check")) << "the check is over";
}
