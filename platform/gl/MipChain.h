#pragma once
// Mipmap levels of an RGBA8 image made on the CPU. Each texel of a level blends the 2x2 texels
// under it, first across then down, with 8-bit weights rounded to nearest: the texels Mesa's
// software rasteriser gives for glGenerateMipmap, so a texture looks the same either way, but
// the driver compiles no blit shaders for it (tens of milliseconds on the first frame).
#include <cstdint>
#include <vector>

namespace mipchain {

// Whether every level below width x height can be made exactly so: each side at each level is
// even, 1, or 3 (which becomes 1, its middle texel). Other sizes are left to the driver.
bool Exact(int width, int height);

// The next level down, max(1, width / 2) x max(1, height / 2), of rgba (width * height * 4 bytes).
std::vector<uint8_t> Halve(const uint8_t* rgba, int width, int height);

}  // namespace mipchain
