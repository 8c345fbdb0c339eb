#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"

enum class PopupMessageType { PerfectDrift = 0, BarrelHit = 1, BarricadeHit = 2, PowerCube = 3 };

// The praise (or fault) pop-up over the road, written into the run display's pop-up text.
class Complement_PopupText : public Component {
public:
    static constexpr int kLastComment = 9;
    // Index = speed theme.
    static std::array<std::string, 10> firstRewardComments;
    static std::array<std::string, 2> failRewardComments;

    void ShowRewardPopUp(int commentNumber, bool isRewardPopUp, PopupMessageType messageType);

    static void ResetStatics();

private:
    static std::string FaultText(PopupMessageType messageType);
    Routine HideAfter(Ref<GameObject> popUp, float seconds);
};
