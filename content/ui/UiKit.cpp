#include "content/ui/UiKit.h"

#include "engine/core/Layers.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Outline.h"

namespace UiKit {

Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->layer = Layers::UI;
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080.f, 1920.f};
    scaler->matchWidthOrHeight = 0.f;
    return canvas;
}

GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->layer = Layers::UI;
    go->transform()->SetParent(parent, false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->Set(anchor, anchor, position, size);
    return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, int fontSize, Vector2 anchor,
            Vector2 position, Vector2 size, TextAnchor align, Color color) {
    GameObject* go = Node(name, parent, anchor, position, size);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontStyle = FontStyle::Bold;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    auto* outline = go->AddComponent<Outline>();
    outline->effectColor = kOutline;
    outline->effectDistance = {3.f, -3.f};
    return t;
}

Image* Panel(const std::string& name, Transform* parent, Color color, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = Node(name, parent, anchor, position, size);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    return img;
}

void Fill(GameObject* node) {
    if (auto* rt = node->GetComponent<RectTransform>()) rt->Stretch({0, 0}, {1, 1}, {0, 0}, {0, 0});
}

}  // namespace UiKit
