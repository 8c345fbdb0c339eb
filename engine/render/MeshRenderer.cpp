#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
}  // namespace

MeshRenderer::MeshRenderer() { Registry().push_back(this); }
MeshRenderer::~MeshRenderer() { std::erase(Registry(), this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

Material* MeshRenderer::material() {
    if (!ownsCopy_) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownsCopy_ = true;
    }
    return sharedMaterial.get();
}

MeshFilter* MeshRenderer::filter() {
    if (!filter_) filter_ = GetComponent<MeshFilter>();
    return filter_.get();
}
