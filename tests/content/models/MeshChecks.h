/*
 * Walks a mesh's index list one triangle at a time, either to verify the data or to find the
 * surface under a vertical line. The surface query does no index checks itself, so the mesh must
 * already be valid.
 */
#pragma once
// Geometry checks shared by the model and road tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/render/Mesh.h"

namespace meshcheck {

// Every triangle's corner normals agree with normalize(cross(b - a, c - a)), and indices are sane.
inline ::testing::AssertionResult WindingMatchesNormals(const Mesh& m) {
    if (m.indices.size() % 3 != 0)
        return ::testing::AssertionFailure() << m.name << ": index count not a multiple of 3";
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k)
            if (m.indices[i + k] >= m.vertices.size())
                return ::testing::AssertionFailure() << m.name << ": index out of range";
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
        // Has to come before normalize: a zero cross product would give NaN, and NaN < 0.99 is
        // false, so the bad triangle would pass.
        if (glm::dot(n, n) < 1e-14f)
            return ::testing::AssertionFailure() << m.name << ": degenerate triangle " << i / 3;
        const Vector3 u = glm::normalize(n);
        // A dot product of 0.99 allows about 8 degrees of deviation.
        for (const Vertex* v : {&a, &b, &c})
            if (glm::dot(u, v->normal) < 0.99f)
                return ::testing::AssertionFailure()
                       << m.name << ": triangle " << i / 3 << " normal disagrees with its winding";
    }
    return ::testing::AssertionSuccess();
}

struct TopHit {
    float y;
    Color color;
};

// The highest up-facing surface over (x, z), if any.
inline std::optional<TopHit> TopAt(const Mesh& m, float x, float z) {
    std::optional<TopHit> best;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        if (a.normal.y < 0.9f) continue;
        const Vector2 p(x, z), pa(a.position.x, a.position.z), pb(b.position.x, b.position.z),
            pc(c.position.x, c.position.z);
        // Twice the signed area of the triangle seen from above; near zero it is edge-on and
        // cannot be divided by.
        const float d = (pb.y - pc.y) * (pa.x - pc.x) + (pc.x - pb.x) * (pa.y - pc.y);
        if (std::abs(d) < 1e-9f) continue;
        // Barycentric weights: for corners (0,0), (1,0), (0,1) and point (0.25,0.25) they are 0.5,
        // 0.25, 0.25.
        const float l1 = ((pb.y - pc.y) * (p.x - pc.x) + (pc.x - pb.x) * (p.y - pc.y)) / d;
        const float l2 = ((pc.y - pa.y) * (p.x - pc.x) + (pa.x - pc.x) * (p.y - pc.y)) / d;
        const float l3 = 1.f - l1 - l2;
        // The slack keeps a point on a shared edge from being missed by both triangles.
        if (l1 < -1e-5f || l2 < -1e-5f || l3 < -1e-5f) continue;
        const float y = l1 * a.position.y + l2 * b.position.y + l3 * c.position.y;
        if (!best || y > best->y) best = TopHit{y, a.color};
    }
    return best;
}

inline float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace meshcheck
