/*
 * Records a ground ribbon as a queue of points, oldest first: each LateUpdate drops expired
 * points, then adds one once the object has moved far enough. The broken_ flag carries the end of
 * a strip over to the next point, which then starts a new one.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

#include "engine/core/InstanceList.h"

namespace {
InstanceList<TrailRenderer>& Registry() {
    static InstanceList<TrailRenderer> all;
    return all;
}
}  // namespace

TrailRenderer::TrailRenderer() { Registry().Add(this); }
TrailRenderer::~TrailRenderer() { Registry().Remove(this); }
const std::vector<TrailRenderer*>& TrailRenderer::All() { return Registry().All(); }

void TrailRenderer::Clear() {
    points_.clear();
    broken_ = true;
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time;
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    // The point before it may just have expired, so the oldest one left has nothing to join to.
    if (!points_.empty()) points_.front().startsStrip = true;
    if (!emitting) {
        broken_ = true;
        return;
    }
    const Vector3 pos = transform()->position();
    if (!broken_ && !points_.empty() && glm::length(pos - points_.back().position) < minVertexDistance) return;
    Vector3 dir = broken_ || points_.empty() ? transform()->forward() : pos - points_.back().position;
    dir.y = 0.f;
    dir = Vec3::Normalized(dir);
    // With y cleared, a vertical move leaves no direction; a fixed one keeps the ribbon's side
    // from being zero.
    if (dir == Vector3(0.f)) dir = {0, 0, 1};
    const Vector3 side = Vec3::Normalized(glm::cross(Vector3(0, 1, 0), dir)) * (width * 0.5f);
    points_.push_back({pos, side, now, broken_});
    broken_ = false;
    while (static_cast<int>(points_.size()) > maxPoints) points_.pop_front();
}
