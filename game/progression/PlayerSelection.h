#pragma once
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/progression/PlayerSelectionData.h"

class GameObject;
class Outline;
class PlayerData;

// A vehicle card's behaviour: an unlocked card selects its vehicle, a locked one opens the goal
// dialog, a newly unlocked one blinks until it has been driven.
class PlayerSelection : public PlayerSelectionData {
public:
    static Event<> OnPlayerSelection;  // a vehicle was chosen: every card updates its toggle
    // A locked card was pressed: its data, its goal progress and its model.
    static Event<PlayerData*, int, GameObject*> OnUnlockButtonPressed;

    void OnPlayerSelect();
    void PlayerUnlocked(Outline* outline);
    void CheckNewPlayer(Outline* outline);
    void ShowLockedPlayerAlert();
    void SelectPlayer(bool res);
    Routine NewPlayerEffect(Outline* outline);

    // What the card shows: 0 locked, 1 new, 2 normal (the background picture's index).
    int look = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void Choose();
    void SetLook(int index, Outline* outline);
    int State() const;
};
