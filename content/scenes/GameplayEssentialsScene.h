#pragma once

// "Gameplay_Essentials", loaded beside every run scene: the objects every run shares. The sound
// manager, the statistics and the ad manager outlive the scenes, so each is a copy that stays
// inert (or removes itself) when the live one came from an earlier scene, and the live one when
// the game starts straight in a run. The unlock notifications join them with their work.
void BuildGameplayEssentialsScene();
