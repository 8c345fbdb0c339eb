/*
 * Checks that the pixel data matches the dimensions, then has stb encode tightly packed four-byte
 * pixels.
 */
#include "platform/gl/Screenshot.h"

#include <stb/stb_image_write.h>

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * h * 4 || path.empty()) return false;
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}
