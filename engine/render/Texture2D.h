/*
 * Holds an image in memory with its sampling settings, and a version number by which back ends can
 * tell that the pixels changed. SetPixel and Fill leave the version alone, so a batch of edits
 * ends with one Apply.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// RGBA8 pixels, row 0 at the bottom (as GL wants them).
class Texture2D {
public:
    Texture2D(int w, int h, std::string texName = {});

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool mipmaps = true;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Writing through this reference does not raise the version either; Apply has to follow.
    std::vector<uint8_t>& Pixels() { return pixels_; }

    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    // Call after changing pixels so back ends upload again.
    void Apply() { ++version_; }

    uint64_t Id() const { return id_; }
    uint64_t Version() const { return version_; }

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
};
