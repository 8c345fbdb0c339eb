#include <gtest/gtest.h>

#include <set>

#include "content/track/TrackPrefabs.h"
#include "content/track/TrackTables.h"
#include "engine/physics/Rigidbody.h"
#include "game/track/StraightLanePrefabHolder.h"
#include "tests/content/track/TrackTestKit.h"
#include "tests/support/TestWorld.h"

using namespace tracktest;

namespace {

const std::set<std::string> kObstacleTags = {"RoadBlocker", "OilBarrel",        "Barricade",  "StaticContainer",
                                             "Container",   "FallingContainer", "OpeningGate"};

class CornerStyles : public ::testing::Test {
protected:
    TestWorld w;
    std::vector<Prefab> styles = CornerStylePrefabs();

    std::vector<Tagged> VolumesOf(int style) {
        GameObject* go = Object::Instantiate(styles.at(static_cast<std::size_t>(style)));
        return Volumes(go);
    }
};

bool HitsAny(const std::vector<Tagged>& v, const std::string& tag, const Box3& car) {
    for (const Tagged& t : v)
        if (t.tag == tag && t.trigger && Overlap(t.box, car)) return true;
    return false;
}

// One entry or exit of a tagged trigger volume by the car's box, in the order they came.
struct Meeting {
    std::string tag;
    bool enter;
    bool out;  // on the outgoing road, after the turn
};

// Drives the car's box up the incoming road along the centre line, turns it where its centre
// crosses `releaseZ` (a release there) and drives it out along the outgoing road.
std::vector<Meeting> DriveThrough(const std::vector<Tagged>& v, float releaseZ) {
    std::vector<Meeting> log;
    std::set<std::string> inside;
    auto at = [&](const Box3& car, bool out) {
        std::set<std::string> now;
        for (const Tagged& t : v)
            if (t.trigger && Overlap(t.box, car)) now.insert(t.tag);
        for (const std::string& tag : now)
            if (!inside.count(tag)) log.push_back({tag, true, out});
        for (const std::string& tag : inside)
            if (!now.count(tag)) log.push_back({tag, false, out});
        inside = now;
    };
    for (float z = -40.f; z < releaseZ; z += 0.05f) at(CarBox(0.f, z, false), false);
    for (float x = 0.f; x > -40.f; x -= 0.05f) at(CarBox(x, releaseZ, true), true);
    return log;
}

// Where in the log the first entry (or exit) of a tag is; -1 when it never came.
int First(const std::vector<Meeting>& log, const std::string& tag, bool enter) {
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].tag == tag && log[i].enter == enter) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(CornerStyles, EveryStyleCarriesTheCornerVolumes) {
    ASSERT_EQ(styles.size(), 48u);
    for (int s = 0; s < 48; ++s) {
        SCOPED_TRACE("style " + std::to_string(s));
        const auto v = VolumesOf(s);
        EXPECT_EQ(CountTag(v, "Corner"), 1);
        EXPECT_GE(CountTag(v, "Perfectlane"), 1);
        EXPECT_EQ(CountTag(v, "CornerPassed"), 1);
        EXPECT_GE(CountTag(v, "Wall"), 1);
        EXPECT_EQ(CountTag(v, "Hold"), s == 0 ? 1 : 0);
        EXPECT_EQ(CountTag(v, "Release"), s == 0 ? 1 : 0);
        EXPECT_NE(styles[static_cast<std::size_t>(s)].name().find("Corner"), std::string::npos);
    }
}

// The first-run corner teaches: nothing to hit, and the help's volumes come on the approach in the
// order the help runs (hold first, then the release point, both before the cell centre). Where the
// help then freezes the car is a scenario test on the real scene.
TEST_F(CornerStyles, FirstRunStyleHasNoObstaclesAndItsHelpVolumesComeOnTheApproach) {
    const auto v = VolumesOf(0);
    for (const Tagged& t : v) EXPECT_EQ(kObstacleTags.count(t.tag), 0u) << t.name;
    const auto log = DriveThrough(v, 0.f);
    const int hold = First(log, "Hold", true), release = First(log, "Release", true);
    const int corner = First(log, "Corner", true);
    ASSERT_GE(hold, 0);
    ASSERT_GE(release, 0);
    EXPECT_FALSE(log[static_cast<std::size_t>(hold)].out);
    EXPECT_FALSE(log[static_cast<std::size_t>(release)].out) << "met before the car reaches the cell centre";
    EXPECT_LT(hold, corner) << "the hint to press comes before the corner area";
    EXPECT_LT(hold, release);
}

// A release at the cell centre, as a player sees it in every style: the car is in the corner area
// (so the release turns even before the help is done), it meets the perfect lane only on the way
// out, it asks for the next headings (leaving the corner area) and has the whole lane behind it
// before it may drift again (leaving the exit volume), and it meets no wall. Two off the centre
// line misses the lane.
TEST_F(CornerStyles, AReleaseAtTheCellCentreTurnsMeetsTheLaneThenFreesTheNextDrift) {
    for (int s = 0; s < 48; ++s) {
        SCOPED_TRACE("style " + std::to_string(s));
        const auto v = VolumesOf(s);
        EXPECT_TRUE(HitsAny(v, "Corner", CarBox(0.f, 0.f, false))) << "in the corner area at the release";
        EXPECT_FALSE(HitsAny(v, "Corner", CarBox(0.f, -12.f, false))) << "not yet on the approach";

        const auto log = DriveThrough(v, 0.f);
        const int lane = First(log, "Perfectlane", true);
        const int laneBehind = First(log, "Perfectlane", false);
        const int leaveCorner = First(log, "Corner", false);
        const int leaveExit = First(log, "CornerPassed", false);
        ASSERT_GE(lane, 0) << "the good line is a perfect drift";
        ASSERT_GE(laneBehind, 0);
        ASSERT_GE(leaveCorner, 0);
        ASSERT_GE(leaveExit, 0);
        for (const Meeting& m : log)
            EXPECT_TRUE(m.tag != "Perfectlane" || m.out) << "a drift that has not turned is never perfect";
        EXPECT_LT(leaveCorner, leaveExit) << "the next headings come before the next drift";
        EXPECT_LT(laneBehind, leaveExit) << "no new drift before the lane is behind";
        EXPECT_EQ(First(log, "Wall", true), -1);

        for (float off : {-2.f, 2.f}) EXPECT_EQ(First(DriveThrough(v, off), "Perfectlane", true), -1) << off;
    }
}

// The fairness check: the good line (release at the cell centre) never meets an obstacle. The car
// body swings while drifting, so its box is taken at any heading: everything within the box's
// half-diagonal (2.06) of the path, plus a little for the frame the release falls on.
TEST_F(CornerStyles, NoObstacleStandsOnTheGoodLineInAnyStyle) {
    constexpr float kReach = 2.1f;
    for (int s = 0; s < 48; ++s) {
        for (const Tagged& t : VolumesOf(s)) {
            if (!kObstacleTags.count(t.tag)) continue;
            const float in = DistanceToSegmentAlongZ(t.box, 0.f, -40.f, 0.f);
            const float out = DistanceToSegmentAlongX(t.box, 0.f, -40.f, 0.f);
            EXPECT_GT(std::min(in, out), kReach)
                << "style " << s << ": " << t.name << " (" << t.tag << ") at x " << t.box.min.x << ".." << t.box.max.x
                << ", z " << t.box.min.z << ".." << t.box.max.z;
        }
    }
}

TEST_F(CornerStyles, ACarThatNeverReleasesMeetsTheWall) {
    for (int s = 0; s < 48; ++s) {
        const auto v = VolumesOf(s);
        bool hit = false;
        for (float z = -5.f; z < 7.5f && !hit; z += 0.1f) hit = HitsAny(v, "Wall", CarBox(0.f, z, false));
        EXPECT_TRUE(hit) << "style " << s;
    }
}

TEST_F(CornerStyles, EachStageBringsItsHazard) {
    const auto& table = *TrackTables::CornerStyles();
    struct Need {
        int stage;
        const char* tag;
    };
    const Need needs[] = {{1, "RoadBlocker"},     {2, "RoadBlocker"}, {3, "OilBarrel"},        {4, "Barricade"},
                          {5, "StaticContainer"}, {7, "Container"},   {8, "FallingContainer"}, {9, "OilBarrel"},
                          {9, "Barricade"},       {11, "OpeningGate"}};
    for (const Need& n : needs) {
        bool found = false;
        for (const auto& style : table.styles) {
            if (style.stage != n.stage) continue;
            for (const Tagged& t : VolumesOf(style.id)) found = found || t.tag == n.tag;
        }
        EXPECT_TRUE(found) << "stage " << n.stage << " has no " << n.tag;
    }
    // Stage 10 narrows the perfect lane.
    for (const auto& style : table.styles)
        if (style.stage == 10) {
            EXPECT_LT(style.perfectLaneWidth, 0.8f);
        }
}

TEST_F(CornerStyles, DroppingLaneStylesCarryTheirTileTemplate) {
    int dropping = 0;
    for (int s = 0; s < 48; ++s) {
        GameObject* go = Object::Instantiate(styles[static_cast<std::size_t>(s)]);
        auto* holder = go->GetComponent<StraightLanePrefabHolder>();
        const bool isDropping = go->tag == "DroppingLaneCorner";
        EXPECT_EQ(holder != nullptr, isDropping) << "style " << s;
        if (!isDropping) continue;
        ++dropping;
        ASSERT_TRUE(holder->droppingLane.IsValid());
        GameObject* tile = Object::Instantiate(holder->droppingLane);
        EXPECT_NE(tile->name.find("Straight"), std::string::npos);
        EXPECT_GE(CountTag(Volumes(tile), "Untagged"), 1);  // the volume the car sets it off with
    }
    const auto& table = *TrackTables::CornerStyles();
    for (int s = 21; s <= 24; ++s) EXPECT_TRUE(table.styles[static_cast<std::size_t>(s)].droppingLane) << s;
    EXPECT_GE(dropping, 4);
}

TEST_F(CornerStyles, CopiesShareMeshes) {
    GameObject* a = Object::Instantiate(styles[9]);
    GameObject* b = Object::Instantiate(styles[9]);
    auto ra = a->GetComponentsInChildren<MeshFilter>(), rb = b->GetComponentsInChildren<MeshFilter>();
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i)
        EXPECT_EQ(ra[i]->mesh.get(), rb[i]->mesh.get()) << ra[i]->gameObject()->name;
}

namespace {

class TagLog : public Component {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject()->tag); }
};

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// The generator mirrors a corner for turns to the other side; its volumes must still fire.
TEST(MirroredCorner, TriggersFireForACarDrivingThroughIt) {
    TestWorld w;
    const auto styles = CornerStylePrefabs();
    const Vector3 cell(40.f, 0.f, -20.f);
    // Incoming heading +x: the template looks along +x, mirrored, so it turns toward world -z.
    GameObject* corner = Object::Instantiate(styles[1], cell, Quat::LookRotation({1, 0, 0}));
    corner->transform()->SetLocalScale({-1.f, 1.f, 1.f});

    GameObject* car = GameObject::Create("Car");
    car->tag = "Player";
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* box = car->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.6f, 1.2f, 3.8f};
    box->center = {0.f, 0.6f, 0.f};
    auto* log = car->AddComponent<TagLog>();

    // Up the incoming road to the cell centre, then out along the mirrored outgoing road.
    const Vector3 out = corner->transform()->TransformPoint({-1, 0, 0}) - cell;  // the scale mirrors it
    EXPECT_NEAR(out.z, -1.f, 1e-4f);
    car->transform()->SetPositionAndRotation(cell - Vector3(12.f, 0, 0), Quat::LookRotation({1, 0, 0}));
    w.Step();
    for (int i = 0; i < 24; ++i) {
        car->transform()->SetPosition(car->transform()->position() + Vector3(0.5f, 0, 0));
        w.Step(1, 0.02f);
    }
    EXPECT_TRUE(Has(log->entered, "Corner"));
    EXPECT_FALSE(Has(log->entered, "Perfectlane"));
    car->transform()->SetRotation(Quat::LookRotation(out));
    for (int i = 0; i < 50; ++i) {
        car->transform()->SetPosition(car->transform()->position() + out * 0.5f);
        w.Step(1, 0.02f);
    }
    EXPECT_TRUE(Has(log->entered, "Perfectlane"));
    EXPECT_TRUE(Has(log->entered, "CornerPassed"));
    EXPECT_FALSE(Has(log->entered, "Wall"));
}
