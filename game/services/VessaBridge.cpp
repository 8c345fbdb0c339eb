#include "game/services/VessaBridge.h"

int VessaBridge::isCrashed = 0;
bool VessaBridge::isAdsRemovedVal = false;
Event<> VessaBridge::OnShowBannerAd;
Event<> VessaBridge::OnHideBannerAd;

void VessaBridge::ShowBannerAd() { OnShowBannerAd.Invoke(); }
void VessaBridge::HideBannerAd() { OnHideBannerAd.Invoke(); }

void VessaBridge::ResetStatics() {
    isCrashed = 0;
    isAdsRemovedVal = false;
    rewardVideoStatus = RewardVideoStatus::none;
    OnShowBannerAd.Clear();
    OnHideBannerAd.Clear();
}
