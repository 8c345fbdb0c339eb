/*
 * Fits the direct children to the screen by scaling their positions and sizes, then moving them to
 * keep the reference layout's gaps at the edges. Awake applies this once and LateUpdate again
 * whenever the screen size changes. Remember captures the untouched layout before the first
 * change, and each Apply computes from that copy, so repeated calls do not add up.
 */
#include "game/ui/ZunCanvasScaler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

void ZunCanvasScaler::Awake() { Apply(Screen::width, Screen::height); }

void ZunCanvasScaler::LateUpdate() {
    if (Screen::width != appliedWidth_ || Screen::height != appliedHeight_) Apply(Screen::width, Screen::height);
}

void ZunCanvasScaler::Remember() {
    remembered_ = true;
    startExtents_[0] = oldHighest;
    startExtents_[1] = oldLowest;
    startExtents_[2] = newHighest;
    startExtents_[3] = newLowest;
    // The list is built once: children added later are not scaled, and those without a
    // RectTransform are left out.
    for (Transform* child : transform()->Children())
        if (RectTransform* rt = RectTransform::Of(child->gameObject()))
            blocks_.push_back({rt, rt->anchoredPosition(), child->localScale()});
}

void ZunCanvasScaler::Apply(int screenWidth, int screenHeight) {
    if (!remembered_) Remember();
    appliedWidth_ = screenWidth;
    appliedHeight_ = screenHeight;
    // At least 1, so that a zero-sized screen does not collapse the scales to zero; the reference
    // is clamped as well because it is a divisor.
    const float sw = static_cast<float>(std::max(1, screenWidth));
    const float sh = static_cast<float>(std::max(1, screenHeight));
    const Vector2 ref(std::max(1.f, referenceResolution.x), std::max(1.f, referenceResolution.y));

    // 1. The scale factors.
    wmult = sw / ref.x;
    hmult = sh / ref.y;
    // One factor serves both axes, which keeps proportions: a width of 540 against a reference of
    // 1080 gives 0.5 for x and y.
    if (UI_SCALE_MODE == UiScaleMode::MatchWidth) hmult = usedmult = wmult;
    if (UI_SCALE_MODE == UiScaleMode::MatchHeight) wmult = usedmult = hmult;
    // The extents only widen in the loop below, so they restart from their configured values;
    // otherwise those of an earlier screen size would linger.
    oldHighest = startExtents_[0];
    oldLowest = startExtents_[1];
    newHighest = startExtents_[2];
    newLowest = startExtents_[3];

    // 2. Scale every block, measuring the active ones along the free axis before and after.
    const int free = UI_SCALE_MODE == UiScaleMode::MatchHeight ? 0 : 1;
    for (const Block& b : blocks_) {
        RectTransform* rt = b.rect.get();
        if (!rt) continue;
        Transform* t = rt->transform();
        t->SetLocalScale(b.scale);
        const RectF r = rt->rect();
        const Vector2 size(r.width * b.scale.x, r.height * b.scale.y);
        // Inactive blocks are scaled and shifted too, but do not count towards the extents.
        const bool active = rt->gameObject()->activeSelf();
        if (active) {
            // `free` indexes the axis, 0 for x and 1 for y; half the size on either side treats
            // the position as the block's middle.
            oldHighest = std::max(oldHighest, b.position[free] + size[free] * 0.5f);
            oldLowest = std::min(oldLowest, b.position[free] - size[free] * 0.5f);
        }
        const Vector2 placed(b.position.x * wmult, b.position.y * hmult);
        rt->SetAnchoredPosition(placed);
        t->SetLocalScale({b.scale.x * wmult, b.scale.y * hmult, b.scale.z});
        if (active) {
            newHighest = std::max(newHighest, placed[free] + size[free] * 0.5f * usedmult);
            newLowest = std::min(newLowest, placed[free] - size[free] * 0.5f * usedmult);
        }
    }
    // Stretch has already fitted each axis by its own factor, so there is no gap to restore.
    if (UI_SCALE_MODE == UiScaleMode::Stretch) return;

    // 3. The gaps of the reference layout and the shifts that restore them on this screen.
    const float half = (free == 1 ? ref.y : ref.x) * 0.5f;
    const float screen = free == 1 ? sh : sw;
    highGapPercent = oldHighest / half;
    lowGapPercent = -oldLowest / half;
    // With a reference height of 2000 and a highest edge at 900, the share is 0.9. On a screen
    // 3000 high the edge belongs at 1350; if scaling left it at 900, topVar is 450.
    topVar = screen * highGapPercent * 0.5f - newHighest;
    bottomVar = -screen * lowGapPercent * 0.5f - newLowest;

    // 4. The blocks on either side of the centre follow their edge.
    for (const Block& b : blocks_) {
        RectTransform* rt = b.rect.get();
        if (!rt) continue;
        Vector2 p = rt->anchoredPosition();
        if (b.position[free] > 0.f)
            p[free] += topVar;
        else if (b.position[free] < 0.f)
            p[free] += bottomVar;
        // A block exactly at the centre of the free axis gets no shift and keeps its scaled place.
        rt->SetAnchoredPosition(p);
    }
}
