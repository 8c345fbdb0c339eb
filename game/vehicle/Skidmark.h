#pragma once
#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Mesh;
class MeshFilter;

// A strip of skid marks left behind a wheel while `emit` is set. The strip lives in the
// object's MeshFilter (made with a see-through dark material when the object has none) and
// is rebuilt after every frame's updates.
class Skidmark : public Component {
public:
    struct Section {
        Vector3 point{0.f};
        Vector3 upDir{0.f};
        float time = 0.f;
    };
    bool emit = false;
    float width = 0.3f;
    float duration = 3.f;
    float minDist = 0.2f;
    Color startColor{0.05f, 0.05f, 0.05f, 0.8f};
    Color endColor{0.05f, 0.05f, 0.05f, 0.f};
    std::deque<Section> sections;  // newest first

    void Awake() override;
    void LateUpdate() override;
    // The strip as last built (null before Awake).
    Mesh* mesh() const;

private:
    void DropOldSections(float now);
    void AddSectionIfMoved(float now);
    void RebuildMesh(float now);

    std::shared_ptr<Mesh> mesh_;
};
