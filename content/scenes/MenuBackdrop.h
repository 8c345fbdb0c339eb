#pragma once
// The main screen's backdrop: a corner of the track by the water with the car sliding through it,
// seen by a camera that slowly circles it. The camera is the scene's main camera (layer
// "MainScreen"); the interface is drawn over it.
class Camera;

Camera* BuildMenuBackdrop();
