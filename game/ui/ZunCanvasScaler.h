#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class RectTransform;

// Fits an interface laid out at a reference resolution to the real screen. It sits on a canvas
// without a CanvasScaler (one unit a pixel) whose direct children are the layout's blocks,
// anchored at the centre. The blocks keep their size relative to the matched axis, and along the
// other axis the outermost blocks keep their distance from the screen's edges in proportion to
// the reference layout, the blocks above (right of) the centre moving with the top (right) edge
// and those below (left of) it with the bottom (left) edge.
//
// It lays the blocks out when it wakes and again from the same reference values whenever the
// screen changes size, so the blocks' places are its own: move what is inside a block instead.
class ZunCanvasScaler : public Component {
public:
    enum class UiScaleMode { MatchWidth = 0, MatchHeight = 1, Stretch = 2 };

    UiScaleMode UI_SCALE_MODE = UiScaleMode::MatchWidth;
    Vector2 referenceResolution{1080.f, 1920.f};
    float wmult = 1.f, hmult = 1.f, usedmult = 1.f;
    // Extents of the active blocks along the free axis, before and after scaling; the configured
    // values (normally 0) are where the widening starts.
    float oldHighest = 0.f, oldLowest = 0.f, newHighest = 0.f, newLowest = 0.f;
    float highGapPercent = 0.f, lowGapPercent = 0.f;
    float topVar = 0.f, bottomVar = 0.f;

    void Awake() override;
    void LateUpdate() override;

    // Lays the blocks out for a screen of this many pixels.
    void Apply(int screenWidth, int screenHeight);

private:
    struct Block {
        Ref<RectTransform> rect;
        Vector2 position;  // anchored position as configured
        Vector3 scale;     // local scale as configured
    };
    void Remember();

    std::vector<Block> blocks_;
    float startExtents_[4] = {0.f, 0.f, 0.f, 0.f};
    bool remembered_ = false;
    int appliedWidth_ = 0, appliedHeight_ = 0;
};
