#pragma once
#include <string>

#include "engine/core/Component.h"

// The more-games button: opens the maker's page in the store.
class MoreApps_Invoke : public Component {
public:
    std::string moreApps_url;

    void Awake() override;
    void OnDestroy() override;
    void OpenMoreAppsURL();
};
