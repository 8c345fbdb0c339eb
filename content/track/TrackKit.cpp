/*
 * Supplies the shared materials, the cached road meshes and the small object builders that track
 * prefabs are put together from. MeshesFor converts a look to a road style, makes the tile and
 * corner meshes from it, lets BuildDetail fill a lit and a glowing mesh, and keeps the set under
 * the look's name. The object builders stack: Child creates and places an object, MeshChild adds a
 * mesh to one, Volume adds a trigger box, and EdgeWalls makes two volumes. Materials and meshes
 * are shared between copies, while each builder call creates new objects.
 */
#include "content/track/TrackKit.h"

#include <cmath>
#include <map>

#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/textures/ProceduralTextures.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"

namespace TrackKit {

namespace MB = MeshBuilder;
using TrackTables::RoadLook;
using TrackTables::TileDetail;

// Each call returns the same material, so a change made through the pointer shows on all roads.
// The looks differ by the vertex colours of their meshes, which is why `useVertexColor` has to be
// on.
std::shared_ptr<Material> RoadMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("TrackRoad");
        mat->mainTexture = ProceduralTextures::Concrete(64, Color::Bytes(238, 238, 234), 41);
        mat->useVertexColor = true;
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> Lit() { return ModelMaterial("Lit"); }
std::shared_ptr<Material> Glow() { return ModelMaterial("Glow"); }

// A field added to RoadLook reaches the road meshes only once it is copied here as well.
RoadStyle StyleFor(const RoadLook& look) {
    RoadStyle s;
    s.asphalt = look.asphalt;
    s.kerbA = look.kerbA;
    s.kerbB = look.kerbB;
    s.verge = look.verge;
    s.slab = look.slab;
    s.centreLine = look.centreLine;
    s.edgeLine = look.edgeLine;
    return s;
}

namespace {

// Depends on its arguments alone, so rebuilding a look gives the same layout. With `side` being -1
// or 1, z uses salts 0 and 2, x uses 4 and 6, rock size 8 and 10, and rock shade 3; a new use
// needs a salt of its own, or its values will follow an existing one.
float Hash(int i, int salt) {
    return ProceduralTextures::Hash01(static_cast<uint32_t>(i), static_cast<uint32_t>(salt), 97u);
}

// Scales brightness and leaves alpha alone.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Roadside detail along both verges (x from 4.5 to 6.8 either side), spread over the tile's length
// with a fixed hash so every tile of a look is the same mesh.
void BuildDetail(const RoadLook& look, Mesh& lit, Mesh& glow) {
    const Color c = look.detailColor;
    // For hashes from 0 to 1, z keeps 0.7 away from both ends of the tile and x lies 4.7 to 6.6
    // from the centre line, which leaves room for the width of a piece.
    auto spot = [](int i, int side) {
        const float z = -kHalfCell + 0.7f + (kRoadTileLength - 1.4f) * Hash(i, 1 + side);
        const float x = side * (4.7f + 1.9f * Hash(i, 5 + side));
        return Vector3(x, 0.f, z);
    };
    switch (look.detail) {
        case TileDetail::None:
            break;
        case TileDetail::Flowers:
            for (int side : {-1, 1})
                for (int i = 0; i < 7; ++i) {
                    const Vector3 p = spot(i, side);
                    MB::Add(lit, *MB::Box({0.12f, 0.3f, 0.12f}, Color::Bytes(60, 140, 60)),
                            MB::TRS(p + Vector3(0, 0.15f, 0)));
                    // Flowers 0, 3 and 6 of the seven are pink; the others take the look's colour.
                    MB::Add(lit, *MB::Icosphere(0.16f, 0, i % 3 ? c : Color::Bytes(245, 90, 160)),
                            MB::TRS(p + Vector3(0, 0.34f, 0)));
                }
            break;
        case TileDetail::Posts:
            for (int side : {-1, 1})
                for (int i = 0; i < 3; ++i) {
                    // Posts stand in even steps instead of using `spot`: 1.75, 5.25 and 8.75 from
                    // the start of the tile.
                    const Vector3 p(side * 4.6f, 0.f, -kHalfCell + 1.75f + 3.5f * i);
                    MB::Add(lit, *MB::Box({0.14f, 0.9f, 0.14f}, Color::Bytes(246, 246, 244)),
                            MB::TRS(p + Vector3(0, 0.45f, 0)));
                    MB::Add(lit, *MB::Box({0.16f, 0.16f, 0.16f}, c), MB::TRS(p + Vector3(0, 0.78f, 0)));
                }
            break;
        case TileDetail::Rocks:
            for (int side : {-1, 1})
                for (int i = 0; i < 3; ++i) {
                    auto rock =
                        MB::Icosphere(0.35f + 0.25f * Hash(i, 9 + side), 0, Shade(c, 0.85f + 0.3f * Hash(i, 3)));
                    MB::Add(lit, *rock,
                            MB::TRS(spot(i, side) + Vector3(0, 0.12f, 0), {0, 70.f * i, 0}, {1.3f, 0.7f, 1.f}));
                }
            break;
        case TileDetail::Snow:
            for (int side : {-1, 1})
                for (int i = 0; i < 4; ++i)
                    MB::Add(lit, *MB::Icosphere(0.6f, 1, c),
                            MB::TRS(spot(i, side), {0, 40.f * i, 0}, {1.6f, 0.45f, 1.2f}));
            break;
        case TileDetail::Cacti:
            for (int side : {-1, 1})
                for (int i = 0; i < 2; ++i) {
                    const Vector3 p = spot(i, side);
                    MB::Add(lit, *MB::Cylinder(0.16f, 1.3f, 6, c), MB::TRS(p + Vector3(0, 0.65f, 0)));
                    MB::Add(lit, *MB::Cylinder(0.1f, 0.5f, 6, c), MB::TRS(p + Vector3(0.24f, 0.85f, 0)));
                    MB::Add(lit, *MB::Box({0.3f, 0.1f, 0.1f}, c), MB::TRS(p + Vector3(0.12f, 0.62f, 0)));
                }
            break;
        case TileDetail::Lights:
            for (int side : {-1, 1}) {
                // As long as the tile itself, so the strips of tiles laid end to end join into one
                // line.
                MB::Add(glow, *MB::Box({0.1f, 0.06f, kRoadTileLength}, c), MB::TRS({side * 4.08f, 0.15f, 0}));
                for (int i = 0; i < 2; ++i) {
                    const Vector3 p(side * 5.0f, 0.f, -kHalfCell + 2.6f + 5.25f * i);
                    MB::Add(lit, *MB::Box({0.14f, 2.2f, 0.14f}, Color::Bytes(40, 40, 56)),
                            MB::TRS(p + Vector3(0, 1.1f, 0)));
                    // The lamp spans 2.15 to 2.45 and the post ends at 2.2, so they overlap and no
                    // gap shows.
                    MB::Add(glow, *MB::Box({0.3f, 0.3f, 0.3f}, c), MB::TRS(p + Vector3(0, 2.3f, 0)));
                }
            }
            break;
        case TileDetail::Crystals:
            // Crystal 1 takes the look's colour; 0 and 2 are cyan.
            for (int side : {-1, 1})
                for (int i = 0; i < 3; ++i)
                    MB::Add(glow, *MB::Icosphere(0.3f, 0, i % 2 ? c : Color::Bytes(120, 255, 255)),
                            MB::TRS(spot(i, side) + Vector3(0, 0.5f, 0), {0, 30.f * i, 0}, {0.8f, 2.0f, 0.8f}));
            break;
    }
}

}  // namespace

// The name alone is the key: two looks sharing a name would both get the meshes of whichever came
// first, so names must be unique. The returned reference stays valid, because a std::map does not
// move its entries when others are added and nothing is erased here.
const LookMeshes& MeshesFor(const RoadLook& look) {
    // Not guarded by a lock, so calls must not overlap between threads.
    static std::map<std::string, LookMeshes> cache;
    auto it = cache.find(look.name);
    if (it != cache.end()) return it->second;
    LookMeshes m;
    const RoadStyle style = StyleFor(look);
    m.tile = RoadTileMesh(style);
    m.tile->name = "Straight." + look.name;
    m.corner = CornerTileMesh(style);
    m.corner->name = "Corner." + look.name;
    auto lit = std::make_shared<Mesh>("StraightDetail." + look.name);
    auto glow = std::make_shared<Mesh>("StraightGlow." + look.name);
    BuildDetail(look, *lit, *glow);
    // `detail` and `detailGlow` stay null when BuildDetail added nothing, as for TileDetail::None,
    // and users test for that before making a child object.
    if (!lit->vertices.empty()) {
        lit->RecalculateBounds();
        m.detail = lit;
    }
    if (!glow->vertices.empty()) {
        glow->RecalculateBounds();
        m.detailGlow = glow;
    }
    return cache.emplace(look.name, std::move(m)).first->second;
}

// Position and angles are relative to `parent`. The sign tests let an angle of -0 through to
// Euler, since it compares equal to 0 and would otherwise be skipped.
GameObject* Child(Transform* parent, std::string_view name, const Vector3& localPos, const Vector3& euler) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(localPos);
    // Most pieces are not turned: a new transform's rotation is already the one Euler(0) gives.
    if (euler != Vector3(0.f) || std::signbit(euler.x) || std::signbit(euler.y) || std::signbit(euler.z))
        go->transform()->SetLocalRotation(Quat::Euler(euler));
    return go;
}

GameObject* MeshChild(Transform* parent, std::string_view name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, const Vector3& localPos, const Vector3& euler) {
    GameObject* go = Child(parent, name, localPos, euler);
    AttachMesh(go, std::move(mesh), std::move(material));
    return go;
}

BoxCollider* AddBox(GameObject* go, const Vector3& centre, const Vector3& size, bool trigger) {
    auto* box = go->AddComponent<BoxCollider>();
    box->center = centre;
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

// The object sits in the middle of the box, so the collider's own centre is zero. Corners (-3.6,
// 0, 1) and (3.6, 2.5, 2) give the position (0, 1.25, 1.5) and the size (7.2, 2.5, 1). `min` must
// be below `max` on each axis, or a size turns negative.
GameObject* Volume(Transform* parent, std::string_view name, std::string_view tag, const Vector3& min,
                   const Vector3& max) {
    GameObject* go = Child(parent, name, (min + max) * 0.5f);
    go->tag = std::string(tag);
    AddBox(go, Vector3(0.f), max - min, true);
    return go;
}

void EdgeWalls(Transform* parent, float z0, float z1) {
    Volume(parent, "EdgeWall", "Wall", {kWallInner, 0.f, z0}, {kWallOuter, kWallTop, z1});
    // Mirrored to the -x side, the outer face has the smaller x and so goes into `min`.
    Volume(parent, "EdgeWall", "Wall", {-kWallOuter, 0.f, z0}, {-kWallInner, kWallTop, z1});
}

// Solid, not a trigger. The box is 1.2 thick and centred at -0.65, so its top lies at -0.05. The
// object stays at the parent's origin, and only the collider is offset.
GameObject* Ground(Transform* parent, float x0, float x1, float z0, float z1) {
    GameObject* go = Child(parent, "Ground");
    // Just below the surface, so the car's own volume never touches it.
    AddBox(go, {(x0 + x1) * 0.5f, -0.65f, (z0 + z1) * 0.5f}, {x1 - x0, 1.2f, z1 - z0}, false);
    return go;
}

}  // namespace TrackKit
