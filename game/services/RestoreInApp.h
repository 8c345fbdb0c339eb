#pragma once
#include "engine/core/Component.h"

// The restore button: asks the store for the purchases already made.
class RestoreInApp : public Component {
public:
    void Start() override;
    void OnDestroy() override;
    void RestoreInAppPurchase();
};
