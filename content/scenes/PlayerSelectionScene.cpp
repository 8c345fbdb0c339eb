/*
 * Builds the vehicle selection screen: a three-column grid for the cards and a dialog that shows a
 * vehicle's goal. The cards are not created here; PlayerSelectionManager receives the card prefab,
 * the grid content and a spawn point. The dialog's parts are handed to PlayerUnlockHandler, which
 * sits on the canvas object. The roster has to exist and the dialog has to be built before the
 * manager's object is activated, which is why that is the last step.
 */
#include "content/scenes/PlayerSelectionScene.h"

#include <array>
#include <memory>

#include "content/audio/SoundManagerBuilder.h"
#include "content/progression/VehicleRoster.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameStatistics.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerSelection.h"
#include "game/progression/PlayerSelectionManager.h"
#include "game/progression/PlayerUnlockHandler.h"

namespace {

// Size of a card and of a grid cell alike; the prefab and the grid both read it, so the two cannot
// disagree.
constexpr Vector2 kCell{320.f, 420.f};
constexpr Vector2 kSpacing{30.f, 30.f};

// A card background: a vertical gradient from `top` to `bottom` inside a thin light frame.
std::shared_ptr<Texture2D> CardPicture(const char* name, Color top, Color bottom) {
    constexpr int w = 32, h = 64;
    auto tex = std::make_shared<Texture2D>(w, h, name);
    tex->wrapMode = WrapMode::Clamp;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The frame is one texel wide. Stretched over a 320 by 420 card, a texel of the 32 by
            // 64 picture covers 10 units across and about 6.6 down, so the side edges come out a
            // little thicker.
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // Row 0 belongs to the bottom colour and row 63 to the top one; both rows are frame,
            // so the visible blend runs from 1/63 to 62/63.
            const Color c =
                frame ? Color(1.f, 1.f, 1.f, 0.55f) : Color::Lerp(bottom, top, static_cast<float>(y) / (h - 1));
            tex->SetPixel(x, y, c);
        }
    tex->Apply();
    return tex;
}

const std::vector<std::shared_ptr<Texture2D>>& CardPictures() {
    // Made on the first call and shared by the cards after that. Keep the order locked, new,
    // normal: the card receives the list just as it stands.
    static const std::vector<std::shared_ptr<Texture2D>> pictures = {
        CardPicture("CardLocked", Color::Bytes(70, 74, 92), Color::Bytes(30, 32, 44)),
        CardPicture("CardNew", Color::Bytes(255, 204, 70), Color::Bytes(214, 112, 20)),
        CardPicture("CardNormal", Color::Bytes(74, 138, 236), Color::Bytes(30, 62, 140)),
    };
    return pictures;
}

// One vehicle card: the background (also a button) with an outline that blinks on a new vehicle,
// the name, the progress of a locked goal, the select toggle and the unlock button.
Prefab CardPrefab() {
    return Prefab("PlayerCard", [](GameObject& root) {
        root.layer = Layers::UI;
        RectTransform::For(&root)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCell);
        auto* bg = root.AddComponent<Image>();
        auto* blink = root.AddComponent<Outline>();
        blink->effectColor = Color::Bytes(255, 250, 210);
        blink->effectDistance = {9.f, -9.f};
        auto* press = root.AddComponent<Button>();
        press->targetGraphic = bg;
        Transform* t = root.transform();
        Text* name = UiKit::Label("Name", t, "", 40, {0.5f, 1.f}, {0, -34}, {300, 60});
        name->resizeTextForBestFit = true;
        name->resizeTextMinSize = 28;
        name->resizeTextMaxSize = 40;
        Text* progress = UiKit::Label("Progress", t, "", 40, {0.5f, 0.f}, {0, 152}, {300, 52}, TextAnchor::MiddleCenter,
                                      UiKit::kGold);

        Image* plate = UiKit::Panel("SelectToggle", t, UiKit::kMuted, {0.5f, 0.f}, {0, 62}, {270, 84});
        Image* check = UiKit::Panel("Check", plate->transform(), UiKit::kGo, {0.5f, 0.5f}, {0, 0}, {270, 84});
        // The check covers the whole plate that carries the toggle, so it must let presses
        // through.
        check->raycastTarget = false;
        Text* label = UiKit::Label("SelectLabel", plate->transform(), "SELECT", 40, {0.5f, 0.5f}, {0, 0}, {270, 84});
        auto* toggle = plate->gameObject()->AddComponent<Toggle>();
        toggle->targetGraphic = plate;
        toggle->graphic = check;
        // Has the same place and size as the select toggle and is made after it, so it lies on top
        // while both are active. Its press handler is left empty here; the card gets the button
        // through unlockButton.
        Button* unlock = UiKit::PushButton("UnlockButton", t, "LOCKED", {0.5f, 0.f}, {0, 62}, {270, 84},
                                           Color::Bytes(150, 54, 60), {}, 40);

        auto* card = root.AddComponent<PlayerSelection>();
        card->unlockButton = unlock;
        card->selectButton = toggle;
        card->playerBgImage = bg;
        card->levelBgTextures = CardPictures();
        card->caption = name;
        card->progressText = progress;
        card->selectLabel = label;
    });
}

// The goal dialog: the vehicle's name, its model, the goal, "current/goal" and a bar.
void BuildGoalDialog(Transform* root) {
    GameObject* dialog = UiKit::Node("GoalDialog", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    dialog->SetActive(false);
    UiKit::Fill(dialog);
    // Covers the whole screen with a dim picture, which also keeps taps from reaching the cards
    // behind the dialog.
    dialog->AddComponent<Image>()->color = UiKit::kDim;
    Image* card = UiKit::Panel("GoalCard", dialog->transform(), UiKit::kCard, {0.5f, 0.5f}, {0, 0}, {880, 1260});
    auto* edge = card->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 70);
    edge->effectDistance = {5.f, -5.f};
    Transform* c = card->transform();
    UiKit::Panel("GoalBand", c, Color::Bytes(34, 62, 130), {0.5f, 1.f}, {0, 0}, {880, 190});
    Text* heading = UiKit::Label("GoalHeading", c, "", 88, {0.5f, 1.f}, {0, -20}, {840, 150});
    Image* stage = UiKit::Panel("GoalStage", c, Color::Bytes(255, 255, 255, 22), {0.5f, 0.5f}, {0, 250}, {760, 400});
    stage->raycastTarget = false;
    Text* goal = UiKit::Label("GoalText", c, "", 56, {0.5f, 0.5f}, {0, -110}, {800, 230});
    goal->resizeTextForBestFit = true;
    goal->resizeTextMinSize = 36;
    goal->resizeTextMaxSize = 56;
    Text* stats = UiKit::Label("GoalStats", c, "", 72, {0.5f, 0.5f}, {0, -290}, {600, 100}, TextAnchor::MiddleCenter,
                               UiKit::kGold);
    Image* track = UiKit::Panel("GoalBarTrack", c, Color::Bytes(12, 14, 28, 230), {0.5f, 0.5f}, {0, -380}, {700, 54});
    auto* trackEdge = track->gameObject()->AddComponent<Outline>();
    trackEdge->effectColor = Color::Bytes(255, 255, 255, 120);
    trackEdge->effectDistance = {3.f, -3.f};
    // Starts at the track's left edge with the track's full width of 700, so a full bar covers the
    // track exactly. The handler is given its transform as percentageBar.
    Image* fill = UiKit::Panel("GoalBar", track->transform(), UiKit::kGo, {0.f, 0.5f}, {0, 0}, {700, 54});
    fill->raycastTarget = false;
    track->raycastTarget = false;

    // Sits on the canvas object rather than on the dialog, so it stays active while the dialog is
    // hidden and can still be called to open it.
    auto* handler = root->gameObject()->AddComponent<PlayerUnlockHandler>();
    handler->unlockAlert = dialog;
    handler->text_heading = heading;
    handler->text_discription = goal;
    handler->text_stats = stats;
    handler->percentageBar = fill->transform();
    GameObject* spot = GameObject::Create("GoalSpawnPoint");
    spot->transform()->SetParent(c, false);
    spot->transform()->SetLocalPosition({0.f, 240.f, 0.f});
    // Turns model units into canvas units: a vehicle 4 units long placed under this point spans 4
    // * 92 = 368 of the stage's 760.
    spot->transform()->SetLocalScale(Vector3(92.f));
    spot->SetActive(false);
    handler->disPlayPlayerRef = spot->transform();
    Ref<PlayerUnlockHandler> weak = handler;
    UiKit::PushButton("GoalCloseButton", c, "CLOSE", {0.5f, 0.5f}, {0, -530}, {440, 150}, UiKit::kCalm, [weak] {
        // The button holds a reference that is checked at the press; with the handler gone, the
        // press does nothing.
        if (PlayerUnlockHandler* h = weak.get()) h->DeActiveAlert();
    });
}

}  // namespace

void BuildPlayerSelectionScene() {
    BuildSoundManager();
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();
    // Opened straight (no main screen before it): a roster of its own for this visit.
    if (!PlayerList::instance) {
        GameObject* holder = GameObject::Create("PlayerList");
        // Kept inactive while the roster is attached, so that nothing on it starts half set up.
        // When an instance already exists, it is used and this block is skipped.
        holder->SetActive(false);
        AttachPlayerList(holder);
        holder->SetActive(true);
    }

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>()->backgroundColor = Color::Bytes(26, 30, 64);

    Canvas* canvas = UiKit::MakeCanvas("PlayerSelection");
    Transform* root = canvas->transform();
    Text* title = UiKit::Label("Title", root, "CHOOSE YOUR RIDE", 80, {0.5f, 1.f}, {125, -50}, {780, 130},
                               TextAnchor::MiddleCenter, UiKit::kGold);
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 48;
    title->resizeTextMaxSize = 80;

    // Just wide enough for three cards: 3 * 320 + 2 * 30 = 1020. The 3 here and constraintCount
    // below have to change together.
    GameObject* content = UiKit::Node("Content", root, {0.5f, 1.f}, {0, -250}, {3 * kCell.x + 2 * kSpacing.x, 100});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = kCell;
    grid->spacing = kSpacing;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::UpperCenter;
    UiKit::Label("Hint", root, "Reach a vehicle's goal in your runs to win it", 40, {0.5f, 0.f}, {0, 90}, {1000, 80},
                 TextAnchor::MiddleCenter, Color::Bytes(200, 210, 240));

    GameObject* managerObj = GameObject::Create("PlayerSelectionManager");
    managerObj->SetActive(false);
    GameObject* spawn = GameObject::Create("CardSpawnPoint");
    spawn->transform()->SetParent(managerObj->transform(), false);
    spawn->transform()->SetLocalPosition({0.f, 45.f, 0.f});
    // Smaller than the dialog's 92: the same 4-unit vehicle spans 200 at this scale, within a
    // card's 320.
    spawn->transform()->SetLocalScale(Vector3(50.f));
    auto* manager = managerObj->AddComponent<PlayerSelectionManager>();
    manager->content = content->GetComponent<RectTransform>();
    manager->item = CardPrefab();
    manager->spawnPoint = spawn->transform();
    Ref<PlayerSelectionManager> weak = manager;
    UiKit::PushButton("BackButton", root, "BACK", {0.f, 1.f}, {30, -60}, {230, 120}, UiKit::kMuted, [weak] {
        if (PlayerSelectionManager* m = weak.get()) m->GoToMainMenu();
    });
    BuildGoalDialog(root);
    managerObj->SetActive(true);
}
