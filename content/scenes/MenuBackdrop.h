#pragma once
// The main screen's backdrop: a corner of the track by the water with its green lane and its
// buildings, seen by a camera that slowly swings round it. The camera is the scene's main camera
// (layer "MainScreen"); the interface, the chosen vehicle on its plate among it, is drawn over it.
class Camera;

Camera* BuildMenuBackdrop();
