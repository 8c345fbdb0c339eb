#pragma once
#include <string_view>

// Width in pixels of the widest line of a text drawn by the GL renderer at that size.
float MeasureText(std::string_view text, float fontSize, bool bold = true);
