#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Camera;
class FlashingLight1;
class Light;
class Material;
class Texture2D;

// Applies a speed theme to the world. Every array is indexed by theme and set in the scene; a
// shorter array leaves its part of the look as it is for the themes past its end.
class EnvironmentHandler : public Component {
public:
    // The flicker of the flashing light (disabled, it leaves the light steadily on).
    Ref<FlashingLight1> flashLight;
    std::vector<bool> flashLightEnabled;
    std::shared_ptr<Material> blockMaterial;
    std::vector<std::shared_ptr<Texture2D>> blockTextureArray;
    std::vector<Color> equatorColour;
    std::vector<Color> groundColour;
    std::shared_ptr<Material> waterPlaneMaterial;
    std::vector<Color> waterPlaneColour;
    std::vector<Ref<Transform>> EnvironmentParticalEffects;

    // The rest of the palette a theme brings: sky ambient, fog (and the camera's clear colour,
    // which must match the fog or the horizon shows a seam), the sun and the flashing light's colour.
    std::vector<Color> skyColour;
    std::vector<Color> fogColour;
    Ref<Camera> skyCamera;
    Ref<Light> sunLight;
    std::vector<Color> sunColour;
    std::vector<float> sunIntensity;
    Ref<Light> flashLightSource;
    std::vector<Color> flashLightColour;

    void Start() override;
    void changeTheme(int cTheme, int pTheme);

private:
    Routine SwitchOffEffect(int theme, float delay);
};
