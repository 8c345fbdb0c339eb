/*
 * Instantiates the track's building sets, decorations, straight tiles, vehicles, smoke and finish
 * prefabs in a TestWorld, then measures the objects that come out. Most layout checks reduce a
 * mesh or collider to a world-space Box3 through the test kit and compare it with the road's
 * limits, half the road's width being 3.6 and half a cell 5.25. The clearance tests for buildings
 * and decorations share MeshBoxes and OnARoad. The other tests look up named children or
 * components and check what hangs on them. ASSERT lines guard pointers, counts and indexes that
 * later lines of the same test use.
 */
#include <gtest/gtest.h>

#include "content/track/TrackPrefabs.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "tests/content/track/TrackTestKit.h"
#include "tests/support/TestWorld.h"

using namespace tracktest;

namespace {

// RendererBox carries the eight corners of a mesh's bounds into world space and takes their
// extremes, so a turned piece yields a box at least as large as itself and the clearance checks
// err on the strict side. Each renderer under the root needs a MeshFilter with a mesh, as both are
// dereferenced.
std::vector<Box3> MeshBoxes(GameObject* root) {
    std::vector<Box3> out;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) out.push_back(RendererBox(*r));
    return out;
}

// Incoming road x -3.6..3.6 for z < 5.25, outgoing road z -3.6..3.6 for x < 5.25, each widened by `clear`.
bool OnARoad(const Box3& b, float clear) {
    // With `clear` 1 this is x -4.6..4.6 for z below 6.25. There is no lower limit on z, so a
    // piece far back along the road still counts. The comparisons are strict: a box that only
    // touches the widened edge is off the road.
    const bool incoming = b.min.x < 3.6f + clear && b.max.x > -3.6f - clear && b.min.z < 5.25f + clear;
    const bool outgoing = b.min.z < 3.6f + clear && b.max.z > -3.6f - clear && b.min.x < 5.25f + clear;
    return incoming || outgoing;
}

}  // namespace

TEST(BuildingSets, EighteenSetsStandBesideTheCornerClearOfBothRoads) {
    TestWorld w;
    const auto sets = BuildingSetPrefabs();
    ASSERT_EQ(sets.size(), 18u);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        GameObject* go = Object::Instantiate(sets[i]);
        const auto boxes = MeshBoxes(go);
        // A set without meshes would pass the loop below with nothing to check; this floor rules
        // that out.
        EXPECT_GE(boxes.size(), 3u) << sets[i].name();
        for (const Box3& b : boxes)
            EXPECT_FALSE(OnARoad(b, 1.f))
                << sets[i].name() << ": x " << b.min.x << ".." << b.max.x << ", z " << b.min.z << ".." << b.max.z;
    }
}

// The ring is placed at the next corner cell without knowing its turn, so its pieces keep off
// both axes of the cell whichever way the roads run.
TEST(Decorations, EachLevelIsRicherAndKeepsOffEveryRoadOfTheCell) {
    TestWorld w;
    const auto levels = DecorationPrefabs();
    ASSERT_GE(levels.size(), 8u);
    // Starting from 0 makes the first level need at least one mesh. Growth is strict and follows
    // the order of the list: counts of 3, 5, 5 would fail at the third level.
    std::size_t last = 0;
    for (const Prefab& level : levels) {
        GameObject* go = Object::Instantiate(level);
        const auto boxes = MeshBoxes(go);
        EXPECT_GT(boxes.size(), last) << level.name();
        last = boxes.size();
        for (const Box3& b : boxes) {
            EXPECT_FALSE(OnARoad(b, 1.f)) << level.name();
            // The whole box must lie beyond 4.6 on one side of each axis, which leaves only the
            // four diagonal quarters of the cell. This is stricter than OnARoad: a piece at x 0
            // and z 7..8 passes that test, being past 6.25, but fails here because offX is false.
            const bool offX = b.min.x > 4.6f || b.max.x<-4.6f, offZ = b.min.z> 4.6f || b.max.z < -4.6f;
            EXPECT_TRUE(offX && offZ) << level.name() << ": x " << b.min.x << ".." << b.max.x << ", z " << b.min.z
                                      << ".." << b.max.z;
        }
    }
}

TEST(StraightTiles, OneLookPerStageEachATileOfRoadWithGround) {
    TestWorld w;
    auto tiles = StraightTilePrefabs();
    ASSERT_GE(tiles.size(), 12u);
    // The default tile and one dropping lane are held to the same measurements as the stage looks.
    tiles.push_back(DefaultStraightPrefab());
    tiles.push_back(DroppingLanePrefab(6));
    for (const Prefab& p : tiles) {
        ASSERT_TRUE(p.IsValid());
        GameObject* go = Object::Instantiate(p, {0, 0, 0}, Quat::identity);
        EXPECT_NE(go->name.find("Straight"), std::string::npos);
        // The road mesh: 10.5 long, centred, at least the road's width.
        Transform* road = go->transform()->FindDeep("Road");
        ASSERT_NE(road, nullptr) << p.name();
        const Box3 b = RendererBox(*road->gameObject()->GetComponent<MeshRenderer>());
        // Tiles are laid 10.5 apart, so ends at -5.25 and 5.25 make neighbours meet without a gap
        // or an overlap.
        EXPECT_NEAR(b.min.z, -5.25f, 0.05f) << p.name();
        EXPECT_NEAR(b.max.z, 5.25f, 0.05f) << p.name();
        EXPECT_GE(b.max.x - b.min.x, 7.2f) << p.name();
        // The sum of the two edges is zero only for a centred mesh: -3.6..3.7 gives 0.1 and fails,
        // though it is wide enough.
        EXPECT_NEAR(b.min.x + b.max.x, 0.f, 0.01f) << p.name();
        Object::Destroy(go);
        w.Step();
    }
}

TEST(StraightTiles, DifferentStagesLookDifferentAndCopiesShareMeshes) {
    TestWorld w;
    const auto tiles = StraightTilePrefabs();
    // Follows the lookups without null checks, relying on the "Road" child that the test above
    // asserts for each look.
    auto roadMesh = [](GameObject* go) {
        return go->transform()->FindDeep("Road")->gameObject()->GetComponent<MeshFilter>()->mesh;
    };
    GameObject* a = Object::Instantiate(tiles[0]);
    GameObject* b = Object::Instantiate(tiles[0]);
    GameObject* c = Object::Instantiate(tiles[7]);
    // These compare mesh pointers, not shapes: two copies of one look must hold the same mesh
    // object, and another stage must hold a different one.
    EXPECT_EQ(roadMesh(a).get(), roadMesh(b).get());
    EXPECT_NE(roadMesh(a).get(), roadMesh(c).get());
    // Both looks use one road material, so a change to it through either tile would show on the
    // other.
    EXPECT_EQ(a->transform()->FindDeep("Road")->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial.get(),
              c->transform()->FindDeep("Road")->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial.get());
}

// The mission placement check casts rays down and looks for a root named like a track piece.
TEST(StraightTiles, ARayDownHitsTheTileGroundUnderARootNamedStraight) {
    TestWorld w;
    GameObject* tile = Object::Instantiate(DefaultStraightPrefab(), {20, 0, 30}, Quat::identity);
    GameObject* corner = Object::Instantiate(CornerStylePrefabs()[2], {-20, 0, 30}, Quat::identity);
    w.Step();
    for (auto [x, root] : {std::pair{20.f, tile}, std::pair{-20.f, corner}}) {
        RaycastHit hit;
        // Each ray starts 5 above the piece, one unit off its centre in x and z, and ends at y -5.
        // For the tile it runs down from (21, 5, 31).
        ASSERT_TRUE(Physics::Raycast({x + 1.f, 5.f, 31.f}, {0, -1, 0}, hit, 10.f));
        EXPECT_EQ(hit.transform()->root(), root->transform());
        // The collider that was hit sits on a child, so a check by name has to climb to the root
        // first.
        EXPECT_NE(hit.transform()->parent(), nullptr);
        EXPECT_LT(hit.point.y, 0.f);
    }
    EXPECT_NE(tile->name.find("Straight"), std::string::npos);
    EXPECT_NE(corner->name.find("Corner"), std::string::npos);
}

TEST(Vehicles, BodiesHaveTheFourWheelMountsAndNoWheelsOfTheirOwn) {
    TestWorld w;
    ASSERT_GE(VehicleCount(), 6);
    // Vehicles are numbered from 1 up to and including the count, and a wheel prefab is asked for
    // under the same number.
    for (int n = 1; n <= VehicleCount(); ++n) {
        GameObject* car = Object::Instantiate(VehiclePrefab(n));
        for (const char* mount : {"FLWheel", "FRWheel", "RLWheel", "RRWheel"}) {
            Transform* m = car->transform()->Find(mount);
            ASSERT_NE(m, nullptr) << "vehicle " << n << " " << mount;
            // The mounts must be empty because wheels come from a separate prefab.
            EXPECT_EQ(m->childCount(), 0) << "vehicle " << n << " " << mount;
        }
        EXPECT_FALSE(car->GetComponentsInChildren<MeshRenderer>().empty());
        GameObject* wheel = Object::Instantiate(WheelPrefab(n));
        EXPECT_FALSE(wheel->GetComponentsInChildren<MeshRenderer>().empty());
    }
    // Mounts sit either side of the body, the front pair ahead of the rear.
    GameObject* car = Object::Instantiate(VehiclePrefab(1));
    // One diagonal pair settles both directions: left is negative x, right is positive x, and the
    // front has the larger z. Local positions keep the car's own placement out of it.
    const Vector3 fl = car->transform()->Find("FLWheel")->localPosition();
    const Vector3 rr = car->transform()->Find("RRWheel")->localPosition();
    EXPECT_LT(fl.x, 0.f);
    EXPECT_GT(rr.x, 0.f);
    EXPECT_GT(fl.z, rr.z);
}

TEST(Effects, TyreSmokeEmitsSoftGreyPuffsInWorldSpace) {
    TestWorld w;
    GameObject* go = Object::Instantiate(SmokeParticlePrefab(), {0, 0, 0}, Quat::identity);
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
    ASSERT_NE(ps->material, nullptr);
    EXPECT_NE(ps->material->blend, BlendMode::Opaque);
    w.Step(30);
    // Stops the test when nothing was emitted in the 30 steps, since front() on an empty list is
    // undefined.
    ASSERT_GT(ps->particleCount(), 0);
    // Left behind where they were made when the emitter moves on.
    const Vector3 before = ps->WorldPosition(ps->Particles().front());
    // The world is not stepped between the two readings, so the particle's own motion cannot
    // enter. A puff tied to the emitter would shift by 10.
    go->transform()->SetPosition({10, 0, 0});
    EXPECT_NEAR(glm::length(ps->WorldPosition(ps->Particles().front()) - before), 0.f, 1e-4f);
    for (const auto& p : ps->Particles()) {
        EXPECT_NEAR(p.color.r, p.color.g, 0.1f);  // grey, not tinted
        EXPECT_LT(p.color.a, 1.f);
    }
}

TEST(Finish, TriggerSpansTheRoadUnderTheArch) {
    TestWorld w;
    GameObject* go = Object::Instantiate(FinishTriggerPrefab());
    EXPECT_EQ(go->tag, "FinishTrigger");
    const auto v = Volumes(go);
    // CountTag counts only triggers with this tag. Exactly one is required, which also guarantees
    // that v[0] exists.
    ASSERT_EQ(CountTag(v, "FinishTrigger"), 1);
    // Reaching past 3.6 on both sides leaves no place across the road where a car could pass
    // beside the trigger.
    EXPECT_LT(v[0].box.min.x, -3.6f);
    EXPECT_GT(v[0].box.max.x, 3.6f);
    EXPECT_GE(v[0].box.max.z - v[0].box.min.z, 1.f);
    EXPECT_NE(go->transform()->FindDeep("FinishArch"), nullptr);
}
