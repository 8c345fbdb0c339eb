#pragma once

// "MainScreen": the title over a backdrop of the track, the best score, the play buttons, the
// level, vehicle, help and service buttons, and the doors that open onto it after a game over.
void BuildMainMenuScene();
