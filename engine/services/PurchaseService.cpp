/*
 * Builds the product catalogue, names failure reasons as text, and hands out the installed
 * purchase service or a static null one. Catalogue entries keep the order in which they were
 * added.
 */
#include "engine/services/PurchaseService.h"

namespace {
PurchaseService* gInstalled = nullptr;
}

// Appends without looking for an id already present, so adding the same id twice gives two
// entries.
void StoreConfiguration::AddProduct(std::string id, ProductType type,
                                    std::vector<std::pair<std::string, std::string>> storeIds) {
    products_.push_back({std::move(id), type, std::move(storeIds)});
}

const char* ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    // The switch covers each named reason, so this answers only for a number cast into the enum.
    return "Unknown";
}

PurchaseService& PurchaseService::Get() {
    static NullPurchaseService none;
    return gInstalled ? *gInstalled : none;
}

void PurchaseService::Install(PurchaseService* service) { gInstalled = service; }
