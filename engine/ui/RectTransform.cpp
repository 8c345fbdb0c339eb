/*
 * Works out sizes and positions from anchors and keeps the Transform in step with them. Layout
 * passes the parent's size into LayoutIn, while getters and setters called between layouts walk up
 * the parents with ComputeSize. LayoutIn and the anchored position calls meet in Sync, which
 * compares the Transform with lastLocal_ and lastReference_ to tell a changed reference from an
 * outside move. Code here that moves the Transform must therefore update lastLocal_ as well, or
 * clear synced_ as LayoutAsRoot does.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BlockPool.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"

RectTransform* RectTransform::Of(const GameObject* go) {
    if (!go) return nullptr;
    const auto& comps = go->Components();
    // Index 0 is the Transform; the RectTransform is nearly always next.
    for (std::size_t i = 1; i < comps.size(); ++i)
        if (auto* rt = dynamic_cast<RectTransform*>(comps[i].get())) return rt;
    return nullptr;
}

RectTransform* RectTransform::For(GameObject* go) {
    if (!go) return nullptr;
    if (RectTransform* rt = Of(go)) return rt;
    return go->AddComponent<RectTransform>();
}

// The first component of a kind keeps its slot. Detaching a later one changes nothing, and
// detaching the first leaves the slot empty even if a second exists.
void RectTransform::Link(UIBehaviour* b, bool attach) {
    auto set = [&](auto*& slot, auto* value) {
        if (!value) return;
        if (attach) {
            if (!slot)
                slot = value;
            else if (slot != value && gameObject())
                Debug::LogWarning("'" + gameObject()->name +
                                  "' already has an interface component of that kind; the second one is ignored");
        } else if (slot == value) {
            slot = nullptr;
        }
    };
    set(canvas_, dynamic_cast<Canvas*>(b));
    set(scaler_, dynamic_cast<CanvasScaler*>(b));
    set(graphic_, dynamic_cast<Graphic*>(b));
    set(group_, dynamic_cast<CanvasGroup*>(b));
    set(grid_, dynamic_cast<GridLayoutGroup*>(b));
    set(selectable_, dynamic_cast<Selectable*>(b));
    if (auto* fx = dynamic_cast<Shadow*>(b)) {
        // Removing first serves detaching and also keeps an effect attached twice from being
        // listed twice.
        std::erase(effects_, fx);
        if (attach && effects_.capacity() == 0) block_pool::VectorStash<std::vector<Shadow*>>::Fill(effects_);
        if (attach) effects_.push_back(fx);
    }
}

void RectTransform::OnDestroy() {
    canvas_ = nullptr;
    scaler_ = nullptr;
    graphic_ = nullptr;
    group_ = nullptr;
    grid_ = nullptr;
    selectable_ = nullptr;
    block_pool::VectorStash<std::vector<Shadow*>>::Keep(effects_);  // pop-ups made later take it
}

RectTransform* RectTransform::parentRect() const {
    const Transform* t = transform();
    Transform* p = t ? t->parent() : nullptr;
    // A parent without a RectTransform ends the chain, so canvas() and ComputeSize look no further
    // up.
    return p ? Of(p->gameObject()) : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (const RectTransform* rt = this; rt; rt = rt->parentRect())
        if (rt->canvas_) return rt->canvas_;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Layout

Vector2 RectTransform::AnchorReference(Vector2 parentSize, Vector2 parentPivot) const {
    // The point the anchored position is measured from, relative to the parent's pivot. With a
    // parent 400 wide and pivot 0.5, anchors 0.25 to 0.75 and own pivot 0, it is -200 + 400 * 0.25
    // = -100.
    const Vector2 parentMin = -parentPivot * parentSize;
    return parentMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
}

// Recurses up to a root canvas using the current fields, because the stored size_ may be stale
// between layouts. Without a parent rectangle the size is just sizeDelta.
Vector2 RectTransform::ComputeSize() {
    if (canvas_ && canvas_->isRootCanvas()) {
        const float s = std::max(1e-6f, canvas_->ComputeScaleFactor());
        return Vector2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) / s;
    }
    RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->ComputeSize() : Vector2(0.f);
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Vector2 RectTransform::CurrentReference() {
    RectTransform* parent = parentRect();
    if (!parent) return Vector2(0.f);
    return AnchorReference(parent->ComputeSize(), parent->pivot);
}

void RectTransform::Sync(Vector2 reference) {
    Transform* t = transform();
    if (!t) return;
    const Vector3 lp = t->localPosition();
    const Vector2 current(lp.x, lp.y);
    // Local 10 on reference 0 moves to 60 when the reference becomes 50, so the anchored position
    // stays 10. Had something moved the Transform to 30 first, it would stay at 30 and the
    // anchored position would become 30 - 50 = -20.
    Vector2 target = current;
    if (!synced_)
        target = current + reference;  // the local position so far was the anchored one
    else if (current == lastLocal_ && reference != lastReference_)
        target = current + reference - lastReference_;
    if (target != current) t->SetLocalPosition(Vector3(target, lp.z));
    lastLocal_ = target;
    lastReference_ = reference;
    synced_ = true;
}

void RectTransform::LayoutIn(Vector2 parentSize, Vector2 parentPivot) {
    size_ = parentSize * (anchorMax - anchorMin) + sizeDelta;
    Sync(AnchorReference(parentSize, parentPivot));
}

void RectTransform::LayoutAsRoot(Vector2 screen, float scale) {
    // The scale divides here, so it must not be zero. A 1920 by 1080 screen at scale 2 gives 960
    // by 540 units.
    size_ = screen / scale;
    Transform* t = transform();
    const Vector3 pos(pivot * screen, 0.f);
    Vector3 wantScale(scale, scale, 1.f);
    if (Transform* p = t->parent()) {
        const Vector3 ps = p->lossyScale();
        auto safe = [](float v) { return std::abs(v) < 1e-9f ? 1.f : v; };
        // Cancels the parent's scale so that the canvas ends up at the wanted scale in the world.
        // A parent axis close to zero counts as 1 to avoid dividing by it.
        wantScale /= Vector3(safe(ps.x), safe(ps.y), safe(ps.z));
        if (t->position() != pos) t->SetPosition(pos);
        if (t->rotation() != Quaternion(1.f, 0.f, 0.f, 0.f)) t->SetRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
    } else {
        if (t->localPosition() != pos) t->SetLocalPosition(pos);
        if (t->localRotation() != Quaternion(1.f, 0.f, 0.f, 0.f)) t->SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
    }
    if (t->localScale() != wantScale) t->SetLocalScale(wantScale);
    synced_ = false;  // a canvas that becomes a child later starts from where it stands
}

void RectTransform::PlaceAfterLayout(Vector2 anchored) {
    const Vector2 local = anchored + lastReference_;
    if (local == lastLocal_) return;
    const float z = transform()->localPosition().z;
    transform()->SetLocalPosition(Vector3(local, z));
    // Records the move as the layout's own. Otherwise the next Sync would take it for an outside
    // move and not carry the anchored position over to a new reference.
    lastLocal_ = local;
}

// ---------------------------------------------------------------------------------------------
// Anchored position and offsets

Vector2 RectTransform::anchoredPosition() {
    if (canvas_ && canvas_->isRootCanvas()) return Vector2(transform()->localPosition());
    Sync(CurrentReference());
    return lastLocal_ - lastReference_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    if (canvas_ && canvas_->isRootCanvas()) return;  // placed by its canvas
    // Brings lastReference_ up to date with the current parent, anchors and pivot before it is
    // used.
    Sync(CurrentReference());
    const Vector2 local = p + lastReference_;
    if (local != lastLocal_) {
        const float z = transform()->localPosition().z;
        transform()->SetLocalPosition(Vector3(local, z));
        lastLocal_ = local;
    }
}

Vector2 RectTransform::offsetMin() { return anchoredPosition() - sizeDelta * pivot; }
Vector2 RectTransform::offsetMax() { return anchoredPosition() + sizeDelta * (Vector2(1.f) - pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 pos = anchoredPosition();
    // Only the lower-left corner moves. With size 100, pivot 0.5 and position 0, changing the edge
    // from -50 to -30 gives delta 20, size 80 and position 10, so the opposite edge stays at 10 +
    // 40 = 50.
    const Vector2 delta = v - (pos - sizeDelta * pivot);
    sizeDelta -= delta;
    SetAnchoredPosition(pos + delta * (Vector2(1.f) - pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 pos = anchoredPosition();
    const Vector2 delta = v - (pos + sizeDelta * (Vector2(1.f) - pivot));
    sizeDelta += delta;
    SetAnchoredPosition(pos + delta * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->ComputeSize()[i] : 0.f;
    // A width of 300 in a parent of 400 with anchors 0.5 apart needs 300 - 200 = 100.
    sizeDelta[i] = value - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::Set(Vector2 anchor, Vector2 pivotValue, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotValue;
    sizeDelta = size;
    // Comes last because the reference depends on the anchors and pivot just set.
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(Vector2 min, Vector2 max, Vector2 offsetLow, Vector2 offsetHigh) {
    anchorMin = min;
    anchorMax = max;
    SetOffsetMin(offsetLow);
    SetOffsetMax(offsetHigh);
}

// ---------------------------------------------------------------------------------------------
// Geometry

RectF RectTransform::rect() {
    const Vector2 s = ComputeSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) {
    const RectF r = rect();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(local[i], 0.f, 1.f));
}

bool RectTransform::ContainsScreenPoint(Vector2 p) {
    return HitTest(transform()->localToWorldMatrix(), ComputeSize(), pivot, p);
}

bool RectTransform::HitTest(const Matrix4x4& m, Vector2 size, Vector2 pivotValue, Vector2 p) {
    // Invert the 2D part of the placement (rotation about x or y projects flat onto the screen).
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // The element has no area on the screen, as when scaled to zero or turned edge-on, so there is
    // nothing to hit and no inverse.
    if (std::abs(det) < 1e-12f) return false;
    const float dx = p.x - m[3][0], dy = p.y - m[3][1];
    // Back to local units: at scale 2 an offset of 40, 10 from the pivot becomes 20, 5, which is
    // inside a 50 by 20 rectangle with pivot 0.5.
    const float lx = (d * dx - b * dy) / det;
    const float ly = (-c * dx + a * dy) / det;
    const float x0 = -pivotValue.x * size.x, y0 = -pivotValue.y * size.y;
    return lx >= x0 && lx <= x0 + size.x && ly >= y0 && ly <= y0 + size.y;
}
