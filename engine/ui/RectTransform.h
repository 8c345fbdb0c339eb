#pragma once
// The placement of an interface element inside its parent's rectangle.
//
// Units are canvas units: a root canvas is Screen size / scale factor wide, so a layout designed
// at the reference resolution keeps its proportions on any screen. The object's Transform does
// the real work: its local position is the pivot's place relative to the parent's pivot, so
// moving or tweening the Transform moves the element, and a root canvas puts its Transform in
// screen pixels (world position of an element = its pivot on the screen, from the bottom-left).
//
// The anchored position is kept across changes of the parent's size, the anchors and the pivot
// unless something moved the Transform itself since the last layout (then the Transform wins).
// A new RectTransform takes its object's local position as its anchored position.
// Parent interface objects with SetParent(parent, false), as the world position of a fresh
// object is rarely what is meant.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/RenderFrame.h"

class Canvas;
class CanvasGroup;
class CanvasScaler;
class Graphic;
class GridLayoutGroup;
class Selectable;
class Shadow;
class UIBehaviour;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};        // fraction of the own rectangle
    Vector2 sizeDelta{100.f, 100.f};  // size minus the anchors' span

    Vector2 anchoredPosition();
    void SetAnchoredPosition(Vector2 p);
    // Edges relative to the anchors (for stretched elements).
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors, pivot and size in one go (a centred or corner element).
    void Set(Vector2 anchor, Vector2 pivotValue, Vector2 position, Vector2 size);
    // Anchors spanning the parent from `min` to `max` with edge offsets.
    void Stretch(Vector2 min, Vector2 max, Vector2 offsetLow, Vector2 offsetHigh);

    // Local rectangle around the pivot: x, y are the lower-left corner, in canvas units.
    RectF rect();
    // Axis-aligned bounds on the screen in pixels from the bottom-left, as of the last layout.
    const RectF& screenRect() const { return screenRect_; }
    // Corners in world units (screen pixels under a root canvas): lower-left, upper-left,
    // upper-right, lower-right.
    void GetWorldCorners(Vector3 corners[4]);
    // Whether a screen point falls inside, following rotation and scale.
    bool ContainsScreenPoint(Vector2 screenPoint);

    // The canvas this element is drawn with (the nearest one above, or its own).
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    static RectTransform* Of(const GameObject* go);  // null when it has none
    static RectTransform* For(GameObject* go);       // adds one when missing

    // ---- used by the interface's own components ----
    void Link(UIBehaviour* behaviour, bool attach);
    Canvas* linkedCanvas() const { return canvas_; }
    CanvasScaler* linkedScaler() const { return scaler_; }
    Graphic* linkedGraphic() const { return graphic_; }
    CanvasGroup* linkedGroup() const { return group_; }
    GridLayoutGroup* linkedGrid() const { return grid_; }
    Selectable* linkedSelectable() const { return selectable_; }
    const std::vector<Shadow*>& linkedEffects() const { return effects_; }
    // Layout: places this element in a parent rectangle of `parentSize` whose pivot is `parentPivot`.
    void LayoutIn(Vector2 parentSize, Vector2 parentPivot);
    // A root canvas's rectangle: the whole screen of `screen` pixels at `scale` pixels per unit.
    void LayoutAsRoot(Vector2 screen, float scale);
    // Right after LayoutIn: sets the anchored position against the reference just computed.
    void PlaceAfterLayout(Vector2 anchored);
    Vector2 size() const { return size_; }  // as of the last layout
    void StoreScreenRect(const RectF& r) { screenRect_ = r; }
    // Notes that the element is shown in `frame`; true when it was not shown in the frame before.
    bool MarkShown(int64_t frame) {
        const bool fresh = shownFrame_ != frame && shownFrame_ != frame - 1;
        shownFrame_ = frame;
        return fresh;
    }
    // Its showing was not announced after all (hidden before its turn): the next walk tells again.
    void ForgetShown() { shownFrame_ = -2; }
    // Whether a screen point lies in a rectangle of `size` around `pivot` placed by `localToWorld`.
    static bool HitTest(const Matrix4x4& localToWorld, Vector2 size, Vector2 pivot, Vector2 screenPoint);

    void OnDestroy() override;

private:
    Vector2 ComputeSize();
    Vector2 AnchorReference(Vector2 parentSize, Vector2 parentPivot) const;
    Vector2 CurrentReference();
    void Sync(Vector2 reference);

    Vector2 size_{0.f};
    Vector2 lastReference_{0.f};
    Vector2 lastLocal_{0.f};
    bool synced_ = false;
    RectF screenRect_;
    int64_t shownFrame_ = -2;

    Canvas* canvas_ = nullptr;
    CanvasScaler* scaler_ = nullptr;
    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    GridLayoutGroup* grid_ = nullptr;
    Selectable* selectable_ = nullptr;
    std::vector<Shadow*> effects_;
};
