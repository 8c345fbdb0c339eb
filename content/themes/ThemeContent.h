#pragma once
// The speed themes in a run scene: the pop-up, the environment handler with every theme's look
// and the effects around the car; and the car models' themed tail particles.
#include <string_view>

#include "engine/core/Prefab.h"

class EnvironmentHandler;
class GameObject;

// Adds the pop-up component to the run manager's object (beside its ThemeManager), builds the
// "Environment" object with an EnvironmentHandler configured from the theme table and links it to
// the ThemeManager. Call while the run manager's object is still inactive. Returns the handler,
// or null when the table did not load (the run goes on with the scene's own look).
EnvironmentHandler* AttachThemeContent(GameObject* runManager);

// The vehicle template with a "Tail_Particals_Refrence" object added: its "ParticalsRefrence"
// child carries an ArrayHolder with one tail-particle group per theme (theme 0's on, the others
// off), and its "WheelieParticle" child is a burst for wheelies (off).
Prefab WithThemeTails(const Prefab& vehicle);

// The tail objects for the named vehicle model under `modelRoot` (used by WithThemeTails).
void AddThemeTails(GameObject& modelRoot, std::string_view vehicleModel);
