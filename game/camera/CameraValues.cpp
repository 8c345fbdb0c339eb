/*
 * Stores this object's local Euler angles once, at Start, and later writes them to whichever
 * camera is the main one at that moment.
 */
#include "game/camera/CameraValues.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

Vector3 CameraValues::actualRotaion{0.f};

void CameraValues::Start() { actualRotaion = transform()->localEulerAngles(); }

void CameraValues::RestoreMainCamera() {
    if (Camera* cam = Camera::main()) cam->transform()->SetLocalEulerAngles(actualRotaion);
}

void CameraValues::ResetStatics() { actualRotaion = Vector3(0.f); }
