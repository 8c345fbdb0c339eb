#pragma once
// The shipped scenes with the desktop's local services behind them, a progress store in a folder
// of its own, and a player's finger on the buttons. Restart() does what a new process does: every
// static back to its start, the services made again, the store opened again from its folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "content/scenes/Scenes.h"
#include "content/scenes/ServiceObjects.h"
#include "engine/core/Engine.h"
#include "engine/prefs/LocalTables.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatics.h"
#include "game/services/InAppHandler.h"
#include "game/services/LocalAdManager.h"
#include "game/services/LocalGameCenterManager.h"
#include "game/services/PurchaseManager.h"
#include "game/services/VessaBridge.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"
#include "platform/local/HouseAdService.h"
#include "platform/local/LocalLeaderboard.h"
#include "platform/local/LocalStore.h"
#include "platform/local/NetworkProbe.h"
#include "tests/support/TestWorld.h"

namespace servicetest {

namespace fs = std::filesystem;

class ServiceWorld : public TestWorld {
public:
    // `probeUrl` empty: the game is offline.
    explicit ServiceWorld(std::string probeUrl = "") : probeUrl_(std::move(probeUrl)) {
        std::random_device rd;
        do dir_ = fs::temp_directory_path() / ("cl-services-" + std::to_string(rd()) + std::to_string(rd()));
        while (!fs::create_directory(dir_));
        Boot();
    }
    ~ServiceWorld() {
        World::Get().Reset();
        Drop();
        ResetGameStatics();
        SceneManager::ClearBuild();
        PlayerPrefs::ResetForTests();
        LocalTables::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // As a new process: everything in memory goes, the folder stays.
    void Restart() {
        World::Get().Reset();
        Drop();
        Application::Reset();
        Debug::Clear();
        Boot();
    }

    // Frames, with the connection check's answers taken in between, as the game loop does.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (probe) probe->Latch();
            World::Get().Frame(kFrame);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }
    // Frames until `pred` holds. While the connection check runs on its thread, frames go on and
    // the wall clock is given time too (up to 10 s); those frames do not count.
    template <class Pred>
    bool Until(Pred pred, int maxFrames = 3000) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; i < maxFrames;) {
            if (pred()) return true;
            const bool checking = probe && probe->answer() == ConnectionProbe::Answer::Checking;
            Frames(1);
            if (!checking) {
                ++i;
            } else if (std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                return false;
            }
        }
        return pred();
    }

    void Load(std::string_view scene) {
        SceneManager::LoadScene(scene);
        Frames(2);
    }

    // The live button of that object name, or null.
    static Button* Find(std::string_view name) {
        for (Button* b : FindObjectsOfType<Button>(false))
            if (b->gameObject()->name == name && b->isActiveAndEnabled()) return b;
        return nullptr;
    }
    // Whether a finger on the button's middle lands on it (nothing covers it).
    static bool Pressable(Button* b) {
        if (!b) return false;
        Canvas::ForceUpdateCanvases();  // a window shown this frame has its place from the next layout
        const RectF r = RectTransform::Of(b->gameObject())->screenRect();
        GameObject* hit = UiSystem::Get().RaycastNow({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        return hit && (hit == b->gameObject() || hit->transform()->IsChildOf(b->transform()));
    }
    // A finger down and up on the button's middle, a frame apart, as a player taps.
    void Tap(std::string_view name) {
        Button* b = Find(name);
        ASSERT_NE(b, nullptr) << "no button " << name;
        ASSERT_TRUE(Pressable(b)) << name << " is covered";
        const RectF r = RectTransform::Of(b->gameObject())->screenRect();
        const Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        Input::FeedPointerDown(at);
        Frames(1);
        Input::FeedPointerUp(at);
        Frames(1);
    }

    const fs::path& dir() const { return dir_; }

    std::unique_ptr<HouseAdService> ads;
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<LocalLeaderboard> board;
    std::unique_ptr<NetworkProbe> probe;

private:
    void Boot() {
        ResetGameStatics();
        PlayerPrefs::ResetForTests();
        LocalTables::ResetForTests();
        ASSERT_TRUE(PlayerPrefs::Open(dir_));
        ads = std::make_unique<HouseAdService>();
        std::vector<LocalStore::Item> items;
        for (const ShopItem& i : ShopCatalogue()) items.push_back({i.id, i.title, i.description, i.price});
        LocalStore::Settings s;
        s.now = [] { return std::string("2026-12-25 10:00"); };
        store = std::make_unique<LocalStore>(items, s);
        LocalLeaderboard::Settings b;
        b.playerName = "Tester";
        b.today = [] { return std::string("2026-12-25"); };
        board = std::make_unique<LocalLeaderboard>(b);
        probe = std::make_unique<NetworkProbe>(probeUrl_);
        AdService::Install(ads.get());
        PurchaseService::Install(store.get());
        LeaderboardService::Install(board.get());
        ConnectionProbe::Install(probe.get());
        SceneManager::ClearBuild();
        RegisterScenes();
    }
    void Drop() {
        probe.reset();
        board.reset();
        store.reset();
        ads.reset();
        ResetGameStatics();
        PlayerPrefs::ResetForTests();
        LocalTables::ResetForTests();
    }

    std::string probeUrl_;
    fs::path dir_;
};

}  // namespace servicetest
