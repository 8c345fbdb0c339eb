#pragma once
#include "engine/core/Component.h"

// Turns a completed purchase into its effect: product 1 removes the ads.
class InAppHandler : public Component {
public:
    static Ref<InAppHandler> instance;  // the first handler created

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnInAppPurchased(int productNum);
    void onRestorePurchses();

    static void ResetStatics();
};
