#pragma once
// Template-space geometry for the track content tests.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

namespace tracktest {

struct Box2 {
    float x0, x1, z0, z1;
};

struct Box3 {
    Vector3 min, max;
};

inline Box3 WorldBox(const Matrix4x4& m, const Vector3& centre, const Vector3& size) {
    Box3 b{Vector3(1e9f), Vector3(-1e9f)};
    for (int i = 0; i < 8; ++i) {
        const Vector3 c =
            centre + Vector3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
        const Vector3 w = Vector3(m * Vector4(c, 1.f));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

inline Box3 ColliderBox(const BoxCollider& c) {
    return WorldBox(c.transform()->localToWorldMatrix(), c.center, c.size);
}

inline Box3 RendererBox(const MeshRenderer& r) {
    const auto* f = r.gameObject()->GetComponent<MeshFilter>();
    const Bounds& b = f->mesh->GetBounds();
    return WorldBox(r.transform()->localToWorldMatrix(), b.Center(), b.Size());
}

struct Tagged {
    std::string tag;
    std::string name;
    Box3 box;
    bool trigger;
};

// Every box collider under the root with its object's tag, in the root's world placement.
inline std::vector<Tagged> Volumes(GameObject* root) {
    std::vector<Tagged> out;
    for (BoxCollider* c : root->GetComponentsInChildren<BoxCollider>(true))
        out.push_back({c->gameObject()->tag, c->gameObject()->name, ColliderBox(*c), c->isTrigger});
    return out;
}

inline int CountTag(const std::vector<Tagged>& v, const std::string& tag) {
    return static_cast<int>(
        std::count_if(v.begin(), v.end(), [&](const Tagged& t) { return t.tag == tag && t.trigger; }));
}

// Distance on the ground plane between a box and an axis-aligned segment.
inline float Gap(float a0, float a1, float b0, float b1) { return std::max({0.f, b0 - a1, a0 - b1}); }
inline float DistanceToSegmentAlongZ(const Box3& b, float x, float z0, float z1) {
    const float dx = Gap(b.min.x, b.max.x, x, x), dz = Gap(b.min.z, b.max.z, z0, z1);
    return std::sqrt(dx * dx + dz * dz);
}
inline float DistanceToSegmentAlongX(const Box3& b, float z, float x0, float x1) {
    const float dx = Gap(b.min.x, b.max.x, x0, x1), dz = Gap(b.min.z, b.max.z, z, z);
    return std::sqrt(dx * dx + dz * dz);
}

inline bool Overlap(const Box3& a, const Box3& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y && a.min.z < b.max.z &&
           b.min.z < a.max.z;
}

// The car's trigger box (1.6 x 1.2 x 3.8) with its centre at (x, z), heading along +z or -x.
inline Box3 CarBox(float x, float z, bool headingX) {
    const Vector3 half = headingX ? Vector3(1.9f, 0.6f, 0.8f) : Vector3(0.8f, 0.6f, 1.9f);
    const Vector3 c(x, 0.6f, z);
    return {c - half, c + half};
}

}  // namespace tracktest
