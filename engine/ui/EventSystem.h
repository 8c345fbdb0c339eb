#pragma once
// Pointer events for interface widgets.
//
// Each frame the pointer (the primary pointer, or every touch while there are touches) is cast
// against the widgets that are raycast targets, topmost first, and the components of the first
// object at or above the hit that implements PointerHandler receive: enter and exit as the
// pointer moves between objects, down, up (to the object that got the down), click (down and up
// on the same object), and begin-drag, drag and end-drag once a pressed pointer has moved
// pixelDragThreshold pixels. This happens once per frame, right after the frame's input is
// applied and before any component's hook, so every component sees this frame's clicks. A press
// of the primary pointer that lands on a widget is the interface's: the game's reads of the
// pointer (Input::GetMouseButton and its down and up) see neither it nor its release.
#include "engine/core/MathTypes.h"

class GameObject;

struct PointerEventData {
    int pointerId = -1;  // -1 the primary pointer, otherwise a touch's finger id
    Vector2 position{0.f};
    Vector2 delta{0.f};  // since the last frame
    Vector2 pressPosition{0.f};
    GameObject* pointerPress = nullptr;  // what got the down
    GameObject* pointerEnter = nullptr;  // what the pointer is over
    bool dragging = false;
};

// Implement on a component to receive pointer events for its object.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

class EventSystem {
public:
    // Whether the primary pointer (or, with an id, that touch) is over a widget that takes the
    // pointer, as of this frame's routing (or right now when the frame has not been routed yet).
    static bool IsPointerOverGameObject();
    static bool IsPointerOverGameObject(int pointerId);
    // The object of the topmost widget that takes the pointer at a screen point, or null.
    static GameObject* RaycastTopmost(Vector2 screenPoint);
    // Runs this frame's routing now if it has not run yet.
    static void Process();

    static inline float pixelDragThreshold = 10.f;
};
