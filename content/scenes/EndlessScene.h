#pragma once

// The endless run: track, car, camera rig, run manager, display and sound.
void BuildEndlessScene();
