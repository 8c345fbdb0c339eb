/*
 * Builds overlay screens out of engine game objects. MakeCanvas gives a root for the other pieces
 * to hang under; Node makes a placed child on the UI layer, and Stretched, Panel and Label each
 * start from a Node and add to it. PushButton joins a Panel and a Label into one control. The
 * functions keep no state and hand back plain pointers to the new objects or their components.
 */
#include "platform/local/OverlayKit.h"

#include "engine/core/Layers.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"

namespace overlay {

Canvas* MakeCanvas(const std::string& name, int sortingOrder, bool takesPointer) {
    GameObject* go = GameObject::Create(name);
    go->layer = Layers::UI;
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->receivesEvents = takesPointer;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080.f, 1920.f};
    // The whole layout fits a landscape screen too (it then matches the height).
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    Object::DontDestroyOnLoad(go);
    return canvas;
}

GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->layer = Layers::UI;
    go->transform()->SetParent(parent, false);
    // The anchor serves as both anchor and pivot: {1, 1} with position {0, 0} lays the child's own
    // corner on the parent's matching corner.
    go->AddComponent<RectTransform>()->Set(anchor, anchor, position, size);
    return go;
}

GameObject* Stretched(const std::string& name, Transform* parent) {
    // The placement given to Node is a placeholder that Stretch replaces.
    GameObject* go = Node(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    go->GetComponent<RectTransform>()->Stretch({0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    return go;
}

Image* Panel(const std::string& name, Transform* parent, Color color, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* img = Node(name, parent, anchor, position, size)->AddComponent<Image>();
    img->color = color;
    return img;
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
    // A label over a button must leave the press to the plate below it.
    t->raycastTarget = false;
    t->resizeTextForBestFit = true;
    // Long text shrinks to fit its box, down to half the asked size: 60 may go to 30, 45 to 22.
    t->resizeTextMinSize = fontSize / 2;
    t->resizeTextMaxSize = fontSize;
    auto* outline = go->AddComponent<Outline>();
    outline->effectColor = Color::Bytes(10, 12, 24, 200);
    outline->effectDistance = {3.f, -3.f};
    return t;
}

Button* PushButton(const std::string& name, Transform* parent, const std::string& label, Vector2 anchor,
                   Vector2 position, Vector2 size, Color plate, std::function<void()> onClick, int fontSize) {
    Image* img = Panel(name, parent, plate, anchor, position, size);
    auto* edge = img->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 150);
    edge->effectDistance = {4.f, -4.f};
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    // An empty function is not added, so a button without an action can still be drawn.
    if (onClick) button->onClick.Add(std::move(onClick));
    Text* t = Label(name + "Label", img->transform(), label, fontSize, {0.5f, 0.5f}, {0.f, 0.f}, size);
    t->GetComponent<RectTransform>()->Stretch({0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    return button;
}

}  // namespace overlay
