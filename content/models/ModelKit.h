#pragma once
// Internal to the model library: a palette, a mesh composer and the factories per family.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/models/Models.h"
#include "engine/render/MeshBuilder.h"

namespace ModelKit {

// Bright, saturated low-poly palette (display colours as a picker gives them).
namespace Pal {
inline constexpr Color Red = Color::Bytes(232, 56, 64);
inline constexpr Color DeepRed = Color::Bytes(170, 30, 40);
inline constexpr Color Orange = Color::Bytes(255, 132, 24);
inline constexpr Color Yellow = Color::Bytes(255, 206, 38);
inline constexpr Color Gold = Color::Bytes(255, 190, 40);
inline constexpr Color Lime = Color::Bytes(150, 220, 60);
inline constexpr Color Green = Color::Bytes(70, 180, 80);
inline constexpr Color DarkGreen = Color::Bytes(40, 130, 70);
inline constexpr Color Teal = Color::Bytes(30, 180, 170);
inline constexpr Color Sky = Color::Bytes(90, 180, 240);
inline constexpr Color Blue = Color::Bytes(40, 110, 220);
inline constexpr Color Navy = Color::Bytes(30, 50, 110);
inline constexpr Color Purple = Color::Bytes(140, 70, 200);
inline constexpr Color Pink = Color::Bytes(245, 80, 160);
inline constexpr Color White = Color::Bytes(246, 246, 244);
inline constexpr Color Cream = Color::Bytes(245, 230, 200);
inline constexpr Color LightGrey = Color::Bytes(200, 202, 208);
inline constexpr Color Grey = Color::Bytes(135, 140, 148);
inline constexpr Color DarkGrey = Color::Bytes(62, 65, 72);
inline constexpr Color Charcoal = Color::Bytes(36, 38, 44);
inline constexpr Color Tyre = Color::Bytes(34, 34, 38);
inline constexpr Color Chrome = Color::Bytes(215, 222, 230);
inline constexpr Color Glass = Color::Bytes(40, 64, 100);
inline constexpr Color Brown = Color::Bytes(130, 82, 46);
inline constexpr Color Wood = Color::Bytes(176, 118, 64);
inline constexpr Color Tan = Color::Bytes(222, 180, 124);
inline constexpr Color Sand = Color::Bytes(240, 214, 160);
inline constexpr Color Rust = Color::Bytes(200, 96, 50);
inline constexpr Color Stone = Color::Bytes(160, 160, 150);
inline constexpr Color Snow = Color::Bytes(250, 252, 255);
inline constexpr Color Skin = Color::Bytes(240, 190, 150);
inline constexpr Color HeadLight = Color::Bytes(255, 250, 210);
inline constexpr Color TailLight = Color::Bytes(255, 40, 40);
}  // namespace Pal

// Composes pieces into one mesh in the part's local space.
class Kit {
public:
    explicit Kit(std::string name);

    Kit& Piece(const Mesh& m, const Vector3& at, const Vector3& euler = Vector3(0.f),
               const Vector3& scale = Vector3(1.f), const Color& tint = Color::White());
    Kit& Box(const Vector3& centre, const Vector3& size, const Color& c, const Vector3& euler = Vector3(0.f));
    // Box with texture coordinates per metre and a face mask (for facades).
    Kit& BoxUv(const Vector3& centre, const Vector3& size, const Color& c, float uvPerMetre,
               unsigned faces = MeshBuilder::FacesAll);
    // Axis along y unless rotated; centre is the middle of the axis.
    Kit& Cylinder(const Vector3& centre, float r, float h, int seg, const Color& c,
                  const Vector3& euler = Vector3(0.f));
    Kit& Frustum(const Vector3& centre, float rBottom, float rTop, float h, int seg, const Color& c,
                 const Vector3& euler = Vector3(0.f));
    Kit& Cone(const Vector3& centre, float r, float h, int seg, const Color& c, const Vector3& euler = Vector3(0.f)) {
        return Frustum(centre, r, 0.f, h, seg, c, euler);
    }
    // Axis along x (wheels, rollers).
    Kit& CylinderX(const Vector3& centre, float r, float length, int seg, const Color& c);
    Kit& Ball(const Vector3& centre, float r, int subdivisions, const Color& c, const Vector3& scale = Vector3(1.f));
    Kit& Ramp(const Vector3& centre, const Vector3& size, const Color& c, const Vector3& euler = Vector3(0.f));
    // A convex side silhouette given as (z, y) points, extruded `width` along x around `x`.
    Kit& Side(std::initializer_list<Vector2> zy, float width, const Color& c, float x = 0.f);
    // A convex outline given as (x, y) points, extruded `depth` along z around `z`.
    Kit& Front(std::initializer_list<Vector2> xy, float depth, const Color& c, float z = 0.f);
    Kit& Torus(const Vector3& centre, float major, float minor, int seg, int minorSeg, const Color& c,
               const Vector3& euler = Vector3(0.f));
    // A thin bar between two points (posts, struts, cables), square section.
    Kit& Bar(const Vector3& from, const Vector3& to, float thickness, const Color& c);
    // A flat board between two points: `width` across (kept level), `thickness` through.
    Kit& Slab(const Vector3& from, const Vector3& to, float width, float thickness, const Color& c);

    // Moves everything up or down so the lowest point sits on y = 0.
    Kit& Ground();
    Kit& Jitter(float amount, uint32_t seed);

    Mesh& mesh() { return *mesh_; }
    std::shared_ptr<Mesh> Done();

private:
    std::shared_ptr<Mesh> mesh_;
};

// Displaces every corner by a hash of where it sits (so shared corners move together) and
// re-derives flat normals: rocks and ruins.
void Jitter(Mesh& mesh, float amount, uint32_t seed);

// Builds a model's part list.
class ModelMaker {
public:
    ModelMaker(std::string name, ModelKind kind);
    ModelPart& Part(const std::string& name, std::shared_ptr<Mesh> mesh, std::string_view material,
                    const Vector3& position = Vector3(0.f), const std::string& parent = {},
                    const Vector3& euler = Vector3(0.f));
    ModelPart& Mount(const std::string& name, const Vector3& position, const std::string& parent = {},
                     const Vector3& euler = Vector3(0.f));
    // FLWheel, FRWheel, RLWheel, RRWheel at (∓x, y, front or rear z).
    void WheelMounts(float x, float y, float frontZ, float rearZ);
    Model& model() { return model_; }
    Model Take() { return std::move(model_); }

private:
    Model model_;
};

// The catalogue: one entry per model, in the order ModelNames() lists them.
struct Entry {
    const char* name;
    ModelKind kind;
    std::function<Model()> make;
};
void AddVehicles(std::vector<Entry>& out);
void AddProps(std::vector<Entry>& out);
void AddNature(std::vector<Entry>& out);
void AddBuildings(std::vector<Entry>& out);

// A shipping container mesh lying along x, standing on y = 0 (shared by the props and stacks).
std::shared_ptr<Mesh> ContainerMesh(const Color& c);

// Three stacked cones on a trunk, about 4 m tall at scale 1, optionally snow-capped.
void PineTiers(Kit& k, float scale, const Color& leaf, bool snow);

// The rider figure: Hips (root of the figure) with Torso, Head, arms and legs. Standing, the feet
// touch y = 0; seated, it bends onto a bike (hands on the bars) or into a car seat.
enum class RiderPose { Standing, Bike, Car };
void AddRider(ModelMaker& m, const std::string& parent, const Vector3& hipsAt, RiderPose pose, const Color& suit);

}  // namespace ModelKit
