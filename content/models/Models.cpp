/*
 * Builds models on demand and answers questions about them by name. The composing half bakes
 * shapes into one mesh through Piece, then hands that mesh to a part list whose entries refer to
 * their parents by name. The lookup half holds a catalogue of factories, runs a factory the first
 * time its model is asked for and keeps the result behind a mutex, so later lookups return the
 * same object. Materials are likewise created once and shared between the parts that name them.
 * Matrices and bounds are not stored with a model but worked out from its part list on each call.
 */
#include "content/models/Models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "content/models/ModelKit.h"
#include "content/textures/ProceduralTextures.h"

namespace ModelKit {

namespace MB = MeshBuilder;

Kit::Kit(std::string name) : mesh_(std::make_shared<Mesh>(std::move(name))) {}

// The shape methods end here: each builds a mesh around its own origin, so euler, in degrees,
// turns it about its centre before at moves it into place. The piece is merged into the one mesh
// and cannot be moved separately afterwards.
Kit& Kit::Piece(const Mesh& m, const Vector3& at, const Vector3& euler, const Vector3& scale, const Color& tint) {
    MB::Add(*mesh_, m, MB::TRS(at, euler, scale), tint);
    return *this;
}

Kit& Kit::Box(const Vector3& centre, const Vector3& size, const Color& c, const Vector3& euler) {
    return Piece(*MB::Box(size, c), centre, euler);
}

Kit& Kit::BoxUv(const Vector3& centre, const Vector3& size, const Color& c, float uvPerMetre, unsigned faces) {
    MB::BoxOptions o;
    o.faceColors.fill(c);
    o.faces = faces;
    o.uvPerMetre = uvPerMetre;
    return Piece(*MB::Box(size, o), centre);
}

Kit& Kit::Cylinder(const Vector3& centre, float r, float h, int seg, const Color& c, const Vector3& euler) {
    return Piece(*MB::Cylinder(r, h, seg, c), centre, euler);
}

Kit& Kit::Frustum(const Vector3& centre, float rBottom, float rTop, float h, int seg, const Color& c,
                  const Vector3& euler) {
    return Piece(*MB::Frustum(rBottom, rTop, h, seg, c), centre, euler);
}

Kit& Kit::CylinderX(const Vector3& centre, float r, float length, int seg, const Color& c) {
    // The cylinder is built along y, and a quarter turn about z lays that axis along x.
    return Piece(*MB::Cylinder(r, length, seg, c), centre, {0.f, 0.f, 90.f});
}

Kit& Kit::Ball(const Vector3& centre, float r, int subdivisions, const Color& c, const Vector3& scale) {
    return Piece(*MB::Icosphere(r, subdivisions, c), centre, Vector3(0.f), scale);
}

Kit& Kit::Ramp(const Vector3& centre, const Vector3& size, const Color& c, const Vector3& euler) {
    return Piece(*MB::Ramp(size, c), centre, euler);
}

Kit& Kit::Side(std::initializer_list<Vector2> zy, float width, const Color& c, float x) {
    // A prism's profile lies in xy; a quarter turn about y carries its x onto -z.
    std::vector<Vector2> profile;
    // Negating first cancels the sign of the turn: the point (2, 1) becomes (-2, 1) and lands at z
    // = 2, y = 1, as the caller wrote it.
    for (const Vector2& p : zy) profile.emplace_back(-p.x, p.y);
    return Piece(*MB::Prism(profile, width, c), {x, 0.f, 0.f}, {0.f, 90.f, 0.f});
}

Kit& Kit::Front(std::initializer_list<Vector2> xy, float depth, const Color& c, float z) {
    const std::vector<Vector2> profile(xy);
    return Piece(*MB::Prism(profile, depth, c), {0.f, 0.f, z});
}

Kit& Kit::Torus(const Vector3& centre, float major, float minor, int seg, int minorSeg, const Color& c,
                const Vector3& euler) {
    return Piece(*MB::Torus(major, minor, seg, minorSeg, c), centre, euler);
}

Kit& Kit::Bar(const Vector3& from, const Vector3& to, float thickness, const Color& c) {
    return Slab(from, to, thickness, thickness, c);
}

// Stretches a box along z to the distance between the points, then aims it with pitch and yaw.
// Roll stays 0, which keeps the width level. From (0, 0, 0) to (0, 3, 4) the length is 5, yaw 0,
// pitch about -36.9 degrees and the centre (0, 1.5, 2).
Kit& Kit::Slab(const Vector3& from, const Vector3& to, float width, float thickness, const Color& c) {
    const Vector3 d = to - from;
    const float len = glm::length(d);
    // Points that coincide give no direction, and the division by len below would fail, so nothing
    // is added.
    if (len < 1e-5f) return *this;
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    // A positive turn about x tips +z downwards, hence the minus sign for a rising slab. The clamp
    // keeps rounding from pushing the ratio past 1, where asin returns NaN.
    const float pitch = -glm::degrees(std::asin(std::clamp(d.y / len, -1.f, 1.f)));
    return Piece(*MB::Box({width, thickness, len}, c), (from + to) * 0.5f, {pitch, yaw, 0.f});
}

// Only pieces already added are shifted, so call it after the last one. It also belongs after
// Jitter, which can move the lowest corner off y = 0 again.
Kit& Kit::Ground() {
    mesh_->RecalculateBounds();
    const float lift = -mesh_->GetBounds().min.y;
    for (Vertex& v : mesh_->vertices) v.position.y += lift;
    mesh_->RecalculateBounds();
    return *this;
}

Kit& Kit::Jitter(float amount, uint32_t seed) {
    ModelKit::Jitter(*mesh_, amount, seed);
    return *this;
}

// Refreshes the bounds for the pieces added so far. The kit keeps sharing the returned mesh, so
// further calls on it would still change what the caller holds.
std::shared_ptr<Mesh> Kit::Done() {
    mesh_->RecalculateBounds();
    return mesh_;
}

void Jitter(Mesh& mesh, float amount, uint32_t seed) {
    auto offset = [&](const Vector3& p) {
        // Coordinates are rounded to thousandths, so 1.2341 and 1.2344 both give 1234 and tiny
        // float differences do not split a shared corner. Going through a signed integer keeps
        // negative coordinates well defined.
        const auto q = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 1000.f))); };
        const uint32_t kx = q(p.x), ky = q(p.y), kz = q(p.z);
        auto h = [&](uint32_t salt) {
            return ProceduralTextures::Hash01(kx ^ (kz * 0x9e3779b9u), ky, seed + salt) * 2.f - 1.f;
        };
        // A different salt per axis keeps the three shifts from being equal; each is scaled by
        // amount.
        return Vector3(h(1), h(2), h(3)) * amount;
    };
    // Every triangle gets three vertices of its own, because a flat normal cannot be shared with a
    // neighbour. The source mesh stays untouched until the loop ends, so each corner is displaced
    // from its original position exactly once.
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    verts.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vertex v[3] = {mesh.vertices[mesh.indices[i]], mesh.vertices[mesh.indices[i + 1]],
                       mesh.vertices[mesh.indices[i + 2]]};
        for (Vertex& x : v) x.position += offset(x.position);
        const Vector3 n = glm::cross(v[1].position - v[0].position, v[2].position - v[0].position);
        // A triangle squashed to almost no area has no usable normal, and normalizing it could
        // yield NaN, so it is dropped.
        if (glm::dot(n, n) < 1e-12f) continue;
        for (Vertex& x : v) {
            x.normal = glm::normalize(n);
            idx.push_back(static_cast<uint32_t>(verts.size()));
            verts.push_back(x);
        }
    }
    mesh.vertices = std::move(verts);
    mesh.indices = std::move(idx);
    mesh.RecalculateBounds();
}

ModelMaker::ModelMaker(std::string name, ModelKind kind) {
    model_.name = std::move(name);
    model_.kind = kind;
}

// The returned reference points into the parts vector, so use it before the next Part or Mount
// call, which may reallocate. A null mesh is accepted, but an unknown material name throws. The
// mesh itself is renamed, so one shared by several parts carries the name of the last.
ModelPart& ModelMaker::Part(const std::string& name, std::shared_ptr<Mesh> mesh, std::string_view material,
                            const Vector3& position, const std::string& parent, const Vector3& euler) {
    ModelPart p;
    p.name = name;
    if (mesh) mesh->name = model_.name + "." + name;
    p.mesh = std::move(mesh);
    p.material = ModelMaterial(material);
    if (!p.material) throw std::logic_error("model " + model_.name + ": no material " + std::string(material));
    p.position = position;
    p.eulerDegrees = euler;
    p.parent = parent;
    model_.parts.push_back(std::move(p));
    return model_.parts.back();
}

ModelPart& ModelMaker::Mount(const std::string& name, const Vector3& position, const std::string& parent,
                             const Vector3& euler) {
    ModelPart p;
    p.name = name;
    p.position = position;
    p.eulerDegrees = euler;
    p.parent = parent;
    model_.parts.push_back(std::move(p));
    return model_.parts.back();
}

// ModelBounds recognises these four names exactly, so they must change together. With no parent
// given, the positions are in model space.
void ModelMaker::WheelMounts(float x, float y, float frontZ, float rearZ) {
    Mount("FLWheel", {-x, y, frontZ});
    Mount("FRWheel", {x, y, frontZ});
    Mount("RLWheel", {-x, y, rearZ});
    Mount("RRWheel", {x, y, rearZ});
}

}  // namespace ModelKit

namespace {

using ModelKit::Entry;

// Filled once, on first use. The order of the four calls is the order in which names are listed,
// and if two entries shared a name, FindModel would pick the earlier.
const std::vector<Entry>& Catalogue() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        ModelKit::AddVehicles(e);
        ModelKit::AddProps(e);
        ModelKit::AddNature(e);
        ModelKit::AddBuildings(e);
        return e;
    }();
    return entries;
}

struct Cache {
    std::mutex mutex;
    // The transparent comparator allows lookup by string_view without building a string. Models
    // are held by pointer and never erased, so addresses handed out stay valid.
    std::map<std::string, std::unique_ptr<Model>, std::less<>> built;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::shared_ptr<Material> MakeMaterial(const char* name, Shading shading, BlendMode blend,
                                       std::shared_ptr<Texture2D> texture = nullptr) {
    auto m = std::make_shared<Material>(name);
    m->shading = shading;
    m->blend = blend;
    m->mainTexture = std::move(texture);
    return m;
}

// Parts using the same name hold the same Material object, so changing it through one part shows
// on all of them.
const std::map<std::string, std::shared_ptr<Material>, std::less<>>& Materials() {
    static const auto materials = [] {
        std::map<std::string, std::shared_ptr<Material>, std::less<>> m;
        m["Lit"] = MakeMaterial("Lit", Shading::Lit, BlendMode::Opaque);
        auto glow = MakeMaterial("Glow", Shading::Unlit, BlendMode::Opaque);
        m["Glow"] = glow;
        m["Facade"] = MakeMaterial("Facade", Shading::Lit, BlendMode::Opaque, ProceduralTextures::BlockFacade());
        auto stripes = ProceduralTextures::Stripes(64, 2);
        m["Stripes"] = MakeMaterial("Stripes", Shading::Lit, BlendMode::Opaque, stripes);
        m["Checker"] = MakeMaterial("Checker", Shading::Lit, BlendMode::Opaque, ProceduralTextures::Checker(64, 8));
        m["Water"] = MakeMaterial("Water", Shading::Lit, BlendMode::Opaque, ProceduralTextures::Water());
        auto glass = MakeMaterial("Glass", Shading::Lit, BlendMode::Transparent);
        glass->color = Color(1.f, 1.f, 1.f, 0.75f);
        m["Glass"] = glass;
        return m;
    }();
    return materials;
}

// Grows b by the eight transformed corners of a local box; all are needed, since a rotation can
// make any of them outermost. The bits of i choose min or max per axis: i = 5 takes max x, min y,
// max z.
void Expand(Bounds& b, bool& any, const Bounds& local, const Matrix4x4& m) {
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                             (i & 4) ? local.max.z : local.min.z);
        const Vector3 p = Vector3(m * Vector4(corner, 1.f));
        // The first point seeds the box, so that its initial contents never count towards the
        // result.
        if (!any) {
            b.min = b.max = p;
            any = true;
        } else {
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    }
}

}  // namespace

const ModelPart* Model::FindPart(std::string_view partName) const {
    for (const ModelPart& p : parts)
        if (p.name == partName) return &p;
    return nullptr;
}

const Model* FindModel(std::string_view name) {
    Cache& cache = TheCache();
    // The lock is held while a factory runs, so a model is built only once even if threads ask
    // together. The mutex is not recursive: a factory must not call FindModel or GetModel itself.
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.built.find(name); it != cache.built.end()) return it->second.get();
    for (const Entry& e : Catalogue()) {
        if (name != e.name) continue;
        auto model = std::make_unique<Model>(e.make());
        // The catalogue entry overrides whatever name and kind the factory set, keeping the model
        // consistent with its key.
        model->name = e.name;
        model->kind = e.kind;
        const Model* out = model.get();
        cache.built.emplace(std::string(name), std::move(model));
        return out;
    }
    return nullptr;
}

const Model& GetModel(std::string_view name) {
    if (const Model* m = FindModel(name)) return *m;
    throw std::invalid_argument("unknown model '" + std::string(name) + "'");
}

std::vector<std::string> ModelNames() {
    std::vector<std::string> names;
    for (const Entry& e : Catalogue()) names.emplace_back(e.name);
    return names;
}

std::vector<std::string> ModelNames(ModelKind kind) {
    std::vector<std::string> names;
    for (const Entry& e : Catalogue())
        if (e.kind == kind) names.emplace_back(e.name);
    return names;
}

// Climbs from the part to its root, multiplying each parent on the left, so a parent's rotation
// and scale also act on its children. A part at (0, 1, 0) under an unrotated, unscaled parent at
// (2, 0, 0) ends up at (2, 1, 0). An index out of range throws.
Matrix4x4 PartMatrix(const Model& model, std::size_t partIndex) {
    Matrix4x4 m(1.f);
    std::size_t guard = 0;
    for (const ModelPart* p = &model.parts.at(partIndex); p; ++guard) {
        // A valid chain visits each part at most once, so a longer climb means the parents form a
        // loop.
        if (guard > model.parts.size()) throw std::logic_error("model " + model.name + ": parent cycle");
        m = MeshBuilder::TRS(p->position, p->eulerDegrees, p->scale) * m;
        if (p->parent.empty()) break;
        const ModelPart* parent = model.FindPart(p->parent);
        if (!parent)
            throw std::logic_error("model " + model.name + ": part " + p->name + " has no parent " + p->parent);
        p = parent;
    }
    return m;
}

// The box encloses transformed boxes rather than vertices, so rotated parts can make it larger
// than the visible shape. With nothing to enclose it returns a default Bounds.
Bounds ModelBounds(const Model& model) {
    Bounds b;
    bool any = false;
    const Model* wheel = model.wheelModel.empty() ? nullptr : FindModel(model.wheelModel);
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        const ModelPart& p = model.parts[i];
        const Matrix4x4 m = PartMatrix(model, i);
        if (p.mesh && !p.mesh->vertices.empty()) Expand(b, any, p.mesh->GetBounds(), m);
        const bool mount = p.name == "FLWheel" || p.name == "FRWheel" || p.name == "RLWheel" || p.name == "RRWheel";
        // Mounts have no mesh, so the wheel model's own bounds are placed at each one. The pointer
        // comparison stops a catalogue model that names itself as its wheel from recursing
        // forever.
        if (wheel && mount && wheel != &model) Expand(b, any, ModelBounds(*wheel), m);
    }
    return b;
}

// Returns null for an unknown name; ModelMaker::Part turns that into an exception.
std::shared_ptr<Material> ModelMaterial(std::string_view name) {
    const auto& all = Materials();
    auto it = all.find(name);
    return it == all.end() ? nullptr : it->second;
}

// Names come out in the map's alphabetical order, not the order of creation.
std::vector<std::string> ModelMaterialNames() {
    std::vector<std::string> names;
    for (const auto& [name, material] : Materials()) names.push_back(name);
    return names;
}
