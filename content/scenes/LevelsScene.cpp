/*
 * Builds the level screen: a grid of numbered buttons, a legend of the status faces, the total and
 * a way back. LevelStatusManager sits on the canvas object and is handed the four status textures,
 * the total's label and the face of each button in level order. Taps go back to it as a zero-based
 * index. The canvas object stays inactive until the grid and the labels are in place, so the
 * manager must not be activated any earlier.
 */
#include "content/scenes/LevelsScene.h"

#include <string>

#include "content/audio/SoundManagerBuilder.h"
#include "content/missions/LevelTable.h"
#include "content/missions/MissionContent.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/core/GameStatistics.h"
#include "game/missions/LevelStatusManager.h"
#include "game/ui/DefaultButton.h"

namespace {
constexpr int kColumns = 5;
constexpr float kButton = 164.f, kGap = 24.f;
constexpr float kGridTop = -440.f;  // from the top of the screen to the first row's centre

// One level: its face (the status texture), its number, the icon of what it counts, and the tap.
RawImage* LevelButton(Transform* grid, LevelStatusManager* manager, int index) {
    // Indexes fill the rows from left to right, and each row is centred on the screen. With a
    // pitch of 164 + 24 = 188, index 7 is row 1, column 2, so x = (2 - 2) * 188 = 0 and y = -440 -
    // 188 = -628.
    const int row = index / kColumns, column = index % kColumns;
    const float x = (static_cast<float>(column) - (kColumns - 1) * 0.5f) * (kButton + kGap);
    const float y = kGridTop - static_cast<float>(row) * (kButton + kGap);
    GameObject* go = UiKit::Node("Level" + std::to_string(index + 1), grid, {0.5f, 1.f}, {x, y}, {kButton, kButton});
    auto* face = go->AddComponent<RawImage>();
    face->texture = MissionContent::LockedButtonTexture();
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = face;
    Ref<LevelStatusManager> m = manager;
    button->onClick.Add([m, index] {
        // The manager counts from zero while the label and the level table count from one: the
        // button marked 8 sends index 7. The reference is tested at the tap, so a tap without a
        // manager does nothing.
        if (m) m->selected_Levels(index);
    });
    UiKit::Label("Number", go->transform(), std::to_string(index + 1), 70, {0.5f, 0.5f}, {-4, 22}, {kButton, 100});
    // A number the table does not know still gets its button, just without the icon.
    if (const MissionTables::Level* level = MissionTables::FindLevel(index + 1)) {
        GameObject* icon = UiKit::Node("Counts", go->transform(), {1.f, 1.f}, {-8, -8}, {42, 42});
        auto* img = icon->AddComponent<RawImage>();
        img->texture = MissionContent::ScoreUnitIcon(level->counts);
        img->color = Color::Bytes(255, 255, 255, 210);
        // The icon lies over the button's face and must not catch the tap meant for it.
        img->raycastTarget = false;
    }
    return face;
}

// The four faces and what they mean, under the grid.
void Legend(Transform* root) {
    struct Entry {
        const char* word;
        std::shared_ptr<Texture2D> face;
    };
    const Entry entries[] = {{"NEW", MissionContent::NewButtonTexture()},
                             {"TRIED", MissionContent::PlaneButtonTexture()},
                             {"DONE", MissionContent::CompletedButtonTexture()},
                             {"LOCKED", MissionContent::LockedButtonTexture()}};
    float x = -400.f;
    for (const Entry& e : entries) {
        GameObject* swatch = UiKit::Node(std::string("Legend") + e.word, root, {0.5f, 0.f}, {x - 80.f, 330}, {56, 56});
        auto* img = swatch->AddComponent<RawImage>();
        img->texture = e.face;
        img->raycastTarget = false;
        UiKit::Label(std::string("LegendText") + e.word, root, e.word, 34, {0.5f, 0.f}, {x + 40.f, 326}, {190, 64},
                     TextAnchor::MiddleLeft, Color::Bytes(210, 216, 232));
        // Puts the four entries at -400, -138, 124 and 386; the swatch sits 80 left of that point
        // and the word's box 40 right of it.
        x += 262.f;
    }
}
}  // namespace

void BuildLevelsScene() {
    BuildSoundManager();
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>()->backgroundColor = Color::Bytes(30, 40, 82);

    Canvas* canvas = UiKit::MakeCanvas("Levels");
    GameObject* screen = canvas->gameObject();
    screen->SetActive(false);
    Transform* root = canvas->transform();
    auto* manager = screen->AddComponent<LevelStatusManager>();
    manager->LockedButton = MissionContent::LockedButtonTexture();
    manager->NewButton = MissionContent::NewButtonTexture();
    manager->CompletedButton = MissionContent::CompletedButtonTexture();
    manager->PlaneButton = MissionContent::PlaneButtonTexture();

    UiKit::Label("Title", root, "LEVELS", 120, {0.5f, 1.f}, {0, -140}, {1000, 170}, TextAnchor::MiddleCenter,
                 UiKit::kGold);
    GameObject* star = UiKit::Node("StarsIcon", root, {0.5f, 1.f}, {-110, -290}, {90, 90});
    auto* starImage = star->AddComponent<RawImage>();
    starImage->texture = MissionContent::ScoreUnitIcon(MissionTables::Counts::Drifts);
    starImage->color = UiKit::kGold;
    starImage->raycastTarget = false;
    manager->mission_Total_Stars = UiKit::Label("mission_Total_Stars", root, "0/30", 80, {0.5f, 1.f}, {50, -290},
                                                {300, 110}, TextAnchor::MiddleLeft);

    // Position in the list is what ties a face to its level: entry i belongs to level i + 1, so
    // the buttons have to be added in ascending order.
    for (int i = 0; i < LevelStatusManager::kLevels; ++i)
        manager->levelButtons.emplace_back(LevelButton(root, manager, i));
    Legend(root);

    Ref<LevelStatusManager> m = manager;
    Button* back =
        UiKit::PushButton("MainMenuButton", root, "MAIN MENU", {0.5f, 0.f}, {0, 130}, {680, 150}, UiKit::kMuted, [m] {
            if (m) m->GoToMainMenu();
        });
    back->gameObject()->AddComponent<DefaultButton>();
    screen->SetActive(true);
}
