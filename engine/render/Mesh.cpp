/*
 * Gives each newly constructed mesh an id and keeps its version and bounds in step with its
 * geometry. Append() and Clear() end in MarkChanged(), which does both updates. Code that edits
 * the public vertex or index lists directly has to call it itself.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <utility>

namespace {
uint64_t NextResourceId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextResourceId()) {}
Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(NextResourceId()) {}

void Mesh::MarkChanged() {
    ++version_;
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    bounds_.min = bounds_.max = vertices.front().position;
    for (const auto& v : vertices) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
}

void Mesh::Append(const Mesh& other, const Matrix4x4& transform) {
    // Indices in the other mesh count from its own first vertex: with 8 vertices already here, its
    // index 2 becomes 10.
    const auto base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
    for (Vertex v : other.vertices) {
        v.position = Vector3(transform * Vector4(v.position, 1.f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
        // A mirroring transform flips the winding; swap to keep faces front-facing.
        if (mirrored) {
            indices.insert(indices.end(), {a, c, b});
        } else {
            indices.insert(indices.end(), {a, b, c});
        }
    }
    MarkChanged();
}

void Mesh::Clear() {
    vertices.clear();
    indices.clear();
    MarkChanged();
}
