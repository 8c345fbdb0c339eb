#include <gtest/gtest.h>

#include "tests/game/vehicle/VehicleScene.h"

using namespace vt;

namespace {
// A hand-laid track: straight rows of 3 to 5 tiles between ten corners that wind left and right.
struct Layout {
    std::vector<Vector3> headings;
    std::vector<Vector3> cells;
    Vector3 start{0.f};

    Layout() {
        const int turns[] = {+1, -1, -1, +1, +1, -1, -1, +1, +1, -1};  // +1 right
        headings.push_back(Vec3::forward);
        for (int t : turns) headings.push_back(Quat::Euler(0.f, 90.f * static_cast<float>(t), 0.f) * headings.back());
        for (auto& h : headings)
            h = {static_cast<float>(Mathf::RoundToInt(h.x)), 0.f, static_cast<float>(Mathf::RoundToInt(h.z))};
        cells.push_back({0.f, 0.f, 4 * kTile});
        for (int k = 0; k + 1 < static_cast<int>(std::size(turns)); ++k)
            cells.push_back(cells.back() + headings[k + 1] * (static_cast<float>(3 + k % 3 + 1) * kTile));
    }

    // Inside a corner cell or on a straight between two cells (or before the first, after the last).
    bool OnRoad(Vector3 p) const {
        p.y = 0.f;
        for (const Vector3& c : cells)
            if (std::fabs(p.x - c.x) <= kHalfCell && std::fabs(p.z - c.z) <= kHalfCell) return true;
        auto onStraight = [&p](Vector3 a, Vector3 b) {
            const Vector3 d = b - a;
            const float len = glm::length(d);
            const Vector3 h = d / len;
            const float along = glm::dot(p - a, h);
            const float across = glm::length((p - a) - h * along);
            return along >= 0.f && along <= len && across <= kHalfRoad;
        };
        if (onStraight(start - headings[0] * 10.f, cells[0])) return true;
        for (size_t k = 0; k + 1 < cells.size(); ++k)
            if (onStraight(cells[k], cells[k + 1])) return true;
        return onStraight(cells.back(), cells.back() + headings.back() * 200.f);
    }
};
}  // namespace

// A player drives ten corners: press before each cell, let go as the car crosses the cell centre.
// A mission, so that no stage end (after seven corners of an endless run) stops the drive.
TEST(CarScenario, TenCornersOnTheRoadEveryFrame) {
    VehicleScene w;
    Layout layout;
    SceneOptions o;
    o.headings = layout.headings;
    o.sceneType = SceneType::Mission;
    w.Build(o);
    const Prefab corner = CornerTemplate();
    for (size_t k = 0; k < layout.cells.size(); ++k)
        PlaceCorner(corner, layout.cells[k], layout.headings[k], layout.headings[k + 1]);

    CarController* car = w.car;
    int frames = 0, offRoad = 0, looseTimeScale = 0;
    auto step = [&] {
        w.Step();
        ++frames;
        if (!layout.OnRoad(w.pos())) ++offRoad;
        if (car->state == CarState::Drifting && Time::timeScale != 0.5f) ++looseTimeScale;
    };
    auto along = [&](size_t k) { return glm::dot(w.pos() - layout.cells[k], layout.headings[k]); };

    for (size_t k = 0; k < layout.cells.size(); ++k) {
        SCOPED_TRACE(k);
        while (along(k) < -8.f && frames < 20000) step();
        w.Press();
        // Let go in the frame whose move would carry the centre over the cell centre.
        while (along(k) < -0.5f * car->currentSpeed * TestWorld::kFrame * 0.5f && frames < 20000) step();
        ASSERT_EQ(car->state, CarState::Drifting);
        w.Release();
        step();
        ASSERT_EQ(car->currDirection, layout.headings[k + 1]);
        EXPECT_LT(std::fabs(along(k)), 0.3f) << "on the outgoing centre line";
    }
    w.StepSeconds(2.f);

    EXPECT_EQ(offRoad, 0) << "of " << frames << " frames";
    EXPECT_EQ(looseTimeScale, 0);
    EXPECT_EQ(w.probe->Count("Wall"), 0);
    EXPECT_EQ(w.probe->Count("Perfectlane"), 10);
    EXPECT_EQ(w.manager->awards, 10) << "every corner a perfect drift";
    EXPECT_EQ(w.track->cornersPassed, 10);
    EXPECT_EQ(w.manager->GetCorners(), 10);
    EXPECT_EQ(CarController::totalTurns, 0) << "missions count no stage corners";
    EXPECT_FALSE(CarController::levelCompleted_Flag);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(car->currDirection, layout.headings.back());
}
