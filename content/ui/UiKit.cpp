/*
 * Builds the basic pieces of the game's interface in code: canvases, labels, buttons, windows,
 * bars and drawn icons. Node is the base that the labels, panels and window roots are made from,
 * and it fixes the rule that a node's pivot equals its anchor; larger pieces are put together from
 * the smaller ones. The icons are described by functions that say whether a point lies inside a
 * shape, and DrawnIcon samples them into white textures kept in a cache shared by the whole
 * program.
 */
#include "content/ui/UiKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/ui/Button.h"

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
    // The scale is the smaller of the two ratios. A 1080x2400 screen gives min(1, 1.25) = 1 and a
    // canvas of 1080x2400; a 1920x1080 one gives 0.5625 and a canvas about 3413 wide and 1920
    // high.
    scaler->referenceResolution = {1080.f, 1920.f};
    // The whole 1080x1920 layout fits any screen: a portrait phone matches its width, a landscape
    // one its height, and what is anchored to a side or corner moves out to the screen's edge.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    return canvas;
}

// The anchor serves as pivot too, so a node at {0.5, 1} hangs by its top edge from the parent's
// top edge, and a position of zero puts it flush with that edge. Code that wants `position` to be
// the centre must set the pivot again.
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
    // Text often lies on a button, and a label that took the pointer would keep the press from the
    // plate.
    t->raycastTarget = false;
    auto* outline = go->AddComponent<Outline>();
    outline->effectColor = kOutline;
    outline->effectDistance = {3.f, -3.f};
    return t;
}

// The image's raycastTarget is left at its default, which the window's dimmer relies on to catch
// presses; a display-only panel has to turn it off, as FilledBar does.
Image* Panel(const std::string& name, Transform* parent, Color color, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = Node(name, parent, anchor, position, size);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    return img;
}

// Stretches the node over its parent with no margins and replaces the place and size it was made
// with, which is why callers pass zeros for them. A node without a RectTransform is left as it is.
void Fill(GameObject* node) {
    if (auto* rt = node->GetComponent<RectTransform>()) rt->Stretch({0, 0}, {1, 1}, {0, 0}, {0, 0});
}

}  // namespace UiKit

// ---------------------------------------------------------------------------------------------
// Windows and controls

namespace UiKit {

// Plate, edge and button share one object, and the label is its child, stretched so that it
// follows the plate's size.
Button* PushButton(const std::string& name, Transform* parent, const std::string& label, Vector2 anchor,
                   Vector2 position, Vector2 size, Color plate, std::function<void()> onClick, int fontSize) {
    Image* img = Panel(name, parent, plate, anchor, position, size);
    auto* edge = img->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 150);
    edge->effectDistance = {4.f, -4.f};
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    // An empty function is skipped, since calling one would throw; the caller can add a handler
    // later.
    if (onClick) button->onClick.Add(std::move(onClick));
    Text* t = Label(name + "Label", img->transform(), label, fontSize, {0.5f, 0.5f}, {0, 0}, size);
    Fill(t->gameObject());
    return button;
}

// The order of creation is the order of drawing: dimmer, card, then the band and the title on the
// card. Making the dimmer later would cover the card and take its presses.
Window MakeWindow(const std::string& name, Transform* parent, const std::string& title, Vector2 cardSize,
                  Color titleColor, Vector2 cardPosition) {
    Window w;
    w.root = Node(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Fill(w.root);
    // The dimmer takes the pointer so nothing under the window reacts to a press.
    Image* dim = Panel(name + "Dim", w.root->transform(), kDim, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Fill(dim->gameObject());
    w.dim = dim->gameObject();
    Image* card = Panel(name + "Card", w.root->transform(), kCard, {0.5f, 0.5f}, cardPosition, cardSize);
    auto* edge = card->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 60);
    edge->effectDistance = {5.f, -5.f};
    w.card = card->gameObject();
    // A coloured band across the top of the card carries the title.
    // The band takes a dark shade of the title's colour; a white title gets a deep blue band.
    const bool white = titleColor.r > 0.95f && titleColor.g > 0.95f && titleColor.b > 0.95f;
    // Thirty percent of the colour keeps its hue and lets the bright title stand out: (1, 0.8,
    // 0.2) gives (0.3, 0.24, 0.06). White would turn into plain grey, hence its own band.
    const Color band =
        white ? Color::Bytes(34, 62, 130) : Color(titleColor.r * 0.3f, titleColor.g * 0.3f, titleColor.b * 0.3f, 1.f);
    // Band and title both hang from the card's top edge. The band is 190 high and the title covers
    // 20 to 170, so the title stays within it with 20 to spare on either side.
    Panel(name + "Band", card->transform(), band, {0.5f, 1.f}, {0, 0}, {cardSize.x, 190.f});
    w.title = Label(name + "Title", card->transform(), title, 96, {0.5f, 1.f}, {0, -20}, {cardSize.x - 40.f, 150.f},
                    TextAnchor::MiddleCenter, titleColor);
    w.title->resizeTextForBestFit = true;
    w.title->resizeTextMinSize = 48;
    w.title->resizeTextMaxSize = 96;
    return w;
}

// `top` is the centre of the first button, measured from the card's centre, and the rest follow
// downward. With top 200, height 150 and gap 30 the centres are 200, 20 and -160. An empty list
// gives an empty result.
std::vector<Button*> ButtonColumn(Transform* card, float top, const std::vector<ButtonEntry>& buttons, Vector2 size,
                                  float gap) {
    std::vector<Button*> made;
    float y = top;
    for (const ButtonEntry& b : buttons) {
        std::string name = b.label;
        // Spaces are dropped from the object's name while the label keeps them: "PLAY AGAIN" makes
        // "PLAYAGAINButton". Equal labels therefore give equal names.
        std::erase(name, ' ');
        made.push_back(PushButton(name + "Button", card, b.label, {0.5f, 0.5f}, {0, y}, size, b.plate, b.onClick));
        y -= size.y + gap;
    }
    return made;
}

// Returns the coloured bar, not the track behind it, so that the caller can change fillAmount
// later. The bar has the track's full size and is cropped to the amount: 0.25 shows a quarter of
// it.
Image* FilledBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size, Color fill,
                 float amount) {
    Image* track = Panel(name + "Track", parent, Color::Bytes(12, 14, 28, 220), anchor, position, size);
    auto* edge = track->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 120);
    edge->effectDistance = {3.f, -3.f};
    Image* bar = Panel(name, track->transform(), fill, {0.5f, 0.5f}, {0, 0}, size);
    bar->type = Image::Type::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->fillAmount = amount;
    bar->raycastTarget = false;
    track->raycastTarget = false;
    return bar;
}

// Drawn once: every scene that shows the icon shares the texture (a load would redraw it).
std::shared_ptr<Texture2D> DrawnIcon(const std::string& name, int size,
                                     const std::function<bool(float, float)>& inside) {
    static std::unordered_map<std::string, std::shared_ptr<Texture2D>> drawn;
    // The key is name and size, not the shape: a second shape under the same name and size would
    // get the first one's picture. The reference points at the map's own slot, which stays empty
    // until the drawing is finished.
    std::shared_ptr<Texture2D>& cached = drawn[name + "#" + std::to_string(size)];
    if (cached) return cached;
    auto tex = std::make_shared<Texture2D>(size, size, name);
    tex->wrapMode = WrapMode::Clamp;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Each pixel is tested at 16 points, the centres of a 4x4 grid, mapped to
                    // -1..1. For size 128 the first sample is (0.125 / 128) * 2 - 1, about -0.998,
                    // and the last about 0.998. Row 0 has the lowest v.
                    const float u = ((x + (sx + 0.5f) / 4.f) / size) * 2.f - 1.f;
                    const float v = ((y + (sy + 0.5f) / 4.f) / size) * 2.f - 1.f;
                    hits += inside(u, v) ? 1 : 0;
                }
            // The share of samples inside becomes the alpha, which softens the edges: 8 of 16
            // gives 0.5. The colour stays white so that an image's own colour can tint it.
            tex->SetPixel(x, y, Color(1.f, 1.f, 1.f, hits / 16.f));
        }
    tex->Apply();
    cached = tex;
    return tex;
}

namespace {
// Signed distance to a thick line with round ends: negative inside, zero on the edge. `a` and `b`
// must differ, or the projection divides by zero.
float Capsule(float u, float v, Vector2 a, Vector2 b, float r) {
    const Vector2 p(u, v), ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + ab * t)) - r;
}

// Signed distance to a rectangle with rounded corners. `half` includes the rounding, so the palm,
// centred at u = 0.16 with half width 0.42, spans exactly -0.26 to 0.58. `r` should not exceed the
// smaller half size.
float RoundedBox(float u, float v, Vector2 centre, Vector2 half, float r) {
    const Vector2 q = glm::abs(Vector2(u, v) - centre) - half + Vector2(r);
    return glm::length(glm::max(q, Vector2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
}  // namespace

std::shared_ptr<Texture2D> FingerIcon(int size) {
    // A hand seen from its back, pointing down: the index finger straight down to the tip at the
    // bottom middle, the other fingers curled under the palm (thin gaps between them), the thumb
    // on the left, a cuff at the wrist.
    return DrawnIcon("FingerIcon", size, [](float u, float v) {
        const float finger = Capsule(u, v, {0.f, -0.8f}, {0.f, 0.15f}, 0.18f);
        const float palm = RoundedBox(u, v, {0.16f, 0.42f}, {0.42f, 0.3f}, 0.2f);
        float curled = 1e9f;
        // These fingers overlap one another (0.2 to 0.4, then 0.38 to 0.58), so the cuts in `gap`
        // are what tells them apart.
        for (float x : {0.3f, 0.48f, 0.64f}) curled = std::min(curled, Capsule(u, v, {x, 0.08f}, {x, 0.3f}, 0.1f));
        const float thumb = Capsule(u, v, {-0.22f, 0.5f}, {-0.36f, 0.12f}, 0.13f);
        const float cuff = RoundedBox(u, v, {0.16f, 0.87f}, {0.38f, 0.1f}, 0.03f);
        // The upright cuts stop at v = 0.24 or 0.22, which leaves the palm above them whole. The
        // level one parts the palm, ending at 0.72, from the cuff, starting at 0.77.
        const bool gap = (std::abs(u - 0.2f) < 0.025f && v < 0.24f) || (std::abs(u - 0.39f) < 0.02f && v < 0.22f) ||
                         (std::abs(u - 0.56f) < 0.02f && v < 0.22f) || (std::abs(v - 0.74f) < 0.025f);
        // The smallest distance joins the parts into one shape, and the gaps are taken out of the
        // whole afterwards.
        return std::min({finger, palm, curled, thumb, cuff}) <= 0.f && !gap;
    });
}

std::shared_ptr<Texture2D> RingIcon(int size) {
    return DrawnIcon("RingIcon", size, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        // Stopping at 0.95 leaves a margin, so the soft outer edge is not cut off by the texture's
        // border.
        return r >= 0.7f && r <= 0.95f;
    });
}

std::shared_ptr<Texture2D> ArrowUpIcon(int size) {
    return DrawnIcon("ArrowUpIcon", size, [](float u, float v) {
        const bool shaft = std::abs(u) <= 0.2f && v >= -0.9f && v <= 0.15f;
        // The head narrows from a half width of 0.7 at v = 0.05 to nothing at 0.95. It starts
        // below the shaft's top at 0.15, so the two overlap without a seam.
        const bool head = v >= 0.05f && v <= 0.95f && std::abs(u) <= 0.7f * (0.95f - v) / 0.9f;
        return shaft || head;
    });
}

std::shared_ptr<Texture2D> HeartIcon(int size) {
    return DrawnIcon("HeartIcon", size, [](float u, float v) {
        // The scale shrinks the heart curve to fit the square and the offset moves it down: its
        // lower tip at y = -1 lands at v = -0.92.
        const float x = u * 1.25f, y = v * 1.25f + 0.15f;
        const float a = x * x + y * y - 1.f;
        return a * a * a - x * x * y * y * y <= 0.f;
    });
}

std::shared_ptr<Texture2D> StarIcon(int size) {
    return DrawnIcon("StarIcon", size, [](float u, float v) {
        // A five-pointed star: the radius limit swings between the outer and inner radius.
        const float r = std::sqrt(u * u + v * v);
        const float a = std::atan2(u, v);  // 0 straight up
        const float sector = 2.f * 3.14159265f / 5.f;
        // The angle's sign is dropped because fmod would keep it; the star is symmetrical, so both
        // halves can share the positive side.
        float t = std::fmod(std::fabs(a), sector) / sector;  // 0 at a point, 0.5 between points
        t = std::fabs(t - 0.5f) * 2.f;                       // 1 at a point, 0 between
        const float outer = 0.95f, inner = 0.42f;
        // Squaring t bends the sides inward: 18 degrees from a point t is 0.5, and the limit is
        // 0.42 + 0.53 * 0.25, about 0.55, where a linear blend would give 0.685.
        return r <= inner + (outer - inner) * t * t;
    });
}

}  // namespace UiKit
