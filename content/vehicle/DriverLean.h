#pragma once
// The lean of a vehicle model in a drift (AnimationPlaying, driven by the car's drift side): a
// bike's rider leans into the turn; a car's body rolls a little toward the outside.
#include <string_view>

class AnimationPlaying;
class GameObject;

// Degrees of the full lean, into the turn (negative: toward the outside).
inline constexpr float kRiderLean = 22.f;
inline constexpr float kBodyRoll = -4.f;

// The lean for a model built from the library's `modelName`: the rider of a bike (its "Driver"
// figure, if the model has one), the "Body" part of any other vehicle. Null when the model has
// neither.
AnimationPlaying* AttachLean(GameObject& vehicleModel, std::string_view modelName);
// The two lean poses on a figure: "LEFT" and "RIGHT" roll it by `degrees` about its own forward
// axis, into the side of the turn.
AnimationPlaying* AttachFigureLean(GameObject& figure, float degrees);
