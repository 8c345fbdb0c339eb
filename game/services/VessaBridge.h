#pragma once
#include "engine/core/Event.h"

// The service event hub: game code asks for ads through it.
class VessaBridge {
public:
    // Crash state of the current run: 0 none; -1, 1, 2 stages of a crash being handled.
    static int isCrashed;
    static bool isAdsRemovedVal;
    static Event<> OnShowBannerAd;
    static Event<> OnHideBannerAd;

    static void ShowBannerAd();
    static void HideBannerAd();
    static void ResetStatics();
};
