#include "content/prefabs/ModelObject.h"

#include <string>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/render/MeshRenderer.h"

void AttachMesh(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->sharedMaterial = std::move(material);
}

namespace {
void BuildParts(const Model& model, GameObject* root) {
    std::unordered_map<std::string, Transform*> byName;
    for (const ModelPart& part : model.parts) {
        GameObject* go = GameObject::Create(part.name);
        Transform* parent = root->transform();
        if (!part.parent.empty()) {
            auto it = byName.find(part.parent);
            if (it != byName.end()) parent = it->second;
        }
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(part.position);
        go->transform()->SetLocalRotation(Quat::Euler(part.eulerDegrees));
        go->transform()->SetLocalScale(part.scale);
        if (part.mesh) AttachMesh(go, part.mesh, part.material ? part.material : ModelMaterial("Lit"));
        byName[part.name] = go->transform();
    }
    if (model.kind == ModelKind::Vehicle && !model.wheelModel.empty()) {
        const Model* wheel = FindModel(model.wheelModel);
        if (!wheel) return;
        for (const char* mount : {"FLWheel", "FRWheel", "RLWheel", "RRWheel"}) {
            auto it = byName.find(mount);
            if (it == byName.end()) continue;
            GameObject* w = GameObject::Create(std::string(mount) + "Model");
            w->transform()->SetParent(it->second, false);
            BuildParts(*wheel, w);
        }
    }
}
}  // namespace

GameObject* SpawnModel(const Model& model, Transform* parent) {
    GameObject* root = GameObject::Create(model.name);
    if (parent) root->transform()->SetParent(parent, false);
    BuildParts(model, root);
    return root;
}

GameObject* SpawnModel(std::string_view modelName, Transform* parent) {
    const Model* m = FindModel(modelName);
    if (!m) {
        Debug::Log("Model '" + std::string(modelName) + "' does not exist");
        return nullptr;
    }
    return SpawnModel(*m, parent);
}
