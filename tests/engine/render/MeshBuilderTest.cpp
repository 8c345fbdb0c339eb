/*
 * Checks the geometry that the mesh builders return: winding, outward facing, closed surfaces,
 * volume, bounds, texture coordinates and vertex colours. Triangles flattens an indexed mesh into
 * corner positions with one normal, and the outward, volume and closedness helpers work on that
 * list, while the winding check reads the mesh itself. One parameterized test runs these helpers
 * over a table of solids with known volumes. A fatal assertion inside a helper leaves just that
 * helper, so the calling test carries on.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

namespace {

using namespace MeshBuilder;

constexpr float kPi = std::numbers::pi_v<float>;

struct Tri {
    Vector3 a, b, c;
    Vector3 n;  // vertex normal of the first corner
};

std::vector<Tri> Triangles(const Mesh& m) {
    std::vector<Tri> out;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        out.push_back({a.position, b.position, c.position, a.normal});
    }
    return out;
}

// Every corner's normal must agree with normalize(cross(b - a, c - a)).
void ExpectWindingMatchesNormals(const Mesh& m) {
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        // A triangle with no area gives a zero cross product, whose normalized value is NaN, and
        // NaN fails the comparison below, so degenerate triangles are caught too.
        const Vector3 n = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        for (const Vertex* v : {&a, &b, &c}) {
            // 0.999 allows about 2.6 degrees between face and vertex normal. Coarse round solids
            // therefore pass with flat shading but not with normals smoothed across facets.
            ASSERT_GT(glm::dot(n, v->normal), 0.999f) << "triangle " << i / 3 << " of " << m.name;
        }
    }
}

// Valid for convex solids with the centre inside, where the way from the centre to a face agrees
// with that face's normal.
void ExpectOutwardFrom(const Mesh& m, const Vector3& centre) {
    for (const Tri& t : Triangles(m)) {
        const Vector3 centroid = (t.a + t.b + t.c) / 3.f;
        ASSERT_GT(glm::dot(t.n, centroid - centre), 0.f)
            << m.name << " face at " << centroid.x << "," << centroid.y << "," << centroid.z;
    }
}

// Signed volume by the divergence theorem: positive only when the closed surface faces outward.
float SignedVolume(const Mesh& m) {
    // Each term is the signed volume of the tetrahedron from the origin to one triangle. On a
    // closed surface the parts outside the solid cancel, so the mesh may sit anywhere.
    double v = 0;
    for (const Tri& t : Triangles(m)) v += glm::dot(t.a, glm::cross(t.b, t.c)) / 6.0;
    return static_cast<float>(v);
}

// A closed surface uses every directed edge exactly once against its reverse.
bool IsClosed(const Mesh& m) {
    // Corners are matched by position, since flat shaded faces have vertices of their own and a
    // shared edge has different indices on its two sides. Rounding to 1e-4 absorbs float noise:
    // 0.50001 and 0.49999 both become 5000.
    auto key = [](const Vector3& p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    using Key = decltype(key(Vector3{}));
    std::map<std::pair<Key, Key>, int> edges;
    for (const Tri& t : Triangles(m)) {
        const Vector3 p[3] = {t.a, t.b, t.c};
        for (int e = 0; e < 3; ++e) {
            const Key from = key(p[e]), to = key(p[(e + 1) % 3]);
            auto rev = edges.find({to, from});
            // The neighbour across an edge walks it the other way, so the pair cancels. A flipped
            // neighbour walks it the same way, raises the count to 2 and leaves the entry behind.
            if (rev != edges.end()) {
                if (--rev->second == 0) edges.erase(rev);
            } else {
                ++edges[{from, to}];
            }
        }
    }
    return edges.empty();
}

TEST(MeshBuilderBox, TwelveOutwardTrianglesWithTheWindingRule) {
    auto box = Box({2.f, 1.f, 4.f}, Color::Red());
    EXPECT_EQ(box->indices.size(), 36u);
    EXPECT_EQ(box->vertices.size(), 24u);  // flat shading: four corners per face
    ExpectWindingMatchesNormals(*box);
    ExpectOutwardFrom(*box, Vector3(0.f));
    EXPECT_TRUE(IsClosed(*box));
    EXPECT_NEAR(SignedVolume(*box), 8.f, 1e-4f);
    EXPECT_EQ(box->GetBounds().min, Vector3(-1.f, -0.5f, -2.f));
    EXPECT_EQ(box->GetBounds().max, Vector3(1.f, 0.5f, 2.f));
}

TEST(MeshBuilderBox, FaceColoursMaskAndUvPerMetre) {
    BoxOptions o;
    // The checks below pin three slots: the first colour goes to +x, the third to +y and the sixth
    // to -z.
    o.faceColors = {Color::Red(), Color::Green(), Color::Blue(), Color::Black(), Color::Yellow(), Color::White()};
    o.uvPerMetre = 0.5f;
    auto box = Box({4.f, 2.f, 6.f}, o);
    for (const Vertex& v : box->vertices) {
        if (v.normal.x > 0.9f) {
            EXPECT_EQ(v.color, Color::Red());
        }
        if (v.normal.y > 0.9f) {
            EXPECT_EQ(v.color, Color::Blue());
            EXPECT_LE(v.uv.x, 2.f + 1e-5f);  // 4 m along x at half a repeat per metre
            EXPECT_LE(v.uv.y, 3.f + 1e-5f);
        }
        if (v.normal.z < -0.9f) {
            EXPECT_EQ(v.color, Color::White());
            // Side faces: v follows height from the foot, so windows stand upright.
            EXPECT_NEAR(v.uv.y, (v.position.y + 1.f) * 0.5f, 1e-5f);
        }
    }
    o.faces = FacesSides;
    auto sides = Box({4.f, 2.f, 6.f}, o);
    EXPECT_EQ(sides->indices.size(), 24u);
    for (const Vertex& v : sides->vertices) EXPECT_NEAR(v.normal.y, 0.f, 1e-6f);
}

TEST(MeshBuilderAdd, MirroredAppendKeepsFacesOutward) {
    auto box = Box({1.f, 2.f, 3.f});
    const Vector3 at(5.f, 1.f, -2.f);
    // An odd number of negative factors mirrors the box and reverses its winding, so Add has to
    // swap the corner order for the first three scales and keep it for the last.
    for (const Vector3& scale : {Vector3(-1, 1, 1), Vector3(1, -2, 1), Vector3(-1, -1, -1), Vector3(2, 1, 1)}) {
        Mesh target("Target");
        Add(target, *box, TRS(at, {10.f, 35.f, -20.f}, scale));
        ExpectWindingMatchesNormals(target);
        ExpectOutwardFrom(target, at);
        EXPECT_GT(SignedVolume(target), 0.f);
    }
}

TEST(MeshBuilderAdd, TintsOnlyTheAppendedVerticesAndUpdatesBounds) {
    Mesh target("Target");
    Add(target, *Box({1, 1, 1}, Color(0.5f, 1.f, 1.f)), TRS({0, 0, 0}));
    // The tint multiplies the source colour: (0.5, 1, 1) by (1, 0.5, 0) gives (0.5, 0.5, 0).
    // Vertex 24 is the first of this second box, because a box adds 24.
    Add(target, *Box({1, 1, 1}, Color(0.5f, 1.f, 1.f)), TRS({10, 0, 0}), Color(1.f, 0.5f, 0.f));
    ASSERT_EQ(target.vertices.size(), 48u);
    EXPECT_EQ(target.vertices[0].color, Color(0.5f, 1.f, 1.f));
    EXPECT_EQ(target.vertices[24].color, Color(0.5f, 0.5f, 0.f));
    EXPECT_FLOAT_EQ(target.GetBounds().max.x, 10.5f);
    EXPECT_FLOAT_EQ(target.GetBounds().min.x, -0.5f);
}

// The combined case tells the two orders apart. With yaw first, +x would turn to -z and the roll
// about z would leave it there.
TEST(MeshBuilderTransform, EulerOrderAndYawConvention) {
    auto apply = [](const Vector3& e, const Vector3& v) { return EulerRotation(e) * v; };
    auto near = [](const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(apply({0, 90, 0}, {0, 0, 1}), {1, 0, 0}));   // yaw +90: forward becomes right
    EXPECT_TRUE(near(apply({90, 0, 0}, {0, 0, 1}), {0, -1, 0}));  // pitch +90: nose down
    // z applies before y: roll takes +x up, the yaw then leaves it there.
    EXPECT_TRUE(near(apply({0, 90, 90}, {1, 0, 0}), {0, 1, 0}));
    // Scale, rotation and translation apply in that order: (0, 0, 1) becomes (0, 0, 2), then (2,
    // 0, 0), then (3, 2, 3).
    const Matrix4x4 m = TRS({1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    EXPECT_TRUE(near(Vector3(m * Vector4(0, 0, 1, 1)), {3, 2, 3}));
}

struct ClosedCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    float expectedVolume;
    float tolerance;  // relative
    // Turns on the outward check, which a tube or torus cannot pass because its inner wall faces
    // the middle.
    bool convex;
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class MeshBuilderClosed : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(MeshBuilderClosed, ClosedOutwardAndTheRightSize) {
    const ClosedCase& c = GetParam();
    auto mesh = c.make();
    // An empty mesh would count as closed, so it is ruled out first.
    ASSERT_FALSE(mesh->indices.empty());
    ExpectWindingMatchesNormals(*mesh);
    EXPECT_TRUE(IsClosed(*mesh));
    EXPECT_NEAR(SignedVolume(*mesh), c.expectedVolume, c.expectedVolume * c.tolerance);
    if (c.convex) {
        Vector3 inside(0.f);  // the mean corner lies inside a convex solid
        for (const Vertex& v : mesh->vertices) inside += v.position;
        ExpectOutwardFrom(*mesh, inside / static_cast<float>(mesh->vertices.size()));
    }
}

// Area of a regular polygon with its corners on radius r, as n triangles around the centre: r =
// 0.5 and n = 12 give 0.5 * 12 * 0.25 * sin(30°) = 0.75.
float PolygonArea(float r, int n) { return 0.5f * n * r * r * std::sin(2.f * kPi / n); }

// Cylinder and cone are compared with their exact faceted volume, hence the tight tolerance. The
// other round solids are compared with the ideal curved one, which facets fall short of: the
// 64-sided frustum by about 0.16 percent.
INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshBuilderClosed,
    ::testing::Values(
        ClosedCase{"Cylinder", [] { return Cylinder(0.5f, 2.f, 12); }, PolygonArea(0.5f, 12) * 2.f, 1e-3f, true},
        ClosedCase{"Cone", [] { return Cone(1.f, 3.f, 8); }, PolygonArea(1.f, 8) * 3.f / 3.f, 1e-3f, true},
        ClosedCase{"Frustum", [] { return Frustum(1.f, 0.5f, 1.f, 64); }, kPi * 1.f / 3.f * (1.f + 0.5f + 0.25f), 0.01f,
                   true},
        ClosedCase{"Tube", [] { return Tube(0.5f, 1.f, 1.f, 48); }, kPi*(1.f - 0.25f), 0.01f, false},
        ClosedCase{"Sphere", [] { return Sphere(1.f, 16, 24); }, 4.f / 3.f * kPi, 0.04f, true},
        ClosedCase{"Icosphere", [] { return Icosphere(1.f, 2); }, 4.f / 3.f * kPi, 0.05f, true},
        ClosedCase{"Ramp",
                   [] {
                       return Ramp({2.f, 1.f, 4.f});
                   },
                   4.f, 1e-4f, true},
        ClosedCase{"Prism",
                   [] {
                       const std::vector<Vector2> gable{{-1, 0}, {0, 1}, {1, 0}};  // clockwise on purpose
                       return Prism(gable, 3.f);
                   },
                   3.f, 1e-4f, true},
        ClosedCase{"Torus", [] { return Torus(2.f, 0.5f, 48, 16); }, 2.f * kPi* kPi * 2.f * 0.25f, 0.03f, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(MeshBuilderPrimitives, RampRisesTowardPlusZ) {
    auto ramp = Ramp({2.f, 1.f, 4.f});
    bool sawSlope = false;
    for (const Vertex& v : ramp->vertices) {
        // Picks out the slope: rising 1 over 4 gives a normal of about (0, 0.97, -0.24), while the
        // walls have y 0 and the bottom -1.
        if (v.normal.y > 0.1f) {
            sawSlope = true;
            EXPECT_LT(v.normal.z, 0.f);  // the slope faces a car coming along +z
        }
    }
    EXPECT_TRUE(sawSlope);
}

TEST(MeshBuilderPlane, UvTilingPerMetreAndUpFacing) {
    auto plane = Plane(4.f, 6.f, 0.5f, Color::White(), 2, 3);
    EXPECT_EQ(plane->indices.size(), 2u * 3u * 6u);
    ExpectWindingMatchesNormals(*plane);
    // Both start far outside the real range so the first vertex replaces them. At 0.5 repeats per
    // metre, 4 by 6 metres must span 2 by 3.
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : plane->vertices) {
        EXPECT_NEAR(v.normal.y, 1.f, 1e-6f);
        lo = glm::min(lo, v.uv);
        hi = glm::max(hi, v.uv);
        EXPECT_NEAR(v.uv.x, (v.position.x + 2.f) * 0.5f, 1e-5f);
    }
    EXPECT_EQ(lo, Vector2(0.f));
    EXPECT_EQ(hi, Vector2(2.f, 3.f));
    auto once = Plane(4.f, 6.f);
    for (const Vertex& v : once->vertices) EXPECT_LE(std::max(v.uv.x, v.uv.y), 1.f + 1e-6f);
}

TEST(MeshBuilderPlane, QuadFacesAViewerLookingAlongZ) {
    auto quad = Quad(2.f, 1.f);
    ExpectWindingMatchesNormals(*quad);
    for (const Vertex& v : quad->vertices) EXPECT_NEAR(v.normal.z, -1.f, 1e-6f);
}

TEST(MeshBuilderStrip, AlternatesColoursByPeriodAndFacesUp) {
    const std::vector<Vector3> line{{0, 0, 0}, {0, 0, 10}};
    StripOptions o;
    o.width = 0.5f;
    o.colorA = Color::Red();
    o.colorB = Color::White();
    o.period = 1.f;
    auto strip = Strip(line, o);
    EXPECT_EQ(strip->indices.size(), 10u * 6u);
    ExpectWindingMatchesNormals(*strip);
    int reds = 0, whites = 0;
    for (std::size_t i = 0; i < strip->vertices.size(); i += 4) {
        const Vertex& v = strip->vertices[i];
        EXPECT_NEAR(v.normal.y, 1.f, 1e-6f);
        (v.color == Color::Red() ? reds : whites)++;
        // The piece starting at z in [0, 1) is colour A, [1, 2) colour B and so on.
        const float zMid = (strip->vertices[i].position.z + strip->vertices[i + 1].position.z) * 0.5f;
        // For the piece from 3 to 4 zMid is 3.5, which truncates to 3, an odd number and so colour
        // B. The middle stays clear of the boundaries, where rounding could pick the neighbour.
        EXPECT_EQ(v.color, (static_cast<int>(zMid) % 2 == 0) ? Color::Red() : Color::White());
    }
    EXPECT_EQ(reds, 5);
    EXPECT_EQ(whites, 5);
    EXPECT_FLOAT_EQ(strip->GetBounds().Size().x, 0.5f);
}

TEST(MeshBuilderStrip, TurningKerbKeepsSidesOutward) {
    // An L turning toward -x, as the inside kerb of a corner.
    const std::vector<Vector3> line{{0, 0, -5}, {0, 0, 0}, {-5, 0, 0}};
    StripOptions o;
    o.width = 0.4f;
    o.height = 0.2f;
    auto kerb = Strip(line, o);
    ExpectWindingMatchesNormals(*kerb);
    EXPECT_FLOAT_EQ(kerb->GetBounds().max.y, 0.2f);
    // Sides are judged against a point of the centre line at the same height. Half the width is
    // 0.2, so x > -0.3 selects the first leg, and min keeps the point from running past the
    // corner.
    for (const Tri& t : Triangles(*kerb)) {
        const Vector3 c = (t.a + t.b + t.c) / 3.f;
        if (std::abs(t.n.y) > 0.5f) {
            EXPECT_GT(t.n.y, 0.f);  // the top faces up
            continue;
        }
        // A side face points away from the centre line it borders.
        const Vector3 nearest =
            (c.z < 0.f && c.x > -0.3f) ? Vector3(0, c.y, std::min(c.z, 0.f)) : Vector3(std::min(c.x, 0.f), c.y, 0);
        // The caps sit across the centre line, so their offset from it is at right angles to their
        // normal and the dot product below would be about 0.
        if (std::abs(c.z + 5.f) < 1e-4f) {  // the cap where the kerb starts faces back along it
            EXPECT_LT(t.n.z, -0.99f);
            continue;
        }
        if (std::abs(c.x + 5.f) < 1e-4f) {  // and the one where it ends faces on, toward -x
            EXPECT_LT(t.n.x, -0.99f);
            continue;
        }
        EXPECT_GT(glm::dot(t.n, c - nearest), 0.f) << c.x << "," << c.z;
    }
}

}  // namespace
