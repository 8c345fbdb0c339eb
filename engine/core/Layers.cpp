/*
 * Translates between layer numbers, their names and bit masks, all through one fixed table of 32
 * slots indexed by layer number.
 */
#include "engine/core/Layers.h"

#include <array>

namespace {
const std::array<std::string_view, 32>& Names() {
    // Built once, on first use. Slots not assigned below stay empty, which marks a layer without a
    // name.
    static const std::array<std::string_view, 32> names = [] {
        std::array<std::string_view, 32> n{};
        n[Layers::Default] = "Default";
        n[Layers::TransparentFX] = "TransparentFX";
        n[Layers::IgnoreRaycast] = "Ignore Raycast";
        n[Layers::Water] = "Water";
        n[Layers::UI] = "UI";
        n[Layers::Vehicle] = "Vehicle";
        n[Layers::Ragdoll] = "Ragdoll";
        n[Layers::Notification] = "Notification";
        n[Layers::MainScreen] = "MainScreen";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& n = Names();
    // Empty slots are skipped, so an empty name cannot match an unnamed layer.
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return std::string(Names()[layer]);
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto name : names) {
        const int l = NameToLayer(name);
        // Unknown names add nothing. "Water" and "UI" give bits 4 and 5, a mask of 0x30; 1u keeps
        // the shift valid for layer 31.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}
