#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

class PlayerList;
class RectTransform;
class Transform;

// The vehicle selection screen: a card for every vehicle of the roster, in a three-column grid,
// each with a copy of its vehicle's model.
class PlayerSelectionManager : public Component {
public:
    Ref<RectTransform> content;  // the grid container (with a GridLayoutGroup)
    Prefab item;                 // the card template, carrying a PlayerSelection
    Ref<PlayerList> playerPrefabs;
    std::string playerName = "Player_";
    Ref<Transform> spawnPoint;  // local position and scale of the model inside a card

    // The back button.
    void GoToMainMenu();

    // Marks a newly unlocked vehicle as played once a run starts with it.
    static void CheckPlayingWithNewCharacter();
    // The grid's height for `count` cards of height `cellHeight` with `spacing` between rows.
    static float GridHeight(int count, float cellHeight, float spacing);

    void Awake() override;
};
