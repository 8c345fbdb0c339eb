#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ring.h"

class Mesh;
class MeshFilter;

// A strip of skid marks left behind a wheel while `emit` is set. The strip lives in the
// object's MeshFilter (made with a see-through dark material when the object has none) and
// is brought up to date after every frame's updates, unless nothing it is made from changed.
class Skidmark : public Component {
public:
    struct Section {
        Vector3 point{0.f};
        Vector3 upDir{0.f};
        float time = 0.f;
    };
    // Sections newest first. Marks are added and dropped every frame of a drift, so they live in
    // a ring that keeps its room instead of asking the heap as they come and go.
    using Sections = Ring<Section>;
    bool emit = false;
    float width = 0.3f;
    float duration = 3.f;
    float minDist = 0.2f;
    Color startColor{0.05f, 0.05f, 0.05f, 0.8f};
    Color endColor{0.05f, 0.05f, 0.05f, 0.f};
    Sections sections;

    void Awake() override;
    void LateUpdate() override;
    // The strip as last built (null before Awake).
    Mesh* mesh() const;

private:
    void DropOldSections(float now);
    void AddSectionIfMoved(float now);
    void RebuildMesh(float now);

    // What the mesh was last built from.
    struct Built {
        std::size_t count;
        float now;
        Matrix4x4 toLocal;
        float newest, oldest;  // the times of the first and last section
        bool operator==(const Built&) const = default;
    };

    std::shared_ptr<Mesh> mesh_;
    std::optional<Built> built_;
};
