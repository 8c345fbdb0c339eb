/*
 * Keeps two text lines moving left as an endless loop. Start sets the second line one spacing to
 * the right of the first, and Update shifts both by the same step, so the gap holds until one of
 * them wraps.
 */
#include "game/progression/MovingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace {
// A line is put back this far behind the other (of the width), once it is this far past the left.
constexpr float kSpacing = 1000.f / 1024.f;
constexpr float kLeftEdge = 450.f / 1024.f;
}  // namespace

float MovingText::Width() const {
    RectTransform* line = textLine1 ? textLine1.get() : textLine2.get();
    RectTransform* parent = line ? line->parentRect() : nullptr;
    return parent ? parent->rect().width : 0.f;
}

void MovingText::Start() {
    if (!textLine1 || !textLine2) return;
    const Vector2 p1 = textLine1->anchoredPosition();
    const Vector2 p2 = textLine2->anchoredPosition();
    textLine2->SetAnchoredPosition({p1.x + Width() * kSpacing, p2.y});
}

void MovingText::Update() {
    if (!textLine1 || !textLine2) return;
    const float w = Width();
    const float step = speed * Time::deltaTime;
    Vector2 p1 = textLine1->anchoredPosition(), p2 = textLine2->anchoredPosition();
    p1.x -= step;
    p2.x -= step;
    // With a width of 1024 the limit is -450 and the spacing 1000: a line at -451 whose partner
    // stands at 549 jumps to 1549.
    if (p1.x < -w * kLeftEdge) p1.x = p2.x + w * kSpacing;
    if (p2.x < -w * kLeftEdge) p2.x = p1.x + w * kSpacing;
    textLine1->SetAnchoredPosition(p1);
    textLine2->SetAnchoredPosition(p2);
}
