/*
 * Ties a canvas to UiSystem: Awake adds it, OnDestroy removes it, and the static functions all run
 * the same UiSystem build, differing only in the outputs they pass. Root status and scale are
 * worked out on demand from the parent chain and the linked scaler.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

bool Canvas::isRootCanvas() const {
    const Transform* t = transform();
    // Starts at the parent, so that the canvas on this object does not count as its own ancestor.
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
        const RectTransform* rt = RectTransform::Of(p->gameObject());
        if (rt && rt->linkedCanvas()) return false;
    }
    return true;
}

float Canvas::ComputeScaleFactor() const {
    const RectTransform* rt = RectTransform::Of(gameObject());
    if (CanvasScaler* scaler = rt ? rt->linkedScaler() : nullptr; scaler && scaler->isActiveAndEnabled())
        return scaler->ComputeScaleFactor(Screen::width, Screen::height);
    return scaleFactor;
}

bool Canvas::IsDrawn() const {
    if (!isActiveAndEnabled()) return false;
    if (renderMode == RenderMode::ScreenSpaceCamera) {
        // Without a camera the canvas still draws. With a near plane of 0.3, a distance of 0.3 is
        // drawn and 0.2 is hidden.
        if (const Camera* cam = worldCamera.get(); cam && planeDistance < cam->nearClipPlane) return false;
    }
    return true;
}

void Canvas::Awake() {
    UIBehaviour::Awake();
    UiSystem::Get().AddCanvas(this);
    // Place the root at once so children parented before the first layout land where expected.
    if (isRootCanvas()) {
        const float s = ComputeScaleFactor();
        scaleFactor = s;
        // Layout gets 1 in place of a zero or negative factor, while scaleFactor keeps the raw
        // value.
        rectTransform()->LayoutAsRoot(Vector2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)),
                                      s > 0 ? s : 1.f);
    }
}

void Canvas::OnDestroy() {
    UiSystem::Get().RemoveCanvas(this);
    UIBehaviour::OnDestroy();
}

void Canvas::BuildDrawList(std::vector<UiCommand>& out) { UiSystem::Get().Build(&out); }

void Canvas::BuildDrawList(RenderFrame& frame) { UiSystem::Get().Build(&frame.ui, &frame.interfaceMeshes); }

void Canvas::ForceUpdateCanvases() { UiSystem::Get().Build(nullptr); }
