/*
 * Builds the road's ground meshes: a straight tile, a corner tile, the guiding lane strip and a
 * water plane. Tiles are centred on the origin and assembled from flat rectangles, swept strips
 * for kerbs and lines, and an optional slab below, all appended to one mesh before its bounds are
 * recalculated. Widths, colours and heights come from RoadStyle, while both tiles share the
 * constants and the dash pattern so that their markings meet at the joints. The overloads taking
 * three colours fill in a style and forward to the full versions.
 */
#include "content/models/RoadMeshes.h"

#include <vector>

#include "engine/render/MeshBuilder.h"

namespace MB = MeshBuilder;

namespace {

constexpr float kHalfTile = kRoadTileLength * 0.5f;
constexpr float kMarkLift = 0.01f;  // paint sits just above the asphalt
constexpr float kMarkWidth = 0.16f;
constexpr float kEdgeLineAt = kRoadHalfWidth - 0.3f;
constexpr float kDashLength = 2.6f;
// Two periods fit a tile exactly, so the dash pattern carries on over a joint.
constexpr float kDashPeriod = kRoadTileLength / 2.f;

// An upward rectangle with texture coordinates in world metres.
void Rect(Mesh& m, float x0, float x1, float z0, float z1, float y, const Color& c, float uv) {
    // Texture coordinates follow position, not the rectangle's corners, so neighbouring pieces of
    // a tile share one unbroken texture. Callers must pass x0 < x1 and z0 < z1; swapping one pair
    // turns the face downwards.
    auto t = [uv](float x, float z) { return Vector2(x * uv, z * uv); };
    MB::AddQuad(m, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, c, t(x0, z0), t(x0, z1), t(x1, z1), t(x1, z0));
}

void Line(Mesh& m, std::vector<Vector3> pts, float width, float height, const Color& a, const Color& b, float period) {
    MB::StripOptions o;
    o.width = width;
    o.height = height;
    o.colorA = a;
    o.colorB = b;
    o.period = period;
    MB::AppendStrip(m, pts, o);
}

void Slab(Mesh& m, float x0, float x1, float z0, float z1, const RoadStyle& s) {
    // A depth of zero or less means no slab. Otherwise only the sides are built, since a top face
    // would lie at y = 0 in the same plane as the road.
    if (s.slabDepth <= 0.f) return;
    MB::BoxOptions o;
    o.faceColors.fill(s.slab);
    o.faces = MB::FacesSides;
    o.uvPerMetre = s.uvPerMetre;
    const auto box = MB::Box({x1 - x0, s.slabDepth, z1 - z0}, o);
    MB::Add(m, *box, MB::TRS({(x0 + x1) * 0.5f, -s.slabDepth * 0.5f, (z0 + z1) * 0.5f}));
}

// Dashes of the centre line along z, centred on the pattern the straight tiles use.
void DashesAlongZ(Mesh& m, float z0, float z1, const RoadStyle& s) {
    // For tile length L the centres are -3L/4, -L/4, L/4 and 3L/4, so the gap is centred on the
    // joint. With L = 20, the dash at -5 would run from -6.3 to -3.7.
    for (float c = -kHalfTile - kDashPeriod * 0.5f; c <= kHalfTile + kDashPeriod; c += kDashPeriod) {
        const float a = std::max(c - kDashLength * 0.5f, z0), b = std::min(c + kDashLength * 0.5f, z1);
        // Clipping can leave a sliver, or an end before its start when a dash lies outside the
        // range. Both are dropped here; a reversed one would face down.
        if (b - a > 0.05f) Rect(m, -kMarkWidth * 0.5f, kMarkWidth * 0.5f, a, b, kMarkLift, s.centreLine, s.uvPerMetre);
    }
}

void DashesAlongX(Mesh& m, float x0, float x1, const RoadStyle& s) {
    for (float c = -kHalfTile - kDashPeriod * 0.5f; c <= kHalfTile + kDashPeriod; c += kDashPeriod) {
        const float a = std::max(c - kDashLength * 0.5f, x0), b = std::min(c + kDashLength * 0.5f, x1);
        if (b - a > 0.05f) Rect(m, a, b, -kMarkWidth * 0.5f, kMarkWidth * 0.5f, kMarkLift, s.centreLine, s.uvPerMetre);
    }
}

// Sets three colours only; the second kerb colour, sizes and markings keep the defaults of
// RoadStyle.
RoadStyle StyleOf(const Color& asphalt, const Color& kerb, const Color& verge) {
    RoadStyle s;
    s.asphalt = asphalt;
    s.kerbA = kerb;
    s.verge = verge;
    return s;
}

}  // namespace

std::shared_ptr<Mesh> RoadTileMesh(const RoadStyle& s) {
    auto mesh = std::make_shared<Mesh>("RoadTile");
    Mesh& m = *mesh;
    // Distances from the centre line outwards: road edge r, kerb edge k, verge edge v.
    const float r = kRoadHalfWidth, k = r + s.kerbWidth, v = k + s.vergeWidth, h = kHalfTile;
    Rect(m, -r, r, -h, h, 0.f, s.asphalt, s.uvPerMetre);
    for (float side : {-1.f, 1.f}) {
        const float mid = side * (r + s.kerbWidth * 0.5f);
        Line(m, {{mid, 0, -h}, {mid, 0, h}}, s.kerbWidth, s.kerbHeight, s.kerbA, s.kerbB, s.kerbPeriod);
        // The two sides swap their limits so that the smaller x comes first, as Rect needs.
        Rect(m, side < 0 ? -v : k, side < 0 ? -k : v, -h, h, 0.f, s.verge, s.uvPerMetre);
        if (s.laneMarks) {
            const float e = side * kEdgeLineAt;
            Rect(m, e - kMarkWidth * 0.5f, e + kMarkWidth * 0.5f, -h, h, kMarkLift, s.edgeLine, s.uvPerMetre);
        }
    }
    if (s.laneMarks) DashesAlongZ(m, -h, h, s);
    Slab(m, -v, v, -h, h, s);
    m.RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> RoadTileMesh(const Color& asphalt, const Color& kerb, const Color& verge) {
    return RoadTileMesh(StyleOf(asphalt, kerb, verge));
}

std::shared_ptr<Mesh> CornerTileMesh(const RoadStyle& s) {
    auto mesh = std::make_shared<Mesh>("CornerTile");
    Mesh& m = *mesh;
    // Traffic enters at z = -h heading +z and leaves at x = -h heading -x, so the bend's outside
    // is at +x and +z.
    const float r = kRoadHalfWidth, k = r + s.kerbWidth, v = k + s.vergeWidth, h = kHalfTile;
    const float kc = r + s.kerbWidth * 0.5f;
    // The road: the incoming leg up to the outer edge, plus the outgoing leg out to -x.
    Rect(m, -r, r, -h, r, 0.f, s.asphalt, s.uvPerMetre);
    // Stops at x = -r, where the first rectangle begins. Overlapping them would put two surfaces
    // at the same height.
    Rect(m, -h, -r, -r, r, 0.f, s.asphalt, s.uvPerMetre);
    // Kerbs round the outside of the bend and round the inside corner.
    Line(m, {{kc, 0, -h}, {kc, 0, kc}, {-h, 0, kc}}, s.kerbWidth, s.kerbHeight, s.kerbA, s.kerbB, s.kerbPeriod);
    Line(m, {{-kc, 0, -h}, {-kc, 0, -kc}, {-h, 0, -kc}}, s.kerbWidth, s.kerbHeight, s.kerbA, s.kerbB, s.kerbPeriod);
    // Verges: outside the bend in two pieces, and the square inside it.
    Rect(m, k, v, -h, v, 0.f, s.verge, s.uvPerMetre);
    // Ends at x = k, where the previous piece starts, so the outer corner is covered once.
    Rect(m, -h, k, k, v, 0.f, s.verge, s.uvPerMetre);
    Rect(m, -h, -k, -h, -k, 0.f, s.verge, s.uvPerMetre);
    if (s.laneMarks) {
        Line(m, {{kEdgeLineAt, kMarkLift, -h}, {kEdgeLineAt, kMarkLift, kEdgeLineAt}, {-h, kMarkLift, kEdgeLineAt}},
             kMarkWidth, 0.f, s.edgeLine, s.edgeLine, 0.f);
        Line(m, {{-kEdgeLineAt, kMarkLift, -h}, {-kEdgeLineAt, kMarkLift, -kEdgeLineAt}, {-h, kMarkLift, -kEdgeLineAt}},
             kMarkWidth, 0.f, s.edgeLine, s.edgeLine, 0.f);
        // The centre line stops short of the middle where the two legs cross.
        DashesAlongZ(m, -h, -r, s);
        DashesAlongX(m, -h, -r, s);
    }
    Slab(m, -h, v, -h, v, s);
    m.RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> CornerTileMesh(const Color& asphalt, const Color& kerb, const Color& verge) {
    return CornerTileMesh(StyleOf(asphalt, kerb, verge));
}

std::shared_ptr<Mesh> PerfectLaneStripMesh(float length, float width, const Color& color) {
    auto mesh = std::make_shared<Mesh>("PerfectLane");
    constexpr float kHeight = 0.04f;
    MB::Add(*mesh, *MB::Box({width, kHeight, length}, color), MB::TRS({0, kHeight * 0.5f, 0}));
    // Chevrons pointing along +z, a touch lighter, so the strip reads as "go here".
    const Color light = Color::Lerp(color, Color::White(), 0.55f);
    // The chevrons float 0.002 above the strip's top to avoid flicker.
    const float hw = width * 0.32f, depth = width * 0.3f, thick = width * 0.14f, y = kHeight + 0.002f;
    // One chevron per 1.5 widths, and at least one on a short strip. A length of 12 and width of 2
    // give 4, the first starting at z = -6 + 1.5 - 0.3 = -4.8. The width must not be zero.
    const int count = std::max(1, static_cast<int>(length / (width * 1.5f)));
    for (int i = 0; i < count; ++i) {
        const float z = -length * 0.5f + (i + 0.5f) * length / count - depth * 0.5f;
        for (float s : {-1.f, 1.f}) {
            // One arm of the chevron: from the outer back corner up to the tip on the centre line.
            const Vector3 outer(s * hw, y, z), tip(0, y, z + depth);
            const Vector3 outerB(s * hw, y, z + thick), tipB(0, y, z + depth + thick);
            // The arms mirror each other, so the corner order is reversed for one of them;
            // otherwise it would face down.
            if (s < 0)
                MB::AddQuad(*mesh, outer, outerB, tipB, tip, light);
            else
                MB::AddQuad(*mesh, tip, tipB, outerB, outer, light);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> WaterPlaneMesh(float width, float depth, float uvPerMetre) {
    // White vertices leave the water texture's own colours unchanged.
    auto mesh = MB::Plane(width, depth, uvPerMetre, Color::White(), 8, 8);
    mesh->name = "Water";
    return mesh;
}
