#pragma once

// The scene the game opens on ("Loading"): it starts what every later scene keeps (the sound
// manager, the statistics) and sends a new player to the help, anyone else to the main screen.
void BuildEntryScene();
