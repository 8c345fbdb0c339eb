#pragma once
// A fresh headless game per test: the world as TestWorld gives it, every static of the game at
// its start value, an empty in-memory store and no scenes registered, as at a first launch. It
// ends the same way, so nothing of one test's run reaches the next. Header-only: tests that use
// it link the game.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameStatics.h"
#include "tests/support/TestWorld.h"

class GameTestWorld : public TestWorld {
public:
    GameTestWorld() { FreshGame(); }
    ~GameTestWorld() {
        World::Get().Reset();  // first, so nothing destroyed afterwards writes a static again
        FreshGame();
    }

    // The button with this label below `within` (inactive ones too).
    static Button* FindButton(GameObject* within, std::string_view label) {
        for (Button* b : within->GetComponentsInChildren<Button>(true)) {
            Text* t = b->GetComponentInChildren<Text>(true);
            if (t && t->text == label) return b;
        }
        return nullptr;
    }

    // A player's tap: press over the button's centre where it is drawn, release over it.
    void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        Canvas::ForceUpdateCanvases();
        const RectF r = RectTransform::Of(button->gameObject())->screenRect();
        ASSERT_GT(r.width, 40.f) << "a button a thumb can hit";
        PressPixels({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        Step();
        Release();
        Step();
    }
    void Tap(GameObject* window, std::string_view label) {
        ASSERT_NE(window, nullptr);
        Button* b = FindButton(window, label);
        ASSERT_NE(b, nullptr) << "no button \"" << label << "\" in " << window->name;
        Tap(b);
    }

private:
    static void FreshGame() {
        ResetGameStatics();
        PlayerPrefs::ResetForTests();
        SceneManager::ClearBuild();
    }
};
