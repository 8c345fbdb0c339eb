#pragma once
#include "engine/core/Component.h"

class GameObject;
class PlayerData;
class Text;
class Transform;

// The goal dialog of the selection screen: a locked vehicle's name, its goal, its progress as
// "current/goal" and a bar, and a copy of its model.
class PlayerUnlockHandler : public Component {
public:
    Ref<GameObject> unlockAlert;  // its first child is the card that grows
    Ref<Text> text_heading;
    Ref<Text> text_discription;
    Ref<Text> text_stats;
    Ref<Transform> percentageBar;     // its horizontal scale is the progress
    Ref<Transform> disPlayPlayerRef;  // parent, local position and scale of the model
    Ref<GameObject> playerToUnlock;

    void OnUnlockButtonPressed(PlayerData* playerData, int currentValue, GameObject* _player);
    void DeActiveAlert();  // the close button
    void DeactiveUnlockAlert();

    void Awake() override;
    void OnDestroy() override;

private:
    GameObject* Card() const;
};
