/*
 * Keeps the one installed ad service and writes banner handles as text. Until something is
 * installed, Get answers with a null service built on first use, so callers need no null check.
 */
#include "engine/services/AdService.h"

namespace {
AdService* gInstalled = nullptr;

const char* AnchorName(BannerAnchor a) {
    switch (a) {
        case BannerAnchor::LowerCenter:
            return "LowerCenter";
        case BannerAnchor::LowerLeft:
            return "LowerLeft";
        case BannerAnchor::LowerRight:
            return "LowerRight";
        case BannerAnchor::UpperCenter:
            return "UpperCenter";
        case BannerAnchor::UpperLeft:
            return "UpperLeft";
        case BannerAnchor::UpperRight:
            return "UpperRight";
    }
    // Reached only by a value outside the named anchors.
    return "LowerCenter";
}
}  // namespace

std::string BannerHandle::ToString() const {
    // Id 3 at UpperLeft reads "banner 3 at UpperLeft".
    return id == 0 ? "none" : "banner " + std::to_string(id) + " at " + AnchorName(anchor);
}

AdService& AdService::Get() {
    static NullAdService none;
    return gInstalled ? *gInstalled : none;
}

void AdService::Install(AdService* service) { gInstalled = service; }
