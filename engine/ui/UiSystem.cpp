#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"

namespace {

constexpr int kPrimaryPointer = -1;
using Hook = void (PointerHandler::*)(const PointerEventData&);

bool HasHandler(const GameObject* go) {
    for (const auto& c : go->Components())
        if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    return false;
}

// The first object at or above the hit whose components take pointer events.
GameObject* HandlerFor(GameObject* hit) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (HasHandler(t->gameObject())) return t->gameObject();
    return nullptr;
}

void Send(GameObject* go, Hook hook, const PointerEventData& e) {
    if (!go || go->IsDestroyPending() || !go->activeInHierarchy()) return;
    const auto& comps = go->Components();
    // By index: a handler may add components.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) (h->*hook)(e);
        if (!go->activeInHierarchy()) break;
    }
}

}  // namespace

UiSystem& UiSystem::Get() {
    static UiSystem system;
    return system;
}

UiSystem::UiSystem() {
    // After the input module (which runs first of all), before every other system and hook.
    order = -50;
    canvases_.reserve(16);
    roots_.reserve(16);
    targets_.reserve(256);
    shown_.reserve(64);
    announcing_.reserve(64);
}

void UiSystem::AddCanvas(Canvas* c) {
    if (!registered_) {
        World::RegisterSystem(this);
        registered_ = true;
    }
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
    std::erase(roots_, c);
    targets_.clear();  // may point into the canvas; rebuilt before the next use
}

void UiSystem::OnWorldReset() {
    for (auto& p : pointers_) p = Pointer{};
    targets_.clear();
    roots_.clear();
    shown_.clear();
    processedFrame_ = -1;
}

// The interface sees the pointer before the game does, whatever the order of objects: a press
// it takes is gone from the game's view of input before the first hook of the frame.
void UiSystem::BeginFrame(float) { ProcessEvents(); }

// ---------------------------------------------------------------------------------------------
// Layout and gathering

void UiSystem::Build(std::vector<UiCommand>* out, std::vector<DrawItem>* meshes) {
    if (out) out->clear();
    meshes_ = out ? meshes : nullptr;
    if (meshes_) {
        meshes_->clear();
        MeshRenderer::BeginInterfaceGathering();
    }
    targets_.clear();
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c && c->IsDrawn() && c->isRootCanvas()) roots_.push_back(c);
    // Insertion sort: stable, and no scratch buffer.
    for (std::size_t i = 1; i < roots_.size(); ++i)
        for (std::size_t j = i; j > 0 && roots_[j - 1]->sortingOrder > roots_[j]->sortingOrder; --j)
            std::swap(roots_[j - 1], roots_[j]);

    const Vector2 screen(static_cast<float>(std::max(1, Screen::width)),
                         static_cast<float>(std::max(1, Screen::height)));
    for (Canvas* c : roots_) {
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        float s = c->ComputeScaleFactor();
        if (!(s > 0.f)) s = 1.f;
        c->scaleFactor = s;
        rt->LayoutAsRoot(screen, s);
        rootScale_ = s;
        Visit(*rt, 1.f, true, true, c->receivesEvents, out);
    }
    meshes_ = nullptr;
}

void UiSystem::Visit(RectTransform& rt, float alpha, bool interactable, bool blocks, bool receives,
                     std::vector<UiCommand>* out) {
    if (Canvas* nested = rt.linkedCanvas(); nested && !nested->isActiveAndEnabled()) return;
    if (CanvasGroup* g = rt.linkedGroup(); g && g->isActiveAndEnabled()) {
        if (g->ignoreParentGroups) {
            alpha = g->alpha;
            interactable = g->interactable;
            blocks = g->blocksRaycasts;
        } else {
            alpha *= g->alpha;
            interactable = interactable && g->interactable;
            blocks = blocks && g->blocksRaycasts;
        }
    }
    if (Selectable* s = rt.linkedSelectable(); s && s->isActiveAndEnabled()) {
        s->ApplyTransition(interactable);
        if (auto* toggle = dynamic_cast<Toggle*>(s)) toggle->RefreshGraphic();
    }

    if (trackShown_ && rt.MarkShown(Time::frameCount)) shown_.emplace_back(rt.gameObject());

    const Matrix4x4& m = rt.transform()->localToWorldMatrix();
    {
        const Vector2 size = rt.size();
        const float x0 = -rt.pivot.x * size.x, y0 = -rt.pivot.y * size.y;
        const Vector2 local[4] = {{x0, y0}, {x0, y0 + size.y}, {x0 + size.x, y0 + size.y}, {x0 + size.x, y0}};
        Vector2 lo(INFINITY), hi(-INFINITY);
        for (const Vector2& p : local) {
            const Vector2 w(m[0][0] * p.x + m[1][0] * p.y + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[3][1]);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        rt.StoreScreenRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    }

    if (Graphic* g = rt.linkedGraphic(); g && g->isActiveAndEnabled()) {
        if (out) Emit(rt, *g, m, alpha, *out);
        if (g->raycastTarget && blocks && receives) targets_.push_back({g, &rt});
    }

    if (GridLayoutGroup* grid = rt.linkedGrid(); grid && grid->isActiveAndEnabled()) grid->Arrange(rt, rt.size());

    const auto& children = rt.transform()->Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject* go = children[i]->gameObject();
        if (!go->activeInHierarchy()) continue;
        RectTransform* child = RectTransform::Of(go);
        if (!child) {
            // A 3D model shown in the interface, drawn in its place among the elements.
            if (out && meshes_ && alpha > 0.f) EmitMeshes(*go, *out);
            continue;
        }
        child->LayoutIn(rt.size(), rt.pivot);
        Visit(*child, alpha, interactable, blocks, receives, out);
    }
}

void UiSystem::Emit(RectTransform& rt, Graphic& g, const Matrix4x4& m, float alpha, std::vector<UiCommand>& out) {
    const Vector2 ax(m[0][0], m[0][1]), ay(m[1][0], m[1][1]);
    const float sx = glm::length(ax), sy = glm::length(ay);
    const bool mirrored = ax.x * ay.y - ax.y * ay.x < 0.f;
    const Vector2 size = rt.size();
    const float w = size.x * sx, h = size.y * sy;
    if (!(w > 0.f) || !(h > 0.f)) return;

    UiCommand cmd;
    const Vector2 axis = mirrored ? -ax : ax;
    cmd.rotation = glm::degrees(std::atan2(axis.y, axis.x));
    cmd.pivot = mirrored ? Vector2(1.f - rt.pivot.x, rt.pivot.y) : rt.pivot;
    cmd.rect = {m[3][0] - cmd.pivot.x * w, m[3][1] - cmd.pivot.y * h, w, h};

    const Color tint = g.stateTint;
    Color c(g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * tint.a * g.stateAlpha);
    const float graphicAlpha = c.a;
    c.a *= alpha;
    cmd.color = c;
    if (!g.Describe(cmd, sy)) return;
    if (mirrored && cmd.kind == UiCommand::Kind::Quad) {
        cmd.uv.x += cmd.uv.width;
        cmd.uv.width = -cmd.uv.width;
    }

    // Effect colours go out in the graphic's terms: the renderer multiplies them by the
    // command's alpha, which already holds the graphic's and the groups' alpha.
    if (c.a <= 0.f) return;
    for (Shadow* fx : rt.linkedEffects()) {
        if (!fx->isActiveAndEnabled()) continue;
        Color ec = fx->effectColor;
        if (!fx->useGraphicAlpha) ec.a *= graphicAlpha > 0.f ? 1.f / graphicAlpha : 0.f;
        const Vector2 d(fx->effectDistance.x * sx * (mirrored ? -1.f : 1.f), fx->effectDistance.y * sy);
        if (dynamic_cast<Outline*>(fx)) {
            if (cmd.outline) continue;
            cmd.outline = true;
            cmd.outlineColor = ec;
            cmd.outlineDistance = d;
        } else {
            if (cmd.shadow) continue;
            cmd.shadow = true;
            cmd.shadowColor = ec;
            cmd.shadowDistance = d;
        }
    }
    out.push_back(cmd);
}

void UiSystem::CollectMeshes(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    if (auto* r = go.GetComponent<MeshRenderer>(); r && r->enabled()) {
        MeshFilter* f = r->filter();
        if (f && f->mesh && !f->mesh->indices.empty() && r->sharedMaterial) {
            r->MarkInInterface();
            // A canvas scales x and y to pixels but not z: scale the depth alike, so the model keeps
            // its shape (and its light).
            Matrix4x4 m = r->transform()->localToWorldMatrix();
            for (int col = 0; col < 4; ++col) m[col][2] *= rootScale_;
            meshes_->push_back({f->mesh.get(), r->sharedMaterial.get(), m, go.layer});
        }
    }
    for (Transform* child : go.transform()->Children()) CollectMeshes(*child->gameObject());
}

void UiSystem::EmitMeshes(GameObject& model, std::vector<UiCommand>& out) {
    const auto first = static_cast<uint32_t>(meshes_->size());
    CollectMeshes(model);
    const auto count = static_cast<uint32_t>(meshes_->size()) - first;
    if (count == 0) return;
    UiCommand cmd;
    cmd.kind = UiCommand::Kind::Meshes;
    cmd.rect = {0.f, 0.f, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    cmd.meshFirst = first;
    cmd.meshCount = count;
    out.push_back(cmd);
}

// ---------------------------------------------------------------------------------------------
// Pointer routing

GameObject* UiSystem::Raycast(Vector2 p) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        RectTransform* rt = it->rect;
        if (RectTransform::HitTest(rt->transform()->localToWorldMatrix(), rt->size(), rt->pivot, p))
            return it->graphic->gameObject();
    }
    return nullptr;
}

GameObject* UiSystem::RaycastNow(Vector2 p) {
    Build(nullptr);
    return Raycast(p);
}

UiSystem::Pointer* UiSystem::FindPointer(int id, bool create) {
    for (auto& p : pointers_)
        if (p.active && p.id == id) return &p;
    if (!create) return nullptr;
    for (auto& p : pointers_)
        if (!p.active) {
            p = Pointer{};
            p.id = id;
            p.active = true;
            return &p;
        }
    return nullptr;
}

void UiSystem::ProcessEvents() {
    if (processedFrame_ == Time::frameCount) return;
    processedFrame_ = Time::frameCount;
    // Only this walk, once per frame whatever else lays the interface out, decides what is shown,
    // so the announcements come at the same point of the frame with or without a renderer.
    trackShown_ = true;
    Build(nullptr);
    trackShown_ = false;

    // Read every pointer and find its target before any handler runs, so that what a handler
    // changes does not redirect this frame's other events.
    std::size_t n = 0;
    const int touches = Input::touchCount();
    if (touches > 0) {
        for (int i = 0; i < touches && n < inputs_.size(); ++i) {
            const Touch& t = Input::GetTouch(i);
            const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            const bool known = FindPointer(t.fingerId, false) != nullptr;
            inputs_[n++] = {t.fingerId, t.position, t.phase == TouchPhase::Began || (ending && !known),
                            ending,     !ending,    t.phase == TouchPhase::Canceled,
                            nullptr,    nullptr};
        }
    } else {
        const Vector3 mp = Input::mousePosition();
        inputs_[n++] = {kPrimaryPointer,
                        Vector2(mp.x, mp.y),
                        Input::GetMouseButtonDownRaw(0),
                        Input::GetMouseButtonUpRaw(0),
                        Input::GetMouseButtonRaw(0),
                        false,
                        nullptr,
                        nullptr};
    }
    for (std::size_t i = 0; i < n; ++i) {
        inputs_[i].hit = Raycast(inputs_[i].position);
        inputs_[i].handler = HandlerFor(inputs_[i].hit);
    }
    // A press of the primary pointer (a touch's too: the platform feeds the first finger as the
    // pointer) that lands on a widget is the interface's, down to its release. A press that began
    // on the game stays the game's wherever it is released, or the car would wait for a release.
    if (Input::GetMouseButtonDownRaw(0)) {
        const Vector3 mp = Input::mousePosition();
        if (Raycast(Vector2(mp.x, mp.y))) Input::TakePress(0);
    }

    // Pointers that are gone (a touch lifted last frame, the mouse while fingers are down).
    for (auto& st : pointers_) {
        if (!st.active) continue;
        bool present = false;
        for (std::size_t i = 0; i < n; ++i) present = present || inputs_[i].id == st.id;
        if (!present) Cancel(st);
    }
    for (std::size_t i = 0; i < n; ++i) {
        Pointer* st = FindPointer(inputs_[i].id, true);
        if (st) Route(*st, inputs_[i]);
    }
    AnnounceShown();
}

// After the pointer events, so a hook that rearranges the interface does not redirect them.
void UiSystem::AnnounceShown() {
    if (shown_.empty()) return;
    announcing_.swap(shown_);
    for (const Ref<GameObject>& ref : announcing_) {
        GameObject* go = ref.get();
        if (!go || go->IsDestroyPending()) continue;
        if (!go->activeInHierarchy()) {
            if (RectTransform* rt = RectTransform::Of(go)) rt->ForgetShown();
            continue;
        }
        const auto& comps = go->Components();
        // By index: a hook may add components.
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->isActiveAndEnabled()) c->OnBecameVisible();
            if (!go->activeInHierarchy()) break;
        }
    }
    announcing_.clear();
}

void UiSystem::Route(Pointer& st, const PointerInput& in) {
    PointerEventData e;
    e.pointerId = in.id;
    e.position = in.position;
    e.delta = st.seen ? in.position - st.lastPosition : Vector2(0.f);
    if (!st.seen) st.lastPosition = in.position;
    st.seen = true;
    st.position = in.position;
    st.over = in.hit != nullptr;
    auto data = [&]() -> const PointerEventData& {
        e.pressPosition = st.pressPosition;
        e.pointerPress = st.press.get();
        e.pointerEnter = st.enter.get();
        e.dragging = st.dragging;
        return e;
    };

    if (GameObject* before = st.enter.get(); before != in.handler) {
        st.enter = in.handler;
        if (before) Send(before, &PointerHandler::OnPointerExit, data());
        if (in.handler) Send(in.handler, &PointerHandler::OnPointerEnter, data());
    }
    if (in.down) {
        st.pressed = true;
        st.dragging = false;
        st.pressPosition = in.position;
        st.press = in.handler;
        if (in.handler) Send(in.handler, &PointerHandler::OnPointerDown, data());
    } else if (st.pressed && in.position != st.lastPosition) {
        if (GameObject* p = st.press.get()) {
            if (!st.dragging && glm::length(in.position - st.pressPosition) >= EventSystem::pixelDragThreshold) {
                st.dragging = true;
                Send(p, &PointerHandler::OnBeginDrag, data());
            }
            if (st.dragging) Send(p, &PointerHandler::OnDrag, data());
        }
    }
    if (in.up && st.pressed) {
        GameObject* p = st.press.get();
        const bool wasDragging = st.dragging;
        if (p) Send(p, &PointerHandler::OnPointerUp, data());
        if (p && p == in.handler && !in.cancel) Send(p, &PointerHandler::OnPointerClick, data());
        st.pressed = false;
        st.dragging = false;
        if (p && wasDragging) Send(p, &PointerHandler::OnEndDrag, data());
        st.press.reset();
        if (in.id != kPrimaryPointer) {
            // A lifted finger is over nothing any more.
            if (GameObject* over = st.enter.get()) {
                st.enter.reset();
                Send(over, &PointerHandler::OnPointerExit, data());
            }
        }
    }
    st.lastPosition = in.position;
}

void UiSystem::Cancel(Pointer& st) {
    PointerEventData e;
    e.pointerId = st.id;
    e.position = st.position;
    e.pressPosition = st.pressPosition;
    if (GameObject* p = st.press.get(); p && st.pressed) {
        e.pointerPress = p;
        Send(p, &PointerHandler::OnPointerUp, e);
        if (st.dragging) Send(p, &PointerHandler::OnEndDrag, e);
    }
    if (GameObject* over = st.enter.get()) Send(over, &PointerHandler::OnPointerExit, e);
    st = Pointer{};
}

bool UiSystem::IsPointerOver(int pointerId) {
    if (processedFrame_ == Time::frameCount) {
        const Pointer* st = FindPointer(pointerId, false);
        return st && st->over;
    }
    // Not routed yet this frame: answer from where the pointer is now.
    if (pointerId == kPrimaryPointer) {
        const Vector3 mp = Input::mousePosition();
        return RaycastNow(Vector2(mp.x, mp.y)) != nullptr;
    }
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).fingerId == pointerId) return RaycastNow(Input::GetTouch(i).position) != nullptr;
    return false;
}

bool UiSystem::IsPrimaryPointerOver() {
    // On a touch screen the primary pointer is the first finger.
    if (Input::touchCount() > 0) return IsPointerOver(Input::GetTouch(0).fingerId);
    return IsPointerOver(kPrimaryPointer);
}

// ---------------------------------------------------------------------------------------------

bool EventSystem::IsPointerOverGameObject() { return UiSystem::Get().IsPrimaryPointerOver(); }
bool EventSystem::IsPointerOverGameObject(int pointerId) { return UiSystem::Get().IsPointerOver(pointerId); }
GameObject* EventSystem::RaycastTopmost(Vector2 p) { return UiSystem::Get().RaycastNow(p); }
void EventSystem::Process() { UiSystem::Get().ProcessEvents(); }
