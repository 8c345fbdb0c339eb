/*
 * Places the active children in equal cells by writing their anchors, size and position. Arrange
 * counts the children that take part, derives columns and rows from the constraint, aligns the
 * block of occupied cells inside the padding, then walks the children again with the same filter
 * and gives each a cell. Nothing is kept between calls.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace {
// Rounds up so that a partly filled line counts: 7 children at 3 per line give (7 + 2) / 3 = 3.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::Arrange(RectTransform& self, Vector2 size) {
    const auto& children = self.transform()->Children();
    int count = 0;
    for (Transform* c : children)
        if (c->gameObject()->activeSelf() && RectTransform::Of(c->gameObject())) ++count;
    // From here on count is at least 1, the lowest upper bound the clamps below allow.
    if (count == 0) return;

    const Vector2 cell = glm::max(cellSize, Vector2(0.f));
    const float innerW = size.x - padding.left - padding.right;
    const float innerH = size.y - padding.top - padding.bottom;
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = CeilDiv(count, cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = CeilDiv(count, rows);
    } else {
        // As many cells as fit (at least one per axis).
        auto fit = [](float inner, float c, float s) {
            // The last cell has no gap after it, so one spacing is added to the inner size: 320
            // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding error
            // from losing an exact fit.
            return c + s <= 0.f ? 1 : std::max(1, static_cast<int>(std::floor((inner + s + 0.001f) / (c + s))));
        };
        cols = fit(innerW, cell.x, spacing.x);
        rows = fit(innerH, cell.y, spacing.y);
    }

    const bool horizontal = startAxis == Axis::Horizontal;
    const int perLine = horizontal ? cols : rows;
    int usedCols, usedRows;
    if (horizontal) {
        // Alignment uses the occupied cells only: 3 children where 5 columns fit are centred as a
        // block of 3.
        usedCols = std::clamp(cols, 1, count);
        usedRows = std::clamp(rows, 1, CeilDiv(count, perLine));
    } else {
        usedRows = std::clamp(rows, 1, count);
        usedCols = std::clamp(cols, 1, CeilDiv(count, perLine));
    }
    const Vector2 required(usedCols * cell.x + (usedCols - 1) * spacing.x,
                           usedRows * cell.y + (usedRows - 1) * spacing.y);
    const int a = static_cast<int>(childAlignment);
    const float alignX = (a % 3) * 0.5f;  // left, centre, right
    const float alignY = (a / 3) * 0.5f;  // upper, middle, lower
    const float startX = padding.left + (innerW - required.x) * alignX;
    const float startY = padding.top + (innerH - required.y) * alignY;  // measured down from the top
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    int i = 0;
    for (Transform* c : children) {
        if (!c->gameObject()->activeSelf()) continue;
        RectTransform* rt = RectTransform::Of(c->gameObject());
        if (!rt) continue;
        int x = horizontal ? i % perLine : i / perLine;
        int y = horizontal ? i / perLine : i % perLine;
        if (fromRight) x = usedCols - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        ++i;
        rt->anchorMin = rt->anchorMax = Vector2(0.f, 1.f);
        rt->sizeDelta = cell;
        const float left = startX + (cell.x + spacing.x) * x;
        const float top = startY + (cell.y + spacing.y) * y;
        // The anchored position is the child's pivot relative to the upper-left corner.
        const Vector2 pos(left + cell.x * rt->pivot.x, -(top + cell.y * (1.f - rt->pivot.y)));
        // LayoutIn must come first: it recomputes the reference from the anchors just set, and
        // PlaceAfterLayout adds the position to it.
        rt->LayoutIn(size, self.pivot);
        rt->PlaceAfterLayout(pos);
    }
}
