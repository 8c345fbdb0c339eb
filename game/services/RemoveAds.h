#pragma once
#include "engine/core/Component.h"

// The remove-ads button: buys ad removal, and hides itself once the ads are gone.
class RemoveAds : public Component {
public:
    void Start() override;
    void OnDestroy() override;
    void RemoveAd();

private:
    void HideSelf();
};
