/*
 * Maps tween progress to eased progress with one closed formula per curve, holding no state. Input
 * outside 0..1 gives 0 or 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace Easing {
namespace {
constexpr float kBack = 1.70158f;  // about 10% overshoot
constexpr float kBack1 = kBack + 1.f;
// One swing of OutElastic spans 0.3 of the progress, since 10 * 0.3 * (2 * PI / 3) = 2 * PI.
constexpr float kElastic = 2.f * Mathf::PI / 3.f;
}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned so a tween that stops at t = 1 lands exactly, whatever the curve's rounding.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InBack:
            return kBack1 * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + kBack1 * u * u * u + kBack * u * u;
        }
        case Ease::OutElastic:
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * kElastic) + 1.f;
        case Ease::InOutSine:
            return -(std::cos(Mathf::PI * t) - 1.f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5: 2 * 0.25 = 0.5 and -1 + 3 * 0.5 = 0.5.
            return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
    }
    return t;
}
}  // namespace Easing
