#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes RGBA8 pixels (row 0 at the top) as a PNG. False when the size does not match the data
// or the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);
