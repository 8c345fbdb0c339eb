#pragma once
// The low-poly model library. A model is a flat list of parts; a part names its parent (empty =
// the model's root), so later code can turn it into a GameObject hierarchy. Positions, Euler
// angles (degrees, applied z, then x, then y) and scales are local to the parent.
//
// Every model stands on y = 0 with its footprint centred on the origin and faces +z, except
// wheels (centred on their axle, which runs along x). A part without a mesh is a pure transform:
// wheel mounts, hinges, the rider's root.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

enum class ModelKind {
    Vehicle,      // a drivable body with four wheel mounts
    Wheel,        // one visual wheel, centred on its axle
    Crash,        // the breakable crash model with its rider
    Obstacle,     // things on the road: cones, barrels, barricades, containers, gates
    Collectible,  // power cube, key
    Marker,       // finish arch
    Character,    // the rider figure
    Nature,       // trees, rocks, bushes
    Decoration,   // the environment ring: lamps, flags, billboards, statues ...
    Building,     // the building kit beside the corners
};

struct ModelPart {
    std::string name;
    std::shared_ptr<Mesh> mesh;  // null: a transform only
    std::shared_ptr<Material> material;
    Vector3 position{0.f};
    Vector3 eulerDegrees{0.f};
    Vector3 scale{1.f};
    std::string parent;  // empty = root
};

struct Model {
    std::string name;
    ModelKind kind = ModelKind::Decoration;
    std::vector<ModelPart> parts;
    // Vehicles: the model placed at each of the four wheel mounts (centred on the axle).
    std::string wheelModel;

    const ModelPart* FindPart(std::string_view partName) const;
};

// Cached and thread-safe; built on first use. Throws std::invalid_argument naming an unknown model.
const Model& GetModel(std::string_view name);
// Null for an unknown name.
const Model* FindModel(std::string_view name);
// Every model name, in catalogue order.
std::vector<std::string> ModelNames();
std::vector<std::string> ModelNames(ModelKind kind);

// A part's transform relative to the model's root (parents applied); throws on a missing parent.
Matrix4x4 PartMatrix(const Model& model, std::size_t partIndex);
// Bounds of every mesh in model space; a vehicle includes its wheel model at the four mounts.
Bounds ModelBounds(const Model& model);

// Shared materials so the renderer can batch: every part of the library uses one of these.
//   "Lit"      vertex colours, lit (most parts)
//   "Glow"     vertex colours, unlit (lamps, neon, power cubes, the perfect lane)
//   "Facade"   lit, the block facade texture tinted by vertex colours (themes swap its texture)
//   "Stripes"  lit, red and white barricade bands
//   "Checker"  lit, the finish banner
//   "Water"    lit, the water texture
//   "Glass"    transparent vertex colours (cockpit canopies, tower cabs)
std::shared_ptr<Material> ModelMaterial(std::string_view name);
std::vector<std::string> ModelMaterialNames();
