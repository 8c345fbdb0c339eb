#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

// Draws its object's MeshFilter mesh with a material.
class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own copy of the material (made on first use): changes to it tint this object
    // alone and leave the shared material as it is.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m) {
        sharedMaterial = std::move(m);
        ownsCopy_ = false;
    }

    static const std::vector<MeshRenderer*>& All();
    MeshFilter* filter();

    // A renderer inside an interface element is drawn by the interface, in the interface's order;
    // the world's cameras leave out the ones the latest interface gathering took.
    bool InInterface() const { return interfaceStamp_ == interfaceGathering_; }
    void MarkInInterface() { interfaceStamp_ = interfaceGathering_; }
    static void BeginInterfaceGathering() { ++interfaceGathering_; }

private:
    static inline uint64_t interfaceGathering_ = 1;
    uint64_t interfaceStamp_ = 0;
    bool ownsCopy_ = false;
    Ref<MeshFilter> filter_;
};
