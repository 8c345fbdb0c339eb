#pragma once
// The shipped scenes with the vehicle roster: the main screen with its unlock cards, the run with
// its in-run panel, the selection screen; store values read as the player's progress.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameStatistics.h"
#include "game/progression/LaunchNotification.h"
#include "game/progression/NotificationHandler.h"
#include "game/progression/PlayerList.h"
#include "tests/game/scenario/RunPlayer.h"
#include "tests/support/ShippedRun.h"

class VehicleWorld : public ShippedRun {
public:
    static int Stats(int n) { return PlayerPrefs::GetInt("PlayerStats_" + std::to_string(n), n == 1 ? 2 : -1); }
    static LaunchNotification* Notices() { return LaunchNotification::instance.get(); }

    static bool PanelShown() {
        const LaunchNotification* ln = Notices();
        return ln && ln->notificationRectTransform && ln->notificationRectTransform->gameObject()->activeInHierarchy();
    }
    static std::string PanelText() {
        const LaunchNotification* ln = Notices();
        return ln && ln->notificationDisText ? ln->notificationDisText->text : "";
    }
    static bool CardShown() {
        const LaunchNotification* ln = Notices();
        return ln && ln->unlockAlert && ln->unlockAlert->activeInHierarchy();
    }
    static std::string CardName() {
        const LaunchNotification* ln = Notices();
        return ln && ln->name_unlockAler_Text ? ln->name_unlockAler_Text->text : "";
    }

    // A button anywhere on screen whose label holds `label` (any case), as a player reads it.
    static Button* ButtonLabelled(std::string_view label) {
        const auto lower = [](std::string s) {
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
            return s;
        };
        const std::string want = lower(std::string(label));
        for (Button* b : FindObjectsOfType<Button>(false)) {
            if (!b->isActiveAndEnabled()) continue;
            for (Text* t : b->GetComponentsInChildren<Text>())
                if (lower(t->text).find(want) != std::string::npos) return b;
        }
        return nullptr;
    }

    // A player's tap on any widget where it is drawn (a toggle, a card).
    void TapWidget(Component* widget) {
        ASSERT_NE(widget, nullptr);
        Canvas::ForceUpdateCanvases();
        const RectF r = RectTransform::Of(widget->gameObject())->screenRect();
        ASSERT_GT(r.width, 40.f) << "a widget a thumb can hit";
        PressPixels({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        Step();
        Release();
        Step();
    }

    void OpenMainScreen() {
        LoadScene(ConstantVariables::MainScene_Name);
        Step();
    }
    // The play button of the main screen, pressed as a player presses it.
    void TapPlay() {
        Button* play = ButtonLabelled("play");
        ASSERT_NE(play, nullptr) << "no play button on the main screen";
        Tap(play);
        Step();
    }
    // Keeps the car on the good line for `seconds` (or until the run ends).
    void Drive(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames && Car(); ++i) {
            finger_.Feed();
            Step();
        }
    }
    // Drives until `pred` holds (checked every frame); false when the run ended first or it never did.
    template <class Pred>
    bool DriveUntil(Pred pred, float maxSeconds = 60.f) {
        const int frames = static_cast<int>(maxSeconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            if (!Car()) return false;
            finger_.Feed();
            Step();
        }
        return pred();
    }

private:
    ScriptedFinger finger_;
};
