#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

class Button;
class GameObject;
class Image;
class PlayerData;
class Text;
class Texture2D;
class Toggle;

// One card of the vehicle selection screen: which vehicle it shows and its controls.
class PlayerSelectionData : public Component {
public:
    // The chosen vehicle: the stored choice when the selection screen is built, then every new
    // choice; 0 before the first build in a program run.
    static int targetNumber;

    int number = 0;  // the card's vehicle, 1 ... N
    Ref<Button> unlockButton;
    Ref<Toggle> selectButton;
    Ref<Image> playerBgImage;  // the card's background, also a button; its outline blinks
    std::vector<std::shared_ptr<Texture2D>> levelBgTextures;  // [0] locked, [1] new, [2] normal
    Ref<GameObject> playerSampleRef;
    Ref<PlayerData> playersData;
    int current_X_Value = 0;
    // Our own: the vehicle's name on the card, on a locked card its progress, and the toggle's
    // caption ("DRIVING" on the chosen card, "SELECT" on the others).
    Ref<Text> caption;
    Ref<Text> progressText;
    Ref<Text> selectLabel;

    static void ResetStatics();
};
