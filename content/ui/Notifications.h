#pragma once
// What announces a won vehicle, and the main screen's view of the chosen one. The main screen's
// builder calls these; the cards and the panel live on an object that outlives scene loads.
#include "engine/core/MathTypes.h"

class Button;
class DisplaySelectedPlayer;
class LaunchNotification;
class Transform;

// The persistent notification object of the launch scene (the main screen): the vehicle roster,
// the unlock tracker, the day counter and the controller with its canvas (the panel that slides
// down from the top, the unlock card with its OK button). Once it exists, a later call builds
// nothing and returns it.
LaunchNotification* BuildNotificationObject();

// The chosen vehicle's model on a plate with its name, and the badge that counts the vehicles won
// but not yet driven (rocking while there are any), centred at `position` from `anchor`. A tap on
// the plate opens the vehicle selection screen.
DisplaySelectedPlayer* BuildChosenVehicleView(Transform* parent, Vector2 anchor, Vector2 position);

// A button that opens the vehicle selection screen ("PlayerSelection").
Button* BuildVehiclesButton(Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
