#include "content/scenes/RunDisplay.h"

#include "content/ui/UiKit.h"
#include "engine/ui/CanvasScaler.h"
#include "game/core/GameManager_Endless.h"
#include "game/ui/GamePlayScreenButtons.h"

RunDisplay BuildRunDisplay(GameManager_Endless& manager) {
    Canvas* canvas = UiKit::MakeCanvas("RunDisplay", 10);
    Transform* root = canvas->transform();
    RunDisplay d;
    d.buttons = canvas->gameObject()->AddComponent<GamePlayScreenButtons>();
    // Score: big, top centre, where the eye rests between corners.
    d.buttons->ScoreText = UiKit::Label("ScoreText", root, "0", 150, {0.5f, 1.f}, {0, -150}, {900, 200});
    manager.GamePlay_BestScoreText = UiKit::Label("BestScore", root, "Best:0", 54, {0.f, 1.f}, {40, -50}, {500, 80},
                                                  TextAnchor::MiddleLeft, Color::Bytes(255, 230, 120));
    manager.scoreMultiplier_Text = UiKit::Label("Multiplier", root, "1 X 1", 60, {1.f, 1.f}, {-40, -50}, {400, 80},
                                                TextAnchor::MiddleRight, Color::Bytes(140, 255, 160));
    // Game-over texts (the game-over window uses them; hidden until then).
    GameObject* over = UiKit::Node("GameOverTexts", root, {0.5f, 0.5f}, {0, 0}, {1000, 600});
    manager.ScoreOnGameOver = UiKit::Label("ScoreOnGameOver", over->transform(), "", 140, {0.5f, 0.5f}, {0, 60}, {900, 200});
    manager.GameOver_BestScoreText = UiKit::Label("GameOverBest", over->transform(), "", 64, {0.5f, 0.5f}, {0, -100}, {900, 100});
    over->SetActive(false);
    GameObject* badge = UiKit::Node("NewBest", root, {0.5f, 1.f}, {0, -300}, {600, 100});
    UiKit::Label("NewBestText", badge->transform(), "NEW BEST!", 80, {0.5f, 0.5f}, {0, 0}, {600, 100},
                 TextAnchor::MiddleCenter, Color::Bytes(255, 210, 60));
    manager.newBestText_Prefab = badge;
    GameObject* complete = UiKit::Node("LevelComplete", root, {0.5f, 0.5f}, {0, 200}, {1000, 160});
    UiKit::Label("LevelCompleteText", complete->transform(), "STAGE COMPLETE", 100, {0.5f, 0.5f}, {0, 0}, {1000, 160},
                 TextAnchor::MiddleCenter, Color::Bytes(255, 230, 90));
    complete->SetActive(false);
    manager.LevelComplete_Text = complete;
    return d;
}

Prefab ScorePopUpPrefab() {
    return Prefab("ScorePopUp", [](GameObject& root) {
        auto* canvas = root.AddComponent<Canvas>();
        canvas->sortingOrder = 20;
        canvas->receivesEvents = false;
        root.AddComponent<CanvasScaler>();
        // The text rests 320 units above the middle; it is launched from the middle and flies there.
        Text* t = UiKit::Label("PopText", root.transform(), "", 76, {0.5f, 0.5f}, {0, 0}, {900, 220},
                               TextAnchor::MiddleCenter, Color::Bytes(120, 255, 140));
        t->transform()->SetLocalPosition({0.f, 320.f, 0.f});
    });
}
