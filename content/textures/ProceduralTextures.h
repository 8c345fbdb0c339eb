#pragma once
// Small procedural textures. Every one is deterministic: the same arguments give the same pixels on
// every machine (own integer hash, no std distributions). Tiling textures wrap seamlessly.
#include <cstdint>
#include <memory>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture2D.h"

namespace ProceduralTextures {

// Integer hash and tileable value noise, shared with other procedural content.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed);
float Hash01(uint32_t x, uint32_t y, uint32_t seed);
// Value noise in 0..1 at (x, y) in lattice cells, wrapping every `period` cells.
float ValueNoise(float x, float y, int period, uint32_t seed);
// Sum of `octaves` noise layers, each twice as fine and half as strong, normalised to 0..1.
float Fbm(float x, float y, int period, int octaves, uint32_t seed);

// One straight road tile: u runs across the road (0..1 = x from -3.6 to +3.6), v along the
// 10.5 m tile. Centre dashes and edge lines are brighter than the asphalt.
struct AsphaltOptions {
    int width = 128;
    int height = 256;
    Color asphalt = Color::Bytes(70, 74, 82);
    Color line = Color::Bytes(245, 245, 240);
    Color centre = Color::Bytes(255, 214, 64);
    bool centreDashes = true;
    bool edgeLines = true;
    int dashesPerTile = 2;
    float noise = 0.06f;  // brightness wobble of the asphalt
    uint32_t seed = 11;
};
std::shared_ptr<Texture2D> Asphalt(const AsphaltOptions& options = {});

std::shared_ptr<Texture2D> Checker(int size = 64, int cells = 8, const Color& a = Color::White(),
                                   const Color& b = Color::Black());

std::shared_ptr<Texture2D> Water(int size = 128, const Color& deep = Color::Bytes(30, 120, 200),
                                 const Color& light = Color::Bytes(120, 210, 240), uint32_t seed = 5);

std::shared_ptr<Texture2D> Grass(int size = 64, const Color& base = Color::Bytes(96, 178, 72), uint32_t seed = 7);

// Near-white concrete; tint it with vertex colours.
std::shared_ptr<Texture2D> Concrete(int size = 64, const Color& base = Color::Bytes(235, 235, 230), uint32_t seed = 3);

// A facade repeat: `floors` rows by `columns` windows. The wall is near white so vertex colours
// tint it; a share of windows can be lit for night looks.
struct FacadeOptions {
    int size = 128;
    int floors = 4;
    int columns = 4;
    Color wall = Color::Bytes(240, 238, 232);
    Color frame = Color::Bytes(200, 200, 205);
    Color window = Color::Bytes(60, 90, 130);
    Color windowHighlight = Color::Bytes(150, 190, 230);
    Color litWindow = Color::Bytes(255, 220, 120);
    float litFraction = 0.f;
    uint32_t seed = 17;
};
std::shared_ptr<Texture2D> BlockFacade(const FacadeOptions& options = {});

// Diagonal (or vertical) bands for barricades; `pairs` colour pairs across the texture.
std::shared_ptr<Texture2D> Stripes(int size = 64, int pairs = 3, const Color& a = Color::Bytes(230, 40, 40),
                                   const Color& b = Color::White(), bool diagonal = true);

// Vertical gradient, bottom colour at row 0.
std::shared_ptr<Texture2D> Gradient(int height = 128, const Color& bottom = Color::Bytes(200, 230, 255),
                                    const Color& top = Color::Bytes(70, 140, 230), int width = 8);

// White sprite whose alpha falls off smoothly from the centre (particles, glows).
std::shared_ptr<Texture2D> SoftDot(int size = 64);

// A lumpy soft puff for tyre smoke and dust.
std::shared_ptr<Texture2D> SmokePuff(int size = 64, uint32_t seed = 23);

}  // namespace ProceduralTextures
