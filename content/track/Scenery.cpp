// Building sets beside the corners and the decoration levels of the environment ring.
#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/track/TrackKit.h"
#include "content/track/TrackPrefabs.h"
#include "engine/render/MeshBuilder.h"

using namespace TrackKit;
using TrackTables::ScenePiece;

namespace {

struct Piece {
    ScenePiece def;
    std::shared_ptr<Mesh> box;  // boxes only, made once for every copy
};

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

Prefab ScenePrefab(std::string name, const std::vector<ScenePiece>& scenePieces) {
    return Prefab(std::move(name), [pieces = Prepare(scenePieces)](GameObject& root) {
        for (const Piece& p : pieces) {
            const ScenePiece& s = p.def;
            if (p.box) {
                MeshChild(root.transform(), "Box", p.box, s.glow ? Glow() : Lit(),
                          {s.at.x, s.y + s.boxSize.y * 0.5f, s.at.y}, {0, s.yaw, 0});
                continue;
            }
            GameObject* holder = Child(root.transform(), s.model, {s.at.x, s.y, s.at.y}, {0, s.yaw, 0});
            holder->transform()->SetLocalScale(Vector3(s.scale));
            SpawnModel(s.model, holder->transform());
        }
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
        int i = 0;
        for (const auto& level : t->levels)
            out.push_back(ScenePrefab("Decoration_" + std::to_string(i++) + "_" + level.name, level.pieces));
    }
    return out;
}
