#pragma once

// Vehicle selection bookkeeping used by the run.
class PlayerSelectionManager {
public:
    // Marks a newly unlocked vehicle as played once a run starts with it.
    static void CheckPlayingWithNewCharacter();
};
