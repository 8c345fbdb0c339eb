/*
 * Probes the road, corner, lane and water meshes at chosen points and checks what lies there. The
 * fixture's helpers classify the hit from TopAt as road, kerb or verge by comparing it with the
 * shared style, so a mesh must be probed with the same style values it was built from. The sample
 * points are fixed numbers that assume a road reaching 3.6 either side of the centre and a tile
 * 10.5 long.
 */
#include "content/models/RoadMeshes.h"

#include <gtest/gtest.h>

#include "engine/render/MeshBuilder.h"
#include "tests/content/models/MeshChecks.h"

namespace {

using meshcheck::TopAt;
using meshcheck::WindingMatchesNormals;

class RoadPieces : public ::testing::Test {
protected:
    RoadStyle style;
    // The 0.02 height limit keeps raised pieces from counting as road, while the three colours let
    // painted lines count. A miss is not road.
    bool IsRoad(const Mesh& m, float x, float z) {
        const auto hit = TopAt(m, x, z);
        if (!hit || hit->y > 0.02f) return false;
        return hit->color == style.asphalt || hit->color == style.centreLine || hit->color == style.edgeLine;
    }
    // Kerb blocks come in two colours, so either one passes, but the height must match the style.
    bool IsKerb(const Mesh& m, float x, float z) {
        const auto hit = TopAt(m, x, z);
        return hit && std::abs(hit->y - style.kerbHeight) < 1e-4f &&
               (hit->color == style.kerbA || hit->color == style.kerbB);
    }
    bool IsVerge(const Mesh& m, float x, float z) {
        const auto hit = TopAt(m, x, z);
        return hit && hit->color == style.verge;
    }
};

TEST_F(RoadPieces, StraightTileHasRoadKerbsMarksAndVerges) {
    const auto tile = RoadTileMesh(style);
    EXPECT_TRUE(WindingMatchesNormals(*tile));
    const Bounds& b = tile->GetBounds();
    EXPECT_NEAR(b.min.z, -5.25f, 1e-4f);
    EXPECT_NEAR(b.max.z, 5.25f, 1e-4f);
    EXPECT_NEAR(b.max.x, 3.6f + style.kerbWidth + style.vergeWidth, 1e-4f);
    EXPECT_NEAR(b.min.y, -style.slabDepth, 1e-4f);
    for (float z : {-5.f, 0.f, 4.9f})
        for (float x : {-3.5f, -1.f, 1.f, 3.5f}) EXPECT_TRUE(IsRoad(*tile, x, z)) << x << "," << z;
    for (float z : {-5.f, 0.3f, 5.f}) {
        EXPECT_TRUE(IsKerb(*tile, 3.8f, z));
        EXPECT_TRUE(IsKerb(*tile, -3.8f, z));
        EXPECT_TRUE(IsVerge(*tile, 5.5f, z));
        EXPECT_TRUE(IsVerge(*tile, -5.5f, z));
    }
    // Kerb blocks alternate colour.
    EXPECT_NE(TopAt(*tile, 3.8f, 0.5f)->color, TopAt(*tile, 3.8f, 1.5f)->color);
    // Centre dashes a quarter and three quarters along, gaps at the ends and the middle.
    EXPECT_EQ(TopAt(*tile, 0.f, 2.625f)->color, style.centreLine);
    EXPECT_EQ(TopAt(*tile, 0.f, -2.625f)->color, style.centreLine);
    EXPECT_EQ(TopAt(*tile, 0.f, 0.f)->color, style.asphalt);
    EXPECT_EQ(TopAt(*tile, 0.f, 5.2f)->color, style.asphalt);
    EXPECT_EQ(TopAt(*tile, 3.3f, 1.f)->color, style.edgeLine);
    EXPECT_GT(meshcheck::Luma(style.centreLine), meshcheck::Luma(style.asphalt));

    // Marks are decided when the mesh is built, so a second mesh is needed. Each test gets a fresh
    // fixture, so this change stays inside this one.
    style.laneMarks = false;
    const auto plain = RoadTileMesh(style);
    EXPECT_EQ(TopAt(*plain, 0.f, 2.625f)->color, style.asphalt);
}

TEST_F(RoadPieces, CornerTurnsTowardMinusX) {
    const auto corner = CornerTileMesh(style);
    EXPECT_TRUE(WindingMatchesNormals(*corner));
    // The car's path: in along the centre line from -z, out along it toward -x.
    for (float t : {-5.2f, -3.f, -1.f, 0.f}) {
        EXPECT_TRUE(IsRoad(*corner, 0.f, t)) << "incoming " << t;
        EXPECT_TRUE(IsRoad(*corner, t, 0.f)) << "outgoing " << t;
    }
    // The full width of both legs is road, and so is the outer corner of the bend.
    EXPECT_TRUE(IsRoad(*corner, 3.5f, -5.f));
    EXPECT_TRUE(IsRoad(*corner, -5.f, 3.5f));
    EXPECT_TRUE(IsRoad(*corner, 3.5f, 3.5f));
    // Kerbs on the outer edges, none across the exit or the entry.
    for (float t : {-4.f, 0.f, 3.f}) {
        EXPECT_TRUE(IsKerb(*corner, 3.8f, t)) << t;
        EXPECT_TRUE(IsKerb(*corner, t, 3.8f)) << t;
    }
    EXPECT_TRUE(IsKerb(*corner, 3.8f, 3.8f));
    // The inner kerbs follow x = -3.8 and z = -3.8, each sampled at -5 along its leg, well before
    // the bend.
    EXPECT_TRUE(IsKerb(*corner, -3.8f, -5.f));
    EXPECT_TRUE(IsKerb(*corner, -5.f, -3.8f));
    EXPECT_TRUE(IsVerge(*corner, -4.8f, -4.8f));  // inside the bend
    EXPECT_TRUE(IsVerge(*corner, 6.f, 6.f));      // outside it
    EXPECT_FALSE(IsRoad(*corner, 6.f, 0.f));
    EXPECT_FALSE(IsRoad(*corner, 0.f, 6.f));
}

TEST_F(RoadPieces, MirroredCornerTurnsTheOtherWayAndStaysFrontFacing) {
    Mesh right("RightCorner");
    // Scaling x by -1 reverses triangle winding, so Add has to turn it back for the check below to
    // pass. The exit toward -x now leads toward +x, and the outer kerb at 3.8 lands at -3.8.
    MeshBuilder::Add(right, *CornerTileMesh(style), MeshBuilder::TRS({0, 0, 0}, {0, 0, 0}, {-1, 1, 1}));
    EXPECT_TRUE(WindingMatchesNormals(right));
    EXPECT_TRUE(IsRoad(right, 3.f, 0.f));
    EXPECT_TRUE(IsKerb(right, -3.8f, 0.f));
    EXPECT_TRUE(IsKerb(right, 0.f, 3.8f));
}

TEST_F(RoadPieces, PerfectLaneIsNarrowGreenAndRaised) {
    const auto lane = PerfectLaneStripMesh();
    EXPECT_TRUE(WindingMatchesNormals(*lane));
    const Bounds& b = lane->GetBounds();
    EXPECT_NEAR(b.Size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.Size().z, 10.5f, 1e-4f);
    EXPECT_NEAR(b.min.y, 0.f, 1e-5f);
    EXPECT_GT(b.max.y, 0.02f);
    EXPECT_LT(b.max.y, 0.08f);
    // A width of 1.0 leaves 0.5 each side, so 0.45 must hit and 0.6 must miss. The ASSERT ends the
    // test before an empty hit is read.
    const auto top = TopAt(*lane, 0.45f, 0.f);
    ASSERT_TRUE(top);
    EXPECT_GT(top->color.g, 0.9f);
    EXPECT_LT(top->color.r, 0.5f);
    EXPECT_FALSE(TopAt(*lane, 0.6f, 0.f));
}

TEST_F(RoadPieces, WaterPlaneFacesUpWithTilingUvs) {
    const auto water = WaterPlaneMesh(100.f, 50.f, 0.1f);
    EXPECT_TRUE(WindingMatchesNormals(*water));
    float maxU = 0.f;
    for (const Vertex& v : water->vertices) {
        EXPECT_GT(v.normal.y, 0.99f);
        maxU = std::max(maxU, v.uv.x);
    }
    // 100 wide times 0.1 gives u = 10. Without vertices the loop would check nothing, but maxU
    // would stay 0 and fail here.
    EXPECT_NEAR(maxU, 10.f, 1e-3f);
}

}  // namespace
