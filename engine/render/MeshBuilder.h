#pragma once
// Procedural low-poly meshes. Every face gets its own vertices carrying the face normal (flat
// shading), and every triangle is clockwise seen from its front, so that
// normalize(cross(b - a, c - a)) is the outward normal. Vertex colours carry the palette.
//
// Pivots: every primitive is centred on its bounding box unless its comment says otherwise.
// "uvPerMetre" > 0 makes a texture repeat that many times per metre; 0 maps 0..1 per face.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Mesh.h"

namespace MeshBuilder {

// Box faces, usable as a mask.
enum BoxFace : unsigned {
    FaceRight = 1u << 0,   // +x
    FaceLeft = 1u << 1,    // -x
    FaceTop = 1u << 2,     // +y
    FaceBottom = 1u << 3,  // -y
    FaceFront = 1u << 4,   // +z
    FaceBack = 1u << 5,    // -z
    FacesSides = FaceRight | FaceLeft | FaceFront | FaceBack,
    FacesAll = 63u,
};

struct BoxOptions {
    // In face order +x, -x, +y, -y, +z, -z.
    std::array<Color, 6> faceColors{Color::White(), Color::White(), Color::White(),
                                    Color::White(), Color::White(), Color::White()};
    unsigned faces = FacesAll;
    // Side faces map u along the face's horizontal and v up, starting at the face's lower-left
    // corner, so window textures stand upright and line up with the box's foot.
    float uvPerMetre = 0.f;
};

struct StripOptions {
    float width = 0.15f;
    float height = 0.f;  // 0: a flat ribbon facing up; > 0: a raised kerb with sides and end caps
    Color colorA = Color::White();
    Color colorB = Color::White();
    float period = 0.f;      // > 0: colours alternate every `period` metres along the line
    float uvPerMetre = 0.f;  // v along the line; u runs 0..1 across
};

// Rotation from Euler angles in degrees, applied z, then x, then y (the engine's order).
// A yaw of +90 turns +z into +x; a pitch of +90 turns +z into -y.
Quaternion EulerRotation(const Vector3& eulerDegrees);
Matrix4x4 TRS(const Vector3& position, const Vector3& eulerDegrees = Vector3(0.f), const Vector3& scale = Vector3(1.f));

// Low level: faces with the normal taken from their winding. A quad's points go clockwise seen
// from the front; a triangle that collapses to a line or a point is dropped.
void AddTriangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Color& color,
                 const Vector2& uva = Vector2(0.f), const Vector2& uvb = Vector2(0.f),
                 const Vector2& uvc = Vector2(0.f));
void AddQuad(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color,
             const Vector2& uva = {0, 0}, const Vector2& uvb = {0, 1}, const Vector2& uvc = {1, 1},
             const Vector2& uvd = {1, 0});

// Appends `part` moved by `m`, multiplying its vertex colours by `tint`. Mirroring transforms keep
// faces front-facing. Returns the target for chaining.
Mesh& Add(Mesh& target, const Mesh& part, const Matrix4x4& m, const Color& tint = Color::White());

std::shared_ptr<Mesh> Box(const Vector3& size, const Color& color = Color::White(), float uvPerMetre = 0.f);
std::shared_ptr<Mesh> Box(const Vector3& size, const BoxOptions& options);

// Axis along y. A frustum narrows from rBottom to rTop; a zero radius closes to a point.
std::shared_ptr<Mesh> Frustum(float rBottom, float rTop, float height, int segments,
                              const Color& color = Color::White(), bool caps = true);
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, const Color& color = Color::White(),
                               bool caps = true);
std::shared_ptr<Mesh> Cone(float radius, float height, int segments, const Color& color = Color::White());
// A thick washer (tyres, rims, rings): outer wall, inner wall facing the hole, flat ends.
std::shared_ptr<Mesh> Tube(float innerRadius, float outerRadius, float height, int segments,
                           const Color& color = Color::White());

// UV sphere with `rings` latitude bands (>= 2) and `segments` longitude slices (>= 3).
std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments, const Color& color = Color::White());
// Icosahedron split `subdivisions` times (0 = 20 faces, 1 = 80).
std::shared_ptr<Mesh> Icosphere(float radius, int subdivisions, const Color& color = Color::White());

// A wedge filling `size`: low edge at -z, rising to full height at +z, vertical face at +z.
std::shared_ptr<Mesh> Ramp(const Vector3& size, const Color& color = Color::White());
// A convex polygon in the xy plane (either winding) extruded `depth` along z, centred on z = 0.
std::shared_ptr<Mesh> Prism(std::span<const Vector2> profile, float depth, const Color& color = Color::White());

// Horizontal plane at y = 0 facing up, `width` along x and `depth` along z, split into cells.
std::shared_ptr<Mesh> Plane(float width, float depth, float uvPerMetre = 0.f, const Color& color = Color::White(),
                            int cellsX = 1, int cellsZ = 1);
// Upright quad in the xy plane facing -z (towards a viewer looking along +z).
std::shared_ptr<Mesh> Quad(float width, float height, const Color& color = Color::White());

// A ribbon or kerb along a polyline (points in order; y is kept, the strip lies flat).
std::shared_ptr<Mesh> Strip(std::span<const Vector3> polyline, const StripOptions& options);
void AppendStrip(Mesh& target, std::span<const Vector3> polyline, const StripOptions& options);

// Axis along y, lying in the xz plane.
std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                            const Color& color = Color::White());

}  // namespace MeshBuilder
