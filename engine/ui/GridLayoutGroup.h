#pragma once
// Places its active children in a grid of equal cells: it sets their anchors to its upper-left
// corner, their size to the cell size and their position, at every layout.
#include "engine/core/MathTypes.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UIBehaviour.h"

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public UIBehaviour {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f, 0.f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;  // fill rows first (Horizontal) or columns first
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Positions the children of `self` (its own RectTransform) inside a rectangle of `size`.
    void Arrange(RectTransform& self, Vector2 size);
};
