#pragma once
// Small helpers for building interface objects in scene builders (layouts are at 1080x1920).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class Button;
class RawImage;
class Texture2D;

namespace UiKit {
inline const Color kInk = Color::Bytes(255, 255, 255);
inline const Color kOutline = Color::Bytes(20, 24, 40, 220);

// An overlay canvas whose 1080x1920 layout is scaled to fit inside the screen.
Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0);
// A child with a RectTransform anchored at `anchor` (0..1 of the parent), pivot = anchor.
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
Text* Label(const std::string& name, Transform* parent, const std::string& text, int fontSize, Vector2 anchor,
            Vector2 position, Vector2 size, TextAnchor align = TextAnchor::MiddleCenter, Color color = kInk);
Image* Panel(const std::string& name, Transform* parent, Color color, Vector2 anchor, Vector2 position, Vector2 size);
// Stretches a node over its whole parent.
void Fill(GameObject* node);

// ---- windows and controls ----
// Cards are opaque: nothing of the screen behind shows through a window's words.
inline const Color kCard = Color::Bytes(22, 28, 52);
inline const Color kDim = Color::Bytes(6, 8, 18, 205);
inline const Color kGo = Color::Bytes(46, 176, 86);
inline const Color kCalm = Color::Bytes(48, 118, 222);
inline const Color kStop = Color::Bytes(206, 62, 58);
inline const Color kMuted = Color::Bytes(86, 94, 120);
inline const Color kGold = Color::Bytes(255, 206, 48);
inline const Color kCaption = Color::Bytes(220, 226, 240);  // small words that say what a number means

// A labelled push button (a solid plate with an outline) that calls `onClick`.
Button* PushButton(const std::string& name, Transform* parent, const std::string& label, Vector2 anchor,
                   Vector2 position, Vector2 size, Color plate, std::function<void()> onClick, int fontSize = 64);

// A window: a full-screen dimmer that swallows the pointer, and a centred card with a title.
struct Window {
    GameObject* root = nullptr;  // stretched over its parent; show and hide this
    GameObject* dim = nullptr;   // the full-screen dimmer (the window's background)
    GameObject* card = nullptr;  // children are placed from the card's centre
    Text* title = nullptr;
};
Window MakeWindow(const std::string& name, Transform* parent, const std::string& title, Vector2 cardSize,
                  Color titleColor = kInk, Vector2 cardPosition = {0.f, 0.f});
// Buttons stacked downward on a card, the first at `top` (card-centre units), `gap` apart.
struct ButtonEntry {
    std::string label;
    Color plate;
    std::function<void()> onClick;
};
std::vector<Button*> ButtonColumn(Transform* card, float top, const std::vector<ButtonEntry>& buttons,
                                  Vector2 size = {680.f, 150.f}, float gap = 40.f);

// A horizontal bar: a dark track and a coloured filled image over it (fill amount 0..1).
Image* FilledBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size, Color fill,
                 float amount = 0.f);

// An icon in white with soft edges (4x4 samples a pixel of `inside(u, v)` over -1..1, v up), drawn
// once per name and size for the whole run; tint it with the graphic's colour.
std::shared_ptr<Texture2D> DrawnIcon(const std::string& name, int size,
                                     const std::function<bool(float, float)>& inside);

// Icons drawn in white with soft edges; tint them with the graphic's colour.
std::shared_ptr<Texture2D> HeartIcon(int size = 96);
std::shared_ptr<Texture2D> StarIcon(int size = 96);
// A hand pointing down, its fingertip at the bottom middle (kFingertip of the height up).
std::shared_ptr<Texture2D> FingerIcon(int size = 160);
inline constexpr float kFingertip = 0.04f;
std::shared_ptr<Texture2D> RingIcon(int size = 128);
std::shared_ptr<Texture2D> ArrowUpIcon(int size = 96);
}  // namespace UiKit
