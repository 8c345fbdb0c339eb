#pragma once
// Ease curves: progress 0..1 in, eased progress out. Every curve gives exactly 0 at 0 and 1 at 1;
// the back and elastic curves leave 0..1 in between.

enum class Ease {
    Linear,
    InBack,      // pulls back below 0 before leaving (overshoot 1.70158)
    OutBack,     // overshoots above 1 before settling
    OutElastic,  // springs around 1 with decaying swings
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    Default,  // = OutQuad: a quick start that settles softly, good for most motion
};

namespace Easing {
float Evaluate(Ease ease, float t);
}  // namespace Easing
