#pragma once
#include "engine/core/Component.h"

class GameObject;
class PlayerList;
class Text;
class Transform;

// The main screen's view of the chosen vehicle, and a rocking badge with the number of vehicles
// won but not yet driven.
class DisplaySelectedPlayer : public Component {
public:
    Ref<PlayerList> playerList;  // falls back to the kept roster
    int selectedPlayer = 1;
    Ref<Transform> spawnPoint;
    Ref<Text> text_displayNewCharacter;  // its parent is the badge
    int totalNewPlayers = 0;
    float effDelay = 0.f;  // the first swing's; later swings 0
    float dur = 1.f;       // the first swing's; later swings 1

    Ref<GameObject> shownModel;

    void ShakeEffectRight();
    void ShakeEffectLeft();

    void Awake() override;
    void Start() override;

private:
    GameObject* Badge() const;
    void Swing(float fromDegrees, bool thenLeft);
};
