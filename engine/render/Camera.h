#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/RenderFrame.h"

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

// Looks along its transform's +z. Cameras draw in depth order, each with its culling mask.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f};
    uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0.f;
    RectF rect{0, 0, 1, 1};

    // The first enabled camera tagged "MainCamera", else the first enabled one.
    static Camera* main();
    static const std::vector<Camera*>& All();

    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // Pixels from the bottom-left; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
};
