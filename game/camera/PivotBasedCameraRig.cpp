/*
 * Takes the camera found below the rig and that camera's direct parent as the pivot; without a
 * camera both references stay as they were.
 */
#include "game/camera/PivotBasedCameraRig.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

void PivotBasedCameraRig::Awake() {
    Camera* cam = GetComponentInChildren<Camera>(true);
    if (!cam) {
        Debug::LogError("PivotBasedCameraRig '" + gameObject()->name + "' has no camera among its children");
        return;
    }
    m_Cam = cam->transform();
    m_Pivot = m_Cam->parent();
}
