#pragma once
// The root of an interface. Every active canvas is drawn as a screen overlay, lower sorting
// orders first; inside a canvas, parents draw before their children and siblings in order.
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UIBehaviour.h"

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public UIBehaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Camera mode: the canvas stands `planeDistance` in front of this camera. It is still drawn
    // as an overlay, but a plane nearer than the camera's near clip plane hides it (and its
    // widgets stop taking the pointer), as a pause does with the notification canvas.
    Ref<Camera> worldCamera;
    float planeDistance = 100.f;
    int sortingOrder = 0;
    // Pixels per canvas unit; a CanvasScaler on the same object sets it at each layout.
    float scaleFactor = 1.f;
    // False makes a display-only canvas: the pointer passes through its widgets.
    bool receivesEvents = true;

    // Not nested in another canvas (a nested one draws in place within its root).
    bool isRootCanvas() const;
    // The scale factor the next layout will use.
    float ComputeScaleFactor() const;
    // Whether it shows this frame (active, enabled, plane in front of its camera).
    bool IsDrawn() const;

    // The whole interface of this frame: lays out every active canvas and fills `out` (replacing
    // its contents) in draw order, in screen pixels from the bottom-left. Texts point at their
    // Text component's string, which stays put until the end of the frame.
    static void BuildDrawList(std::vector<UiCommand>& out);
    // The same into a frame, with the models shown inside interface elements (its interface part
    // is replaced). Call it before RenderGather::Gather, which then leaves those models out.
    static void BuildDrawList(RenderFrame& frame);
    // Lays out every canvas now (anchors, scalers, grids) without drawing.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnDestroy() override;
};
