/*
 * Connects the desktop services to the game's service interfaces for as long as a LocalServices
 * object lives. The constructor installs pointers to its own members and picks one of two
 * connection probes, scripted for a replay and network otherwise. The destructor body takes them
 * out again before the members are destroyed.
 */
#include "app/LocalServices.h"

#include "content/scenes/ServiceObjects.h"
#include "engine/core/Application.h"

namespace {
std::vector<LocalStore::Item> Catalogue() {
    std::vector<LocalStore::Item> items;
    for (const ShopItem& i : ShopCatalogue()) items.push_back({i.id, i.title, i.description, i.price});
    return items;
}
}  // namespace

LocalServices::LocalServices(const std::string& probeAddress, bool replayed, bool openLinks) : store(Catalogue()) {
    AdService::Install(&ads);
    PurchaseService::Install(&store);
    LeaderboardService::Install(&board);
    if (replayed) {
        scripted_ = std::make_unique<ScriptedConnectionProbe>();
        ConnectionProbe::Install(scripted_.get());
    } else {
        network_ = std::make_unique<NetworkProbe>(probeAddress);
        ConnectionProbe::Install(network_.get());
    }
    if (openLinks) {
        opener_ = std::make_unique<SystemUrlOpener>();
        // The callback holds a raw pointer to the opener, so the destructor must clear it before
        // opener_ goes.
        Application::SetUrlOpener([opener = opener_.get()](const std::string& url) { opener->Open(url); });
    }
}

LocalServices::~LocalServices() {
    if (opener_) Application::SetUrlOpener(nullptr);
    ConnectionProbe::Install(nullptr);
    LeaderboardService::Install(nullptr);
    PurchaseService::Install(nullptr);
    AdService::Install(nullptr);
}

std::optional<bool> LocalServices::LatchProbe() {
    // In a replay network_ is null and the result is empty.
    if (!network_ || !network_->Latch()) return std::nullopt;
    return network_->answer() == ConnectionProbe::Answer::Online;
}
