/*
 * Keeps the list of existing renderers that frame gathering walks, and hands out each renderer's
 * private material and mesh filter on demand.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

#include "engine/core/InstanceList.h"

namespace {
InstanceList<MeshRenderer>& Registry() {
    static InstanceList<MeshRenderer> all;
    return all;
}
}  // namespace

MeshRenderer::MeshRenderer() { Registry().Add(this); }
MeshRenderer::~MeshRenderer() { Registry().Remove(this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry().All(); }

Material* MeshRenderer::material() {
    // The copy replaces sharedMaterial, so drawing picks it up; SetMaterial clears the flag, and
    // the next call copies again.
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
