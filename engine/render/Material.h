#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture2D.h"

enum class Shading { Lit, Unlit };
enum class BlendMode { Opaque, Transparent, Additive };

// Shared by renderers; changing a field changes every object that uses the material.
class Material {
public:
    Material() = default;
    explicit Material(std::string matName, Color c = Color::White()) : name(std::move(matName)), color(c) {}

    std::string name;
    Color color = Color::White();
    Color emission = Color::Black();  // added after lighting, for glowing strips and lamps
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 mainTextureOffset{0.f};
    Vector2 mainTextureScale{1.f};
    Shading shading = Shading::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool useVertexColor = true;
    bool receiveFog = true;
    bool doubleSided = false;

    // Unique for the life of the process, and a copy gets its own: renderers order their draws by
    // it, so which of two surfaces at the same depth shows never depends on where the heap put them.
    uint64_t Id() const { return id_.value; }

private:
    struct UniqueId {
        uint64_t value = Next();
        UniqueId() = default;
        UniqueId(const UniqueId&) {}
        UniqueId& operator=(const UniqueId&) { return *this; }
        static uint64_t Next() {
            static std::atomic<uint64_t> next{1};
            return next++;
        }
    };
    UniqueId id_;
};
