/*
 * Generates simple solids, planes and ribbons as flat-shaded triangle meshes. The shape functions
 * compute corner points and pass them to AddQuad() or AddTriangle(), which derive the normal from
 * the corner order and append fresh vertices, so corner order alone decides which way a face
 * looks. Neither of those two updates bounds, so new shapes go through Finished() at the end. The
 * version is left alone too: after adding faces to a mesh that is already being drawn, call
 * MarkChanged().
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MeshBuilder {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Compared with the squared length of a cross product, which is twice a triangle's area: 1e-12
// means a length of 1e-6, or an area of 0.0000005.
constexpr float kDegenerate = 1e-12f;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void PushVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    v.color = c;
    m.vertices.push_back(v);
}

std::shared_ptr<Mesh> Finished(std::shared_ptr<Mesh> m) {
    m->RecalculateBounds();
    return m;
}

// Angle 0 points along +z and grows towards +x, so a quarter turn gives (r, y, 0). The corner
// orders in Frustum() and Tube() depend on this direction.
Vector3 OnCircle(float r, float theta, float y) { return {r * std::sin(theta), y, r * std::cos(theta)}; }

// Unit directions of a box face: U runs along the face's horizontal, V up; cross(V, U) = normal.
struct FaceFrame {
    Vector3 n, u, v;
};
// The position in this table is the bit number in BoxOptions::faces and the index into faceColors:
// +x, -x, +y, -y, +z, -z. Reordering the rows would change which face a caller's mask selects.
constexpr std::array<FaceFrame, 6> kBoxFaces{{
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
}};

// The axis is a signed unit direction along one coordinate, so the dot product picks out one half
// size and abs drops the sign.
float Extent(const Vector3& half, const Vector3& axis) { return std::abs(glm::dot(half, axis)); }

}  // namespace

// Takes degrees. The product applies the z turn first, then x, then y; another order gives a
// different orientation once two angles are non-zero.
Quaternion EulerRotation(const Vector3& e) {
    const Vector3 r = glm::radians(e);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Matrix4x4 TRS(const Vector3& position, const Vector3& eulerDegrees, const Vector3& scale) {
    Matrix4x4 m = glm::mat4_cast(EulerRotation(eulerDegrees));
    // Scaling the rotation's columns puts the scale before the rotation, so a point is scaled
    // along its own axes, then turned, then moved.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.f);
    return m;
}

void AddTriangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Color& color, const Vector2& uva,
                 const Vector2& uvb, const Vector2& uvc) {
    // With corners clockwise as seen from the front, in left-handed axes, this cross product
    // points towards the viewer.
    const Vector3 n = glm::cross(b - a, c - a);
    const float len2 = glm::dot(n, n);
    // A triangle without area has no normal, and dividing by its length would put NaN into the
    // mesh, so it is dropped.
    if (len2 <= kDegenerate) return;
    const Vector3 normal = n / std::sqrt(len2);
    const auto base = static_cast<uint32_t>(m.vertices.size());
    PushVertex(m, a, normal, uva, color);
    PushVertex(m, b, normal, uvb, color);
    PushVertex(m, c, normal, uvc, color);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Corners go clockwise from the front, and the quad is split along the diagonal from a to c.
// Shapes may pass quads with two corners in one place: the half that still has area is emitted as
// a single triangle, and nothing is added when both halves are flat.
void AddQuad(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color,
             const Vector2& uva, const Vector2& uvb, const Vector2& uvc, const Vector2& uvd) {
    const Vector3 n1 = glm::cross(b - a, c - a);
    const Vector3 n2 = glm::cross(c - a, d - a);
    const bool ok1 = glm::dot(n1, n1) > kDegenerate;
    const bool ok2 = glm::dot(n2, n2) > kDegenerate;
    if (ok1 && ok2) {
        // Each cross product is as long as twice its triangle's area, so in a quad that is not
        // quite flat the larger half weighs more in the shared normal.
        const Vector3 normal = glm::normalize(n1 + n2);
        const auto base = static_cast<uint32_t>(m.vertices.size());
        PushVertex(m, a, normal, uva, color);
        PushVertex(m, b, normal, uvb, color);
        PushVertex(m, c, normal, uvc, color);
        PushVertex(m, d, normal, uvd, color);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else if (ok1) {
        AddTriangle(m, a, b, c, color, uva, uvb, uvc);
    } else if (ok2) {
        AddTriangle(m, a, c, d, color, uva, uvc, uvd);
    }
}

Mesh& Add(Mesh& target, const Mesh& part, const Matrix4x4& m, const Color& tint) {
    // Remembered before Append() so that the tint touches only the vertices of the new part, not
    // what the target already held.
    const std::size_t base = target.vertices.size();
    target.Append(part, m);
    if (tint != Color::White()) {
        for (std::size_t i = base; i < target.vertices.size(); ++i)
            target.vertices[i].color = Multiply(target.vertices[i].color, tint);
    }
    return target;
}

std::shared_ptr<Mesh> Box(const Vector3& size, const Color& color, float uvPerMetre) {
    BoxOptions o;
    o.faceColors.fill(color);
    o.uvPerMetre = uvPerMetre;
    return Box(size, o);
}

std::shared_ptr<Mesh> Box(const Vector3& size, const BoxOptions& options) {
    auto mesh = std::make_shared<Mesh>("Box");
    const Vector3 half = size * 0.5f;
    for (std::size_t f = 0; f < kBoxFaces.size(); ++f) {
        // Bit f switches face f on: a mask of 4 (binary 000100) builds only the top.
        if (!(options.faces & (1u << f))) continue;
        const FaceFrame& fr = kBoxFaces[f];
        const float hu = Extent(half, fr.u), hv = Extent(half, fr.v), hn = Extent(half, fr.n);
        const Vector3 centre = fr.n * hn;
        const Vector3 U = fr.u * hu, V = fr.v * hv;
        Vector2 uvMax{1.f, 1.f};
        // A box of size (2, 1, 4) at 0.5 per metre gives its +x face hu = 2 and hv = 0.5, so uvMax
        // is (4, 1) * 0.5 = (2, 0.5). Without a density the texture spans each face once.
        if (options.uvPerMetre > 0.f) uvMax = Vector2(2.f * hu, 2.f * hv) * options.uvPerMetre;
        AddQuad(*mesh, centre - U - V, centre - U + V, centre + U + V, centre + U - V, options.faceColors[f],
                {0.f, 0.f}, {0.f, uvMax.y}, uvMax, {uvMax.x, 0.f});
    }
    return Finished(mesh);
}

std::shared_ptr<Mesh> Frustum(float rBottom, float rTop, float height, int segments, const Color& color, bool caps) {
    auto mesh = std::make_shared<Mesh>("Frustum");
    // Fewer than three sides would enclose no volume.
    segments = std::max(3, segments);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int j = 0; j < segments; ++j) {
        const float t0 = 2.f * kPi * j / segments, t1 = 2.f * kPi * (j + 1) / segments;
        const Vector3 b0 = OnCircle(rBottom, t0, y0), b1 = OnCircle(rBottom, t1, y0);
        const Vector3 u0 = OnCircle(rTop, t0, y1), u1 = OnCircle(rTop, t1, y1);
        const float s0 = static_cast<float>(j) / segments, s1 = static_cast<float>(j + 1) / segments;
        // The order b1, u1, u0, b0 is clockwise from outside. When a radius is zero, two corners
        // meet and AddQuad() emits one triangle, which is how Cone() gets its pointed top.
        AddQuad(*mesh, b1, u1, u0, b0, color, {s1, 0}, {s1, 1}, {s0, 1}, {s0, 0});
        if (!caps) continue;
        // Lays the cap flat on the texture: the centre is at (0.5, 0.5), and a rim point at x = r,
        // z = 0 lands on (1, 0.5).
        auto capUv = [](const Vector3& p, float r) {
            return r > 0.f ? Vector2(p.x / (2.f * r) + 0.5f, p.z / (2.f * r) + 0.5f) : Vector2(0.5f);
        };
        // The top runs u0 to u1 and the bottom b1 to b0, so that one faces up and the other down.
        // A zero radius has no disc to close.
        if (rTop > 0.f) AddTriangle(*mesh, {0, y1, 0}, u0, u1, color, {0.5f, 0.5f}, capUv(u0, rTop), capUv(u1, rTop));
        if (rBottom > 0.f)
            AddTriangle(*mesh, {0, y0, 0}, b1, b0, color, {0.5f, 0.5f}, capUv(b1, rBottom), capUv(b0, rBottom));
    }
    return Finished(mesh);
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, const Color& color, bool caps) {
    auto m = Frustum(radius, radius, height, segments, color, caps);
    m->name = "Cylinder";
    return m;
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments, const Color& color) {
    auto m = Frustum(radius, 0.f, height, segments, color, true);
    m->name = "Cone";
    return m;
}

// Expects innerRadius below outerRadius; the other way round, the walls and rings would face the
// wrong way. At an inner radius of 0 the inner wall vanishes and the rings become full discs.
std::shared_ptr<Mesh> Tube(float innerRadius, float outerRadius, float height, int segments, const Color& color) {
    auto mesh = std::make_shared<Mesh>("Tube");
    segments = std::max(3, segments);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int j = 0; j < segments; ++j) {
        const float t0 = 2.f * kPi * j / segments, t1 = 2.f * kPi * (j + 1) / segments;
        const Vector3 ob0 = OnCircle(outerRadius, t0, y0), ob1 = OnCircle(outerRadius, t1, y0);
        const Vector3 ot0 = OnCircle(outerRadius, t0, y1), ot1 = OnCircle(outerRadius, t1, y1);
        const Vector3 ib0 = OnCircle(innerRadius, t0, y0), ib1 = OnCircle(innerRadius, t1, y0);
        const Vector3 it0 = OnCircle(innerRadius, t0, y1), it1 = OnCircle(innerRadius, t1, y1);
        // In turn: outer wall, inner wall facing the axis, top ring, bottom ring.
        AddQuad(*mesh, ob1, ot1, ot0, ob0, color);
        AddQuad(*mesh, ib0, it0, it1, ib1, color);
        AddQuad(*mesh, it0, ot0, ot1, it1, color);
        AddQuad(*mesh, ib1, ob1, ob0, ib0, color);
    }
    return Finished(mesh);
}

std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments, const Color& color) {
    auto mesh = std::make_shared<Mesh>("Sphere");
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    // Row 0 is the pole at +y and row `rings` the one at -y. With 2 rings, phi is 0, 90 and 180
    // degrees, so the rows lie at y = radius, 0 and -radius.
    auto point = [&](int i, int j) {
        const float phi = kPi * i / rings, theta = 2.f * kPi * j / segments;
        return Vector3(radius * std::sin(phi) * std::sin(theta), radius * std::cos(phi),
                       radius * std::sin(phi) * std::cos(theta));
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const float u0 = static_cast<float>(j) / segments, u1 = static_cast<float>(j + 1) / segments;
            const float v0 = 1.f - static_cast<float>(i) / rings, v1 = 1.f - static_cast<float>(i + 1) / rings;
            // In the first row both upper corners are the pole itself, so AddQuad() emits just the
            // lower triangle.
            AddQuad(*mesh, point(i + 1, j + 1), point(i, j + 1), point(i, j), point(i + 1, j), color, {u1, v1},
                    {u1, v0}, {u0, v0}, {u0, v1});
        }
    }
    return Finished(mesh);
}

std::shared_ptr<Mesh> Icosphere(float radius, int subdivisions, const Color& color) {
    // The golden ratio, about 1.618: the twelve points made of 0, 1 and t below are the corners of
    // a regular icosahedron, normalised next to lie on the unit sphere.
    const float t = (1.f + std::sqrt(5.f)) * 0.5f;
    std::vector<Vector3> v{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    struct Tri {
        Vector3 a, b, c;
    };
    static constexpr int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::vector<Tri> tris;
    for (const auto& f : kFaces) tris.push_back({v[f[0]], v[f[1]], v[f[2]]});
    // Each pass turns one triangle into four, so the counts go 20, 80, 320, 1280, 5120; the clamp
    // at 4 stops the growth there.
    for (int s = 0; s < std::clamp(subdivisions, 0, 4); ++s) {
        std::vector<Tri> next;
        next.reserve(tris.size() * 4);
        for (const Tri& tr : tris) {
            // Midpoints are pushed out to the unit sphere. Two triangles sharing an edge add the
            // same two ends, so they get the same midpoint and no crack opens between them.
            const Vector3 ab = glm::normalize(tr.a + tr.b), bc = glm::normalize(tr.b + tr.c),
                          ca = glm::normalize(tr.c + tr.a);
            // Three corner triangles and the middle one, all in the parent's corner order so they
            // still face outwards.
            next.push_back({tr.a, ab, ca});
            next.push_back({tr.b, bc, ab});
            next.push_back({tr.c, ca, bc});
            next.push_back({ab, bc, ca});
        }
        tris = std::move(next);
    }
    auto mesh = std::make_shared<Mesh>("Icosphere");
    for (const Tri& tr : tris) AddTriangle(*mesh, tr.a * radius, tr.b * radius, tr.c * radius, color);
    return Finished(mesh);
}

// The slope climbs from the bottom edge at -z to the top edge at +z: for size (2, 1, 4) it goes
// from y = -0.5, z = -2 to y = 0.5, z = 2. It meets the floor at -z, so no front wall is needed.
std::shared_ptr<Mesh> Ramp(const Vector3& size, const Color& color) {
    auto mesh = std::make_shared<Mesh>("Ramp");
    const Vector3 h = size * 0.5f;
    const float x0 = -h.x, x1 = h.x, y0 = -h.y, y1 = h.y, z0 = -h.z, z1 = h.z;
    AddQuad(*mesh, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {x0, y0, z0}, color);  // bottom
    AddQuad(*mesh, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, color);  // back wall
    AddQuad(*mesh, {x0, y0, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z0}, color);  // slope
    AddTriangle(*mesh, {x1, y0, z0}, {x1, y1, z1}, {x1, y0, z1}, color);
    AddTriangle(*mesh, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, color);
    return Finished(mesh);
}

// The outline may run either way round, but it should be convex, because the end faces are fanned
// out from its first point. Fewer than three points give an empty mesh.
std::shared_ptr<Mesh> Prism(std::span<const Vector2> profile, float depth, const Color& color) {
    auto mesh = std::make_shared<Mesh>("Prism");
    if (profile.size() < 3) return Finished(mesh);
    std::vector<Vector2> p(profile.begin(), profile.end());
    float area = 0.f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        // Sums to twice the signed area, positive for a counter-clockwise outline: (0,0), (1,0),
        // (1,1) gives 0 + 1 + 0 = 1.
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.f) std::reverse(p.begin(), p.end());  // counter-clockwise in xy from here on
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    auto at = [](const Vector2& q, float z) { return Vector3(q.x, q.y, z); };
    // A fan of n - 2 triangles, three for a pentagon. The face at z0 swaps its last two corners to
    // look the other way.
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        AddTriangle(*mesh, at(p[0], z1), at(p[i], z1), at(p[i + 1], z1), color);
        AddTriangle(*mesh, at(p[0], z0), at(p[i + 1], z0), at(p[i], z0), color);
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        // Points outwards only because the outline was made counter-clockwise above.
        AddQuad(*mesh, at(a, z0), at(b, z0), at(b, z1), at(a, z1), color);
    }
    return Finished(mesh);
}

std::shared_ptr<Mesh> Plane(float width, float depth, float uvPerMetre, const Color& color, int cellsX, int cellsZ) {
    auto mesh = std::make_shared<Mesh>("Plane");
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    const float x0 = -width * 0.5f, z0 = -depth * 0.5f;
    auto uv = [&](float x, float z) {
        // With a density the texture repeats by distance: 10 metres at 0.5 runs from 0 to 5.
        // Otherwise it is stretched once over the whole plane, whatever the number of cells.
        if (uvPerMetre > 0.f) return Vector2((x - x0) * uvPerMetre, (z - z0) * uvPerMetre);
        return Vector2((x - x0) / width, (z - z0) / depth);
    };
    for (int i = 0; i < cellsX; ++i) {
        for (int k = 0; k < cellsZ; ++k) {
            // Edges come from the cell index, not a running sum, so neighbouring cells share
            // exactly the same edge. For width 10 and 4 cells, cell 1 spans -2.5 to 0.
            const float xa = x0 + width * i / cellsX, xb = x0 + width * (i + 1) / cellsX;
            const float za = z0 + depth * k / cellsZ, zb = z0 + depth * (k + 1) / cellsZ;
            AddQuad(*mesh, {xa, 0, za}, {xa, 0, zb}, {xb, 0, zb}, {xb, 0, za}, color, uv(xa, za), uv(xa, zb),
                    uv(xb, zb), uv(xb, za));
        }
    }
    return Finished(mesh);
}

std::shared_ptr<Mesh> Quad(float width, float height, const Color& color) {
    auto mesh = std::make_shared<Mesh>("Quad");
    const float x = width * 0.5f, y = height * 0.5f;
    // Faces -z, so a camera looking along +z sees its front.
    AddQuad(*mesh, {-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, color);
    return Finished(mesh);
}

// Lays a ribbon along the polyline, level from side to side even where the path climbs. It first
// finds a sideways offset for each point, then walks the segments, cutting them where the colour
// changes. Bounds are refreshed at the end, but the version is not bumped.
void AppendStrip(Mesh& target, std::span<const Vector3> polyline, const StripOptions& o) {
    std::vector<Vector3> pts;
    for (const Vector3& p : polyline) {
        // Directions are taken in the xz plane, so a repeated point, or one straight above the
        // last, would have no direction to normalise and is dropped.
        if (pts.empty() || glm::length(Vector2(p.x - pts.back().x, p.z - pts.back().z)) > 1e-5f) pts.push_back(p);
    }
    if (pts.size() < 2) return;
    const float hw = o.width * 0.5f;
    // Right-hand side of each segment (heading +z has +x on its right).
    std::vector<Vector3> sides;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector3 d = glm::normalize(Vector3(pts[i + 1].x - pts[i].x, 0, pts[i + 1].z - pts[i].z));
        sides.emplace_back(d.z, 0.f, -d.x);
    }
    // Mitred offsets at the joints, limited so sharp turns do not spike.
    std::vector<Vector3> offsets(pts.size());
    offsets.front() = sides.front() * hw;
    offsets.back() = sides.back() * hw;
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        Vector3 m = sides[i - 1] + sides[i];
        // On a full U-turn the two sides cancel out, so the side of the next segment is used.
        if (glm::dot(m, m) < 1e-6f) m = sides[i];
        m = glm::normalize(m);
        // c is the cosine of half the turn. A right-angle bend has c = 0.707 and widens the offset
        // to 1.41 * hw, which keeps the ribbon's width constant; the floor of 0.35 caps it at
        // about 2.86 * hw, reached at turns of roughly 139 degrees.
        const float c = std::max(glm::dot(m, sides[i]), 0.35f);
        offsets[i] = m * (hw / c);
    }
    const float lift = o.height;
    float travelled = 0.f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const float len = glm::length(pts[i + 1] - pts[i]);
        // Split the segment where the colour alternates.
        std::vector<float> cuts{0.f};
        if (o.period > 0.f) {
            // The first colour boundary past the distance covered so far, which carries over from
            // segment to segment so the pattern ignores joints. With period 2, travelled 3 and len
            // 4, the boundaries 4 and 6 give cuts at 0.25 and 0.75.
            float next = (std::floor(travelled / o.period) + 1.f) * o.period;
            // The small margin avoids a sliver when a boundary falls on the segment's end.
            while (next < travelled + len - 1e-4f) {
                cuts.push_back((next - travelled) / len);
                next += o.period;
            }
        }
        cuts.push_back(1.f);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const float ta = cuts[k], tb = cuts[k + 1];
            const Vector3 ca = glm::mix(pts[i], pts[i + 1], ta), cb = glm::mix(pts[i], pts[i + 1], tb);
            // Blending the offsets makes a piece end exactly where the next begins, also across a
            // joint.
            const Vector3 oa = glm::mix(offsets[i], offsets[i + 1], ta), ob = glm::mix(offsets[i], offsets[i + 1], tb);
            const float sa = travelled + ta * len, sb = travelled + tb * len;
            // Tested at the middle of the piece, since its ends sit on boundaries where rounding
            // could pick either colour. With period 2, the piece from 3 to 4 gives floor(1.75) =
            // 1, so colorB, and 4 to 6 gives floor(2.5) = 2, so colorA.
            const Color& col = (o.period > 0.f && static_cast<long>(std::floor((sa + sb) * 0.5f / o.period)) % 2 == 1)
                                   ? o.colorB
                                   : o.colorA;
            const Vector3 up(0.f, lift, 0.f);
            const Vector3 Ls = ca - oa, Rs = ca + oa, Le = cb - ob, Re = cb + ob;
            const float va = sa * o.uvPerMetre, vb = sb * o.uvPerMetre;
            AddQuad(target, Ls + up, Le + up, Re + up, Rs + up, col, {0, va}, {0, vb}, {1, vb}, {1, va});
            // A raised strip gets side walls, but its underside stays open.
            if (lift > 0.f) {
                AddQuad(target, Rs, Rs + up, Re + up, Re, col);
                AddQuad(target, Le, Le + up, Ls + up, Ls, col);
                // End walls belong only on the very first and very last piece; elsewhere they
                // would be hidden inside the strip.
                if (i == 0 && k == 0) AddQuad(target, Ls, Ls + up, Rs + up, Rs, col);
                if (i + 2 == pts.size() && k + 2 == cuts.size()) AddQuad(target, Re, Re + up, Le + up, Le, col);
            }
        }
        travelled += len;
    }
    target.RecalculateBounds();
}

// Fewer than two usable points leave the mesh empty.
std::shared_ptr<Mesh> Strip(std::span<const Vector3> polyline, const StripOptions& options) {
    auto mesh = std::make_shared<Mesh>("Strip");
    AppendStrip(*mesh, polyline, options);
    return Finished(mesh);
}

std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                            const Color& color) {
    auto mesh = std::make_shared<Mesh>("Torus");
    majorSegments = std::max(3, majorSegments);
    minorSegments = std::max(3, minorSegments);
    auto point = [&](int i, int j) {
        const float theta = 2.f * kPi * i / majorSegments, phi = 2.f * kPi * j / minorSegments;
        // Distance from the y axis, the torus's centre line: radii 3 and 1 give 4 on the outer rim
        // (phi = 0) and 2 on the inner one. A minor radius above the major one would make the tube
        // cross itself.
        const float r = majorRadius + minorRadius * std::cos(phi);
        return Vector3(r * std::sin(theta), minorRadius * std::sin(phi), r * std::cos(theta));
    };
    for (int i = 0; i < majorSegments; ++i)
        for (int j = 0; j < minorSegments; ++j)
            AddQuad(*mesh, point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), color);
    return Finished(mesh);
}

}  // namespace MeshBuilder
