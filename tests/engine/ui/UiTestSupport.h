/*
 * Builds small interface trees for tests and records what reaches them. MakeImage builds on
 * MakeRect and MakeButton on MakeImage, each adding a component to the same game object, so one
 * element carries them all and can be the parent of the next. PointerLog and Counter gather events
 * for a test to compare afterwards.
 */
#pragma once
// Small builders for interface tests.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

namespace uitest {

inline Canvas* MakeCanvas(int sortingOrder = 0, float match = 0.f, const char* name = "Canvas") {
    GameObject* go = GameObject::Create(name);
    go->layer = Layers::UI;
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = match;
    return canvas;
}

// A child element under `parent` with its anchors, pivot, anchored position and size.
inline RectTransform* MakeRect(Component* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

// A centred square image at a position (canvas units from the canvas centre).
inline Image* MakeImage(Component* parent, const std::string& name, Vector2 position, Vector2 size,
                        Color color = Color::White()) {
    // Equal anchors make size the full size, and with all three values at one half the position
    // runs from the parent's centre to the image's own.
    RectTransform* rt = MakeRect(parent, name, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), position, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    return img;
}

// The image made here stays on the button's object, so a test can reach it from there.
inline Button* MakeButton(Component* parent, const std::string& name, Vector2 position, Vector2 size) {
    Image* img = MakeImage(parent, name, position, size);
    return img->gameObject()->AddComponent<Button>();
}

// Writes down every pointer event its object receives.
class PointerLog : public Component, public PointerHandler {
public:
    // Borrowed, so the vector must outlive this component. Several objects may share one to get a
    // single list in order of arrival; while it is null, events are dropped.
    std::vector<std::string>* log = nullptr;
    void Add(const char* what) {
        // A press on an object named panel is written as panel:down.
        if (log) log->push_back(gameObject()->name + ":" + what);
    }
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(const PointerEventData&) override { Add("begindrag"); }
    void OnDrag(const PointerEventData&) override { Add("drag"); }
    void OnEndDrag(const PointerEventData&) override { Add("enddrag"); }
};

// Counts raises of an Event<> or Event<bool>.
struct Counter {
    int clicks = 0;
    std::vector<bool> values;
    void Click() { ++clicks; }
    void Value(bool v) { values.push_back(v); }
};

}  // namespace uitest
