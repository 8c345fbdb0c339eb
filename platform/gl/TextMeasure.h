#pragma once
#include <string_view>

#include "engine/core/MathTypes.h"

// Width in pixels of the widest line of a text drawn by the GL renderer at that size.
float MeasureText(std::string_view text, float fontSize, bool bold = true);
// The block a text takes as the GL renderer draws it: widest line by the height of all lines.
Vector2 MeasureTextBlock(std::string_view text, float fontSize, bool bold, float lineSpacing);
