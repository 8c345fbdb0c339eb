#pragma once
// Building blocks for the local services' overlays, drawn with the engine's interface model at the
// game's 1080x1920 reference layout. Every overlay is its own canvas, kept across scene loads.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace overlay {

inline const Color kInk = Color::Bytes(255, 255, 255);
inline const Color kDim = Color::Bytes(200, 206, 224);
inline const Color kGold = Color::Bytes(255, 206, 48);
inline const Color kGo = Color::Bytes(46, 176, 86);
inline const Color kMuted = Color::Bytes(86, 94, 120);
inline const Color kCard = Color::Bytes(22, 28, 52, 250);

// A root canvas that outlives scene loads. `takesPointer` false lets every press pass through.
Canvas* MakeCanvas(const std::string& name, int sortingOrder, bool takesPointer);
// A child placed at `anchor` of its parent (pivot = anchor), `position` from there, in canvas units.
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
// A child stretched over its whole parent.
GameObject* Stretched(const std::string& name, Transform* parent);
Image* Panel(const std::string& name, Transform* parent, Color color, Vector2 anchor, Vector2 position, Vector2 size);
Text* Label(const std::string& name, Transform* parent, const std::string& text, int fontSize, Vector2 anchor,
            Vector2 position, Vector2 size, TextAnchor align = TextAnchor::MiddleCenter, Color color = kInk);
Button* PushButton(const std::string& name, Transform* parent, const std::string& label, Vector2 anchor,
                   Vector2 position, Vector2 size, Color plate, std::function<void()> onClick, int fontSize = 60);

}  // namespace overlay
