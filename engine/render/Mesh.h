#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

struct Vertex {
    Vector3 position{0.f};
    Vector3 normal{0.f, 1.f, 0.f};
    Vector2 uv{0.f};
    Color color = Color::White();
};

// Triangle list. The low-poly look wants flat shading: builders give every face its own vertices.
// Winding is clockwise seen from the front (the left-handed convention); the renderer culls back faces.
class Mesh {
public:
    Mesh();
    explicit Mesh(std::string meshName);

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // Unique for the life of the process; back ends key their GPU copies on it.
    uint64_t Id() const { return id_; }
    // Bumped by MarkChanged(); back ends re-upload when it moves.
    uint64_t Version() const { return version_; }
    void MarkChanged();

    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }

    // Appends another mesh, moved by a matrix (for merging static scenery into one draw).
    void Append(const Mesh& other, const Matrix4x4& transform);
    void Clear();

private:
    uint64_t id_;
    uint64_t version_ = 1;
    Bounds bounds_;
};
