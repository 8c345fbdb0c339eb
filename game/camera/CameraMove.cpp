#include "game/camera/CameraMove.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraValues.h"

void CameraMove::DoWheelie() { ++wheelies; }

void CameraMove::ResetActualValue() {
    if (Camera* cam = Camera::main()) cam->transform()->SetLocalEulerAngles(CameraValues::actualRotaion);
}
