#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"

// A directional light shines along its transform's +z; a point light from its position.
class Light : public Component {
public:
    Light();
    ~Light() override;
    LightKind type = LightKind::Directional;
    Color color = Color::White();
    float intensity = 1.f;
    float range = 10.f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    static const std::vector<Light*>& All();
};

// The scene's ambient light and fog.
class RenderSettings {
public:
    static Color ambientSkyColor;
    static Color ambientEquatorColor;
    static Color ambientGroundColor;
    static float ambientIntensity;
    static bool fog;
    static FogMode fogMode;
    static Color fogColor;
    static float fogStartDistance;
    static float fogEndDistance;
    static float fogDensity;
    static void Reset();
    static EnvironmentData Snapshot();
};
