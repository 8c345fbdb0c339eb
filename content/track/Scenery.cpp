// Building sets beside the corners and the decoration levels of the environment ring.
#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "engine/render/MeshBuilder.h"

using namespace TrackKit;
using TrackTables::ScenePiece;

namespace {

// `box` is null exactly when the entry names a model, and BuildPieces chooses its branch by that
// null rather than by looking at the name again.
struct Piece {
    ScenePiece def;
    std::shared_ptr<Mesh> box;  // boxes only, made once for every copy
};

// Runs when a prefab is defined, not when it is copied. Each entry is copied into the result, so
// the prefab no longer needs the table's own vector.
std::vector<Piece> Prepare(const std::vector<ScenePiece>& scenePieces) {
    std::vector<Piece> out;
    for (const ScenePiece& s : scenePieces) {
        Piece p{s, nullptr};
        if (s.model.empty()) {
            p.box = MeshBuilder::Box(s.boxSize, s.color);
            p.box->name = "SceneryBox";
        } else {
            GetModel(s.model);  // warm the model cache outside the copies
        }
        out.push_back(std::move(p));
    }
    return out;
}

// `at` is a point on the ground, so its y becomes the z of the scene. A box is raised by half its
// height to make `s.y` its underside: y = 1 with a height of 4 puts the centre at 3. A model goes
// at `s.y` as it is. `glow` affects boxes only, and `scale` models only.
void BuildPieces(Transform* root, const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
        const ScenePiece& s = p.def;
        if (p.box) {
            MeshChild(root, "Box", p.box, s.glow ? Glow() : Lit(), {s.at.x, s.y + s.boxSize.y * 0.5f, s.at.y},
                      {0, s.yaw, 0});
            continue;
        }
        GameObject* holder = Child(root, s.model, {s.at.x, s.y, s.at.y}, {0, s.yaw, 0});
        holder->transform()->SetLocalScale(Vector3(s.scale));
        SpawnModel(s.model, holder->transform());
    }
}

Prefab ScenePrefab(std::string name, const std::vector<ScenePiece>& scenePieces) {
    // The capture calls Prepare once, here; every copy then reads the same boxes from the stored
    // list.
    return Prefab(std::move(name),
                  [pieces = Prepare(scenePieces)](GameObject& root) { BuildPieces(root.transform(), pieces); });
}

// The road a decoration level stands around in a run: the corner cell, the tile before it and the
// tile after it, on a square of grass.
struct PreviewMeshes {
    std::shared_ptr<Mesh> corner = CornerTileMesh();
    std::shared_ptr<Mesh> tile = RoadTileMesh();
    std::shared_ptr<Mesh> grass = MeshBuilder::Box({31.5f, 0.4f, 31.5f}, Color::Bytes(96, 170, 78));
};

Prefab PreviewPrefab(std::string name, const std::vector<ScenePiece>& scenePieces) {
    // Built on the first call and shared by all the previews. Being static, it outlives the
    // prefabs' lambdas, which use it without capturing it.
    static const PreviewMeshes meshes;
    return Prefab(std::move(name), [pieces = Prepare(scenePieces)](GameObject& root) {
        Transform* t = root.transform();
        MeshChild(t, "Grass", meshes.grass, Lit(), {0.f, -1.45f, 0.f});
        MeshChild(t, "Corner", meshes.corner, RoadMaterial());
        MeshChild(t, "TileBefore", meshes.tile, RoadMaterial(), {0.f, 0.f, -kRoadTileLength});
        // The road turns at the corner: the tile before lies towards -z, while this one lies
        // towards -x and is turned by 90 degrees to run along x.
        MeshChild(t, "TileAfter", meshes.tile, RoadMaterial(), {-kRoadTileLength, 0.f, 0.f}, {0.f, -90.f, 0.f});
        BuildPieces(t, pieces);
    });
}

}  // namespace

std::vector<Prefab> BuildingSetPrefabs() {
    std::vector<Prefab> out;
    if (const auto& t = TrackTables::BuildingSets())
        for (const auto& set : t->sets) out.push_back(ScenePrefab("BuildingSet_" + set.name, set.pieces));
    return out;
}

std::vector<Prefab> DecorationPrefabs() {
    std::vector<Prefab> out;
    if (const auto& t = TrackTables::Decorations()) {
        // The number keeps the names distinct even if two levels share one.
        int i = 0;
        for (const auto& level : t->levels)
            out.push_back(ScenePrefab("Decoration_" + std::to_string(i++) + "_" + level.name, level.pieces));
    }
    return out;
}

std::vector<Prefab> DecorationPreviewPrefabs(bool addedOnly) {
    std::vector<Prefab> out;
    if (const auto& t = TrackTables::Decorations()) {
        int i = 0;
        for (const auto& level : t->levels) {
            // A level's list holds inherited pieces first, then its own from `firstAdded` on. With
            // 5 pieces and firstAdded = 3, the added-only preview shows pieces 3 and 4.
            // `firstAdded` must not exceed the list's size.
            const auto first = level.pieces.begin() + static_cast<std::ptrdiff_t>(addedOnly ? level.firstAdded : 0);
            out.push_back(PreviewPrefab(std::string(addedOnly ? "DecorationAddedPreview_" : "DecorationPreview_") +
                                            std::to_string(i++) + "_" + level.name,
                                        std::vector<ScenePiece>(first, level.pieces.end())));
        }
    }
    return out;
}
