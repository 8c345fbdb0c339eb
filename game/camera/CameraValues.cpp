#include "game/camera/CameraValues.h"

#include "engine/core/Transform.h"

Vector3 CameraValues::actualRotaion{0.f};

void CameraValues::Start() { actualRotaion = transform()->localEulerAngles(); }
