#pragma once
#include <string>

#include "engine/core/Component.h"

// The rate-us button: opens the game's store page.
class RateUs_Invoke : public Component {
public:
    std::string rateus_url;

    void Awake() override;
    void OnDestroy() override;
    void OpenRateUsURL();
};
