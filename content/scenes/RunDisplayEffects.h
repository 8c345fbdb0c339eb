#pragma once
class GameObject;

// The run display's motion, added to the objects BuildRunDisplay made: every button gives under
// the finger, the stage-complete caption rises and fades, and the upgrade screen invites the
// next stage (its button pulses, its arrow floats, its hint blinks, its band cycles colour).
void AddRunDisplayEffects(GameObject* display);
