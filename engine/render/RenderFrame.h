#pragma once
// What one frame shows, gathered from the scene's components and handed to a renderer back end.
// Plain data with pointers into resources that stay alive for the frame; the vectors are reused
// from frame to frame so a steady frame allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

struct RectF {
    float x = 0, y = 0, width = 0, height = 0;  // pixels or normalised, from the bottom-left
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };

struct CameraView {
    Matrix4x4 view{1.f};        // world to camera, left-handed (+z looks forward)
    Matrix4x4 projection{1.f};  // camera to clip, OpenGL depth range -1..1
    Vector3 position{0.f};
    Color clearColor = Color::Black();
    CameraClear clear = CameraClear::SolidColor;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer
    float depth = 0;                     // lower draws first
    RectF viewport{0, 0, 1, 1};          // normalised
};

enum class LightKind { Directional, Point };

struct LightData {
    LightKind kind = LightKind::Directional;
    Vector3 direction{0.f, -1.f, 0.f};  // where the light travels (directional)
    Vector3 position{0.f};
    Color color = Color::White();
    float intensity = 1.f;
    float range = 10.f;
    uint32_t cullingMask = 0xFFFFFFFFu;
};

enum class FogMode { Linear, Exponential };

struct EnvironmentData {
    Color ambientSky{0.8f, 0.85f, 1.f};
    Color ambientEquator{0.6f, 0.6f, 0.6f};
    Color ambientGround{0.3f, 0.3f, 0.3f};
    float ambientIntensity = 1.f;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.7f, 0.8f, 0.9f};
    float fogStart = 30.f;
    float fogEnd = 120.f;
    float fogDensity = 0.01f;
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 model{1.f};
    int layer = 0;
};

struct ParticleVertex {
    Vector3 position{0.f};
    Color color = Color::White();
    float size = 1.f;
    float rotation = 0.f;  // degrees around the view axis
};

// Camera-facing quads; the range [first, first + count) of RenderFrame::particles.
struct ParticleBatch {
    const Material* material = nullptr;  // texture and blend; null = soft white dots
    uint32_t first = 0;
    uint32_t count = 0;
    int layer = 0;
};

// A ribbon on the ground: points are left/right pairs, oldest first; the range of
// RenderFrame::trailPoints.
struct TrailBatch {
    const Material* material = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;  // number of points (twice the number of sections)
    int layer = 0;
};

struct TrailPoint {
    Vector3 position{0.f};
    Color color = Color::White();
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// One element of the interface, in screen pixels from the bottom-left, drawn in list order.
struct UiCommand {
    // Meshes: the 3D models inside an interface element (a vehicle on a card), drawn over what the
    // interface has drawn so far and under what follows.
    enum class Kind { Quad, Text, Meshes } kind = Kind::Quad;
    RectF rect;
    Vector2 pivot{0.5f, 0.5f};  // rotation centre, normalised in rect
    float rotation = 0;         // degrees, counter-clockwise
    Color color = Color::White();
    // Quads
    const Texture2D* texture = nullptr;  // null = plain colour
    RectF uv{0, 0, 1, 1};
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;
    int fillOrigin = 0;  // 0 left/bottom, 1 right/top
    // Texts
    const std::string* text = nullptr;
    float fontSize = 32.f;  // pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    float lineSpacing = 1.f;  // line to line, in lines of the font
    // Effects drawn under a text or quad
    bool outline = false;
    Color outlineColor = Color::Black();
    Vector2 outlineDistance{1.f, -1.f};
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vector2 shadowDistance{1.f, -1.f};
    // Clip rectangle (for masks); width 0 = none
    RectF clip;
    // Meshes: the range [meshFirst, meshFirst + meshCount) of RenderFrame::interfaceMeshes
    uint32_t meshFirst = 0;
    uint32_t meshCount = 0;
};

struct RenderFrame {
    int width = 540;  // drawable size in pixels
    int height = 960;
    std::vector<CameraView> cameras;  // sorted by depth
    std::vector<LightData> lights;
    EnvironmentData environment;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<ParticleVertex> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<TrailPoint> trailPoints;
    std::vector<TrailBatch> trailBatches;
    std::vector<UiCommand> ui;
    // Models inside the interface, placed in screen pixels (x, y from the bottom-left; z away from
    // the viewer, in pixels too). The back end draws them with a fixed light, no fog, seen straight
    // on without perspective, each range at its Meshes command.
    std::vector<DrawItem> interfaceMeshes;

    // The interface part (filled by the interface module).
    void ClearInterface() {
        ui.clear();
        interfaceMeshes.clear();
    }
    // The world part (filled by RenderGather).
    void ClearWorld() {
        cameras.clear();
        lights.clear();
        opaque.clear();
        transparent.clear();
        particles.clear();
        particleBatches.clear();
        trailPoints.clear();
        trailBatches.clear();
    }
    void Clear() {
        ClearWorld();
        ClearInterface();
    }
};

// A renderer back end (OpenGL, or the headless one that only counts).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const RenderFrame& frame) = 0;
    // RGBA8 of the last rendered frame, row 0 at the top; empty when the back end cannot read back.
    virtual std::vector<uint8_t> ReadPixels(int& width, int& height) {
        width = height = 0;
        return {};
    }
};
