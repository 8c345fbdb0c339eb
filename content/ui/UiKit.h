#pragma once
// Small helpers for building interface objects in scene builders (layouts are at 1080x1920).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace UiKit {
inline const Color kInk = Color::Bytes(255, 255, 255);
inline const Color kOutline = Color::Bytes(20, 24, 40, 220);

// An overlay canvas scaled from 1080x1920 to the screen (matching the width).
Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0);
// A child with a RectTransform anchored at `anchor` (0..1 of the parent), pivot = anchor.
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
Text* Label(const std::string& name, Transform* parent, const std::string& text, int fontSize, Vector2 anchor,
            Vector2 position, Vector2 size, TextAnchor align = TextAnchor::MiddleCenter, Color color = kInk);
Image* Panel(const std::string& name, Transform* parent, Color color, Vector2 anchor, Vector2 position, Vector2 size);
// Stretches a node over its whole parent.
void Fill(GameObject* node);
}  // namespace UiKit
