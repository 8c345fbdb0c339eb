#pragma once
// Turns the frame's interface commands into triangles (no GL here, so it is tested on its own):
// quads with fills, rotation and effects, and text laid out from the font atlas.
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.h"

struct UiVertex {
    Vector2 position{0.f};  // pixels from the bottom-left
    Vector2 uv{0.f};        // texture uv, or atlas pixels for glyphs
    Vector4 color{1.f};
    float kind = 0;  // 0 plain colour, 1 textured, 2 glyph (alpha from the atlas)
};

struct UiBatch {
    uint32_t first = 0;
    uint32_t count = 0;
    const Texture2D* texture = nullptr;  // for kind 1 vertices
    // What the batch's vertices need of the program, a bit each.
    enum Needs : uint8_t { kNeedsImage = 1, kNeedsGlyphs = 2 };
    uint8_t needs = 0;
    bool glyphs = false;  // a batch of text
    bool clip = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    // A step that draws interface models instead of triangles: the range of interfaceMeshes.
    bool meshes = false;
    uint32_t meshFirst = 0, meshCount = 0;
};

class UiGeometry {
public:
    static constexpr float kPlain = 0.f, kTextured = 1.f, kGlyph = 2.f;

    // With a screen size (in pixels), what lies wholly off it is left out. Either way what a later
    // opaque plain quad hides is left out: whole commands, and the hidden parts of plain quads and
    // their effect copies (a quad's own opaque body hides its copies). The picture is the same.
    void Build(const std::vector<UiCommand>& commands, int width = 0, int height = 0);
    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<UiBatch>& Batches() const { return batches_; }
    // The opaque plain quads once more, on screen, for a renderer to keep the world from shading
    // what they will hide. No batch draws them.
    const std::vector<UiVertex>& CoverVertices() const { return coverVertices_; }

private:
    // A rect by its edges, as the quad that draws it has them.
    struct Edges {
        float x0, y0, x1, y1;
    };
    struct Cover {
        std::size_t command;
        Edges edges;
    };

    void BuildOnce(const std::vector<UiCommand>& commands, int width, int height);
    bool Hidden(std::size_t command, uint32_t first, int width, int height) const;
    bool AddUncovered(const UiCommand& c, std::size_t command, Vector2 offset, const Vector4& color);
    void BeginCommand(const UiCommand& c, const Texture2D* texture, bool glyphs = false);
    void AddQuad(const UiCommand& c, Vector2 offset, const Vector4& color);
    void AddText(const UiCommand& c, Vector2 offset, const Vector4& color);
    void Emit(const UiCommand& c, Vector2 offset, Vector2 p, Vector2 uv, const Vector4& color, float kind);

    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    std::vector<Cover> covers_;
    std::vector<Edges> pieces_;
    std::vector<UiVertex> coverVertices_;
};
