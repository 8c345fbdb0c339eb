// Where the walls stand, checked against where the car can be: a corner of every style with the
// straight tiles of the roads into and out of it, laid as the generator lays them, in the corner's
// own space (in heading +z, out heading -x). The car's box is taken turned, at any body angle,
// wherever an accepted drive takes it, and straight (its narrowest across the road) wherever a
// release would send it off the road.
#include <gtest/gtest.h>

#include <cmath>

#include "content/track/TrackPrefabs.h"
#include "tests/content/track/TrackTestKit.h"
#include "tests/support/TestWorld.h"

using namespace tracktest;

namespace {

constexpr float kRoad = 3.6f;      // half the road's width
constexpr float kCell = 5.25f;     // half a corner cell
constexpr float kRoadEnd = -42.f;  // how far the laid roads reach from the cell centre
constexpr int kTilesEachWay = 4;

// The car's 1.6 x 3.8 trigger box on the ground plane: centre, heading angle (degrees from +z
// toward +x) and half sizes.
struct CarRect {
    Vector2 c;  // x, z
    float yaw;
};

// Separating-axis test of the car's turned rectangle against an axis-aligned box, on the ground.
bool Touches(const CarRect& car, const Box3& b) {
    const float r = glm::radians(car.yaw);
    const Vector2 f(std::sin(r), std::cos(r)), s(f.y, -f.x);
    constexpr float hw = 0.8f, hl = 1.9f;
    const Vector2 bc((b.min.x + b.max.x) * 0.5f, (b.min.z + b.max.z) * 0.5f);
    const Vector2 bh((b.max.x - b.min.x) * 0.5f, (b.max.z - b.min.z) * 0.5f);
    const Vector2 d = bc - car.c;
    // The box's own axes.
    const float ex = hw * std::fabs(s.x) + hl * std::fabs(f.x), ez = hw * std::fabs(s.y) + hl * std::fabs(f.y);
    if (std::fabs(d.x) >= bh.x + ex || std::fabs(d.y) >= bh.y + ez) return false;
    // The car's axes.
    for (const auto& [axis, half] : {std::pair{f, hl}, std::pair{s, hw}}) {
        const float boxReach = bh.x * std::fabs(axis.x) + bh.y * std::fabs(axis.y);
        if (std::fabs(glm::dot(d, axis)) >= boxReach + half) return false;
    }
    return true;
}

class TrackWalls : public ::testing::Test {
protected:
    TestWorld w;
    std::vector<Prefab> styles = CornerStylePrefabs();
    Prefab tile = DefaultStraightPrefab();

    // The wall volumes of one style's corner with the roads in and out of it.
    std::vector<Box3> WallsAround(int style) {
        std::vector<GameObject*> pieces{Object::Instantiate(styles.at(static_cast<std::size_t>(style)))};
        for (int k = 1; k <= kTilesEachWay; ++k) {
            pieces.push_back(Object::Instantiate(tile, {0.f, 0.f, -10.5f * k}, Quat::LookRotation({0, 0, 1})));
            pieces.push_back(Object::Instantiate(tile, {-10.5f * k, 0.f, 0.f}, Quat::LookRotation({-1, 0, 0})));
        }
        std::vector<Box3> walls;
        for (GameObject* p : pieces)
            for (const Tagged& t : Volumes(p))
                if (t.tag == "Wall" && t.trigger) walls.push_back(t.box);
        for (GameObject* p : pieces) Object::Destroy(p);
        return walls;
    }
};

bool AnyTouch(const std::vector<Box3>& walls, const CarRect& car) {
    for (const Box3& b : walls)
        if (Touches(car, b)) return true;
    return false;
}

// Drives the box from `from` along `dir` (a unit axis) for `length`, at a fixed yaw; true when it
// meets a wall on the way.
bool MeetsWall(const std::vector<Box3>& walls, Vector2 from, Vector2 dir, float length, float yaw) {
    for (float t = 0.f; t <= length; t += 0.1f)
        if (AnyTouch(walls, {from + dir * t, yaw})) return true;
    return false;
}

std::vector<float> Range(float a, float b, float step) {
    std::vector<float> v;
    for (float x = a; x < b - 1e-4f; x += step) v.push_back(x);
    v.push_back(b);
    return v;
}

}  // namespace

// Sanity of the separating-axis test itself: turned boxes that do and do not reach a wall.
TEST(TurnedBox, TouchesAsItsCornersReach) {
    const Box3 wall{{5.f, 0.f, -10.f}, {7.f, 2.5f, 10.f}};
    EXPECT_FALSE(Touches({{4.1f, 0.f}, 0.f}, wall)) << "straight: 0.8 to the side";
    EXPECT_TRUE(Touches({{4.3f, 0.f}, 0.f}, wall));
    EXPECT_TRUE(Touches({{3.2f, 0.f}, 90.f}, wall)) << "across: 1.9 to the side";
    EXPECT_TRUE(Touches({{3.f, 0.f}, 65.f}, wall)) << "turned: its corner reaches 2.06";
    EXPECT_FALSE(Touches({{2.9f, 0.f}, 65.f}, wall));
    EXPECT_FALSE(Touches({{6.f, 12.5f}, 45.f}, wall)) << "past the wall's end";
}

// Every accepted drive through a corner: in on the road at any place across it, sliding into the
// cell and turned out at any landing on the road (its centre within 3.6 of the new centre line),
// on out along the new road, the box swung to any angle at every point (a drift on the straight
// swings it as far as a drift in the cell). No wall of this corner or of the tiles is touched.
TEST_F(TrackWalls, NoWallWhereAnAcceptedDriveGoesAtAnyBodyAngle) {
    ASSERT_EQ(styles.size(), 48u);
    const std::vector<float> across = Range(-kRoad, kRoad, 0.45f);
    const std::vector<float> yaws = Range(0.f, 180.f, 7.5f);
    for (int s = 0; s < 48; ++s) {
        SCOPED_TRACE("style " + std::to_string(s));
        const std::vector<Box3> walls = WallsAround(s);
        ASSERT_GE(walls.size(), 2u + 4u * kTilesEachWay);
        int failures = 0;
        auto clear = [&](Vector2 at, const char* where) {
            for (float yaw : yaws)
                if (AnyTouch(walls, {at, yaw}) && failures++ < 5)
                    ADD_FAILURE() << where << " at (" << at.x << ", " << at.y << ") yaw " << yaw;
        };
        for (float in : across)
            for (float z = kRoadEnd; z <= kRoad; z += 0.25f) clear({in, z}, "in");
        for (float landing : across)
            for (float x = kRoad; x >= kRoadEnd; x -= 0.25f) clear({x, landing}, "out");
    }
}

// Wherever a release sends the car off the road it meets a wall, taken with the straight box
// (narrowest across the road, so the hardest to catch): a release anywhere on the road into the
// cell turns it across that road; a release in the cell past the verge, a car that never lets go.
TEST_F(TrackWalls, EveryReleaseOffTheRoadMeetsAWall) {
    const std::vector<float> across = Range(-kRoad, kRoad, 0.3f);
    for (int s = 0; s < 48; ++s) {
        SCOPED_TRACE("style " + std::to_string(s));
        const std::vector<Box3> walls = WallsAround(s);
        for (float in : across) {
            for (float z = kRoadEnd + 2.f; z < -kCell; z += 0.35f)
                EXPECT_TRUE(MeetsWall(walls, {in, z}, {-1.f, 0.f}, 15.f, -90.f))
                    << "released on the straight at z " << z << ", " << in << " across";
            for (float landing : {-5.25f, -5.1f, -4.95f, 4.95f, 5.1f, 5.25f})
                EXPECT_TRUE(MeetsWall(walls, {in, landing}, {-1.f, 0.f}, 15.f, -90.f)) << "landed at " << landing;
            EXPECT_TRUE(MeetsWall(walls, {in, 0.f}, {0.f, 1.f}, 10.f, 0.f)) << "never let go, " << in << " across";
        }
    }
}

// Between the road's edge and the walls lies the verge: a landing a little off the road drives on
// over solid ground, and the next drift there (the box swung) meets the wall.
TEST_F(TrackWalls, ALandingOnTheVergeDrivesOnUntilItsNextDrift) {
    const std::vector<Box3> walls = WallsAround(1);
    for (float landing : {-4.8f, -4.f, 4.f, 4.8f}) {
        EXPECT_FALSE(MeetsWall(walls, {0.f, landing}, {-1.f, 0.f}, 40.f, -90.f)) << landing;
        bool swungMeets = false;
        for (float yaw = -90.f; yaw >= -207.f; yaw -= 9.f)
            swungMeets = swungMeets || AnyTouch(walls, {{-30.f, landing}, yaw});
        EXPECT_TRUE(swungMeets) << landing;
    }
}

// The perfect lane takes a landing near the new centre line only.
TEST_F(TrackWalls, OnlyALandingNearTheCentreLineMeetsThePerfectLane) {
    GameObject* corner = Object::Instantiate(styles[1]);
    const std::vector<Tagged> v = Volumes(corner);
    struct Case {
        float landing;
        bool perfect;
    };
    for (const Case& c : {Case{0.f, true}, Case{1.f, true}, Case{-1.f, true}, Case{2.f, false}, Case{-2.f, false},
                          Case{3.5f, false}, Case{-3.5f, false}}) {
        bool lane = false;
        for (float x = 0.f; x > -30.f; x -= 0.1f)
            for (const Tagged& t : v)
                lane = lane || (t.tag == "Perfectlane" && Overlap(t.box, CarBox(x, c.landing, true)));
        EXPECT_EQ(lane, c.perfect) << "landing " << c.landing;
    }
}

// Every straight the generator lays carries the same edge walls: the stage looks, the ordinary
// tile and the dropping lane (whose walls sink with it).
TEST_F(TrackWalls, EveryStraightTileCarriesTheEdgeWalls) {
    auto wallsOf = [](const Prefab& p) {
        GameObject* go = Object::Instantiate(p);
        std::vector<Box3> out;
        for (const Tagged& t : Volumes(go))
            if (t.tag == "Wall" && t.trigger) out.push_back(t.box);
        Object::Destroy(go);
        return out;
    };
    const std::vector<Box3> reference = wallsOf(tile);
    ASSERT_EQ(reference.size(), 2u);
    std::vector<Prefab> all = StraightTilePrefabs();
    for (int stage = 1; stage <= 12; ++stage) all.push_back(DroppingLanePrefab(stage));
    for (const Prefab& p : all) {
        const std::vector<Box3> walls = wallsOf(p);
        ASSERT_EQ(walls.size(), 2u) << p.name();
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(glm::distance(walls[i].min, reference[i].min), 0.f, 1e-4f) << p.name();
            EXPECT_NEAR(glm::distance(walls[i].max, reference[i].max), 0.f, 1e-4f) << p.name();
        }
    }
}
