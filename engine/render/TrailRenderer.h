#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Material.h"

// A ribbon left behind on the ground (skid marks). Points fade out after `time` seconds.
class TrailRenderer : public Component {
public:
    struct Point {
        Vector3 position{0.f};
        Vector3 side{1.f, 0.f, 0.f};  // half width, across the direction of travel
        float born = 0.f;
        bool startsStrip = false;  // the previous point belongs to another strip
    };

    TrailRenderer();
    ~TrailRenderer() override;

    float time = 3.f;
    float width = 0.3f;
    float minVertexDistance = 0.25f;
    bool emitting = true;
    Color color{0.08f, 0.08f, 0.08f, 0.8f};
    std::shared_ptr<Material> material;
    int maxPoints = 512;

    void Clear();
    void LateUpdate() override;
    const std::deque<Point>& Points() const { return points_; }
    // Ends the current strip; the next emitted point starts a new one.
    void Break() { broken_ = true; }

    static const std::vector<TrailRenderer*>& All();

private:
    std::deque<Point> points_;
    bool broken_ = true;
};
