#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Layer numbers 0-31 with names; the game's own layers have fixed numbers.
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Vehicle = 8;
inline constexpr int Ragdoll = 9;
inline constexpr int Notification = 10;
inline constexpr int MainScreen = 11;
}  // namespace Layers

class LayerMask {
public:
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // "" when unnamed
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << Layers::IgnoreRaycast);
};
