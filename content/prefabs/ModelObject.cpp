#include "content/prefabs/ModelObject.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/render/MeshRenderer.h"

void AttachMesh(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->sharedMaterial = std::move(material);
}

namespace {
// The objects built so far for the parts being spawned, by part index; a nested spawn (a wheel
// model under a vehicle) stacks its parts after its owner's and drops them when done. Kept
// between spawns so building a model asks the heap for nothing but its objects.
std::vector<Transform*>& BuiltParts() {
    thread_local std::vector<Transform*> built;
    return built;
}

// The object of the latest part before `before` named `name`: a later part of the same name
// takes the name over, as the catalogue's parents expect.
Transform* PartNamed(const Model& model, std::size_t base, std::size_t before, std::string_view name) {
    const std::vector<Transform*>& built = BuiltParts();
    for (std::size_t i = before; i-- > 0;)
        if (model.parts[i].name == name) return built[base + i];
    return nullptr;
}

void BuildParts(const Model& model, GameObject* root) {
    std::vector<Transform*>& built = BuiltParts();
    const std::size_t base = built.size();
    const std::size_t count = model.parts.size();
    for (std::size_t i = 0; i < count; ++i) {
        const ModelPart& part = model.parts[i];
        GameObject* go = GameObject::Create(part.name);
        Transform* parent = root->transform();
        if (!part.parent.empty())
            if (Transform* named = PartNamed(model, base, i, part.parent)) parent = named;
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(part.position);
        go->transform()->SetLocalRotation(Quat::Euler(part.eulerDegrees));
        go->transform()->SetLocalScale(part.scale);
        if (part.mesh) AttachMesh(go, part.mesh, part.material ? part.material : ModelMaterial("Lit"));
        built.push_back(go->transform());
    }
    if (model.kind == ModelKind::Vehicle && !model.wheelModel.empty()) {
        if (const Model* wheel = FindModel(model.wheelModel)) {
            for (const char* mount : {"FLWheel", "FRWheel", "RLWheel", "RRWheel"}) {
                Transform* at = PartNamed(model, base, count, mount);
                if (!at) continue;
                GameObject* w = GameObject::Create(std::string(mount) + "Model");
                w->transform()->SetParent(at, false);
                BuildParts(*wheel, w);
            }
        }
    }
    built.resize(base);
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
