#include "content/scenes/RunDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/scenes/RunDisplayEffects.h"
#include "content/ui/UiKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "game/core/GameManager_Endless.h"
#include "game/missions/MissionWreckCue.h"
#include "game/ui/DefaultButton.h"
#include "game/ui/FinishScreenUpdateScore.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/WobbleEffect.h"

namespace {
const Color kMultiplierGreen = Color::Bytes(140, 255, 160);
// The praise pop-up at rest: its centre above the bottom of the screen, and its box.
constexpr float kPraiseHeight = 470.f;
constexpr Vector2 kPraiseSize{480.f, 160.f};
// Score pop-ups fly up their lanes from this height, the first left of the middle (the run
// manager mirrors the lane for the next one that flies at the same time).
constexpr float kPopUpLaneHeight = 195.f;
constexpr float kPopUpLaneX = -250.f;
constexpr Vector2 kPopUpSize{460.f, 110.f};
constexpr float kPopUpFlight = 60.f;

// Keeps an icon just left of a centred text, however wide the text is.
class IconBesideText : public Component {
public:
    Ref<Text> text;
    Ref<Transform> icon;
    float gap = 24.f;

    void LateUpdate() override {
        if (!text || !icon) return;
        RectTransform* box = RectTransform::Of(text->gameObject());
        RectTransform* mark = RectTransform::Of(icon->gameObject());
        if (!box || !mark) return;
        const RectF r = box->rect();
        const Vector2 boxSize{r.width, r.height};
        const int size = text->resizeTextForBestFit ? text->BestFitSize(boxSize) : text->fontSize;
        const float width =
            std::min(boxSize.x, Text::measure(text->text, static_cast<float>(size), text->bold(), text->lineSpacing).x);
        const float left = box->anchoredPosition().x - width * 0.5f;
        mark->SetAnchoredPosition({left - gap - mark->sizeDelta.x * 0.5f, box->anchoredPosition().y});
    }
};

using Handler = void (GamePlayScreenButtons::*)();

std::function<void()> Call(GamePlayScreenButtons* display, Handler handler) {
    Ref<GamePlayScreenButtons> d = display;
    return [d, handler] {
        if (d) (d.get()->*handler)();
    };
}

// Enter and the space bar press the first button of a window's column.
void MakeDefault(const std::vector<Button*>& column) {
    if (!column.empty()) column.front()->gameObject()->AddComponent<DefaultButton>();
}

// A window's message: wrapped inside the card, and smaller when it is long (a count read at the
// end of a level, a translation).
Text* Body(const std::string& name, Transform* card, const std::string& text, float y, float width, int size = 56,
           float x = 0.f) {
    Text* t = UiKit::Label(name, card, text, size, {0.5f, 0.5f}, {x, y}, {width - 80.f, 170.f});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 30;
    t->resizeTextMaxSize = size;
    return t;
}

// A number or short word shown big: as big as its box allows.
Text* Big(const std::string& name, Transform* parent, const std::string& text, int maxSize, Vector2 position,
          Vector2 size, Color color = UiKit::kInk) {
    Text* t = UiKit::Label(name, parent, text, maxSize, {0.5f, 0.5f}, position, size, TextAnchor::MiddleCenter, color);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = std::max(30, maxSize / 3);
    t->resizeTextMaxSize = maxSize;
    return t;
}

// N red hearts and the lost ones greyed, as one image the car switches on and off.
RawImage* Lives(const std::string& name, Transform* parent, int left, const std::shared_ptr<Texture2D>& heart) {
    GameObject* go = UiKit::Node(name, parent, {1.f, 1.f}, {-36.f, -206.f}, {280.f, 90.f});
    auto* holder = go->AddComponent<RawImage>();
    holder->color = Color(1.f, 1.f, 1.f, 0.f);  // only the hearts show
    holder->raycastTarget = false;
    for (int i = 0; i < 3; ++i) {
        Image* h = UiKit::Panel(name + "Heart" + std::to_string(i), go->transform(),
                                i < left ? Color::Bytes(255, 64, 82) : Color::Bytes(70, 74, 92, 200), {0.f, 0.5f},
                                {static_cast<float>(i) * 95.f, 0.f}, {86.f, 86.f});
        h->sprite = heart;
        h->raycastTarget = false;
    }
    go->SetActive(left == 3);
    return holder;
}

// The count of corners on the turns bar ("3/7"), written when the fill changes.
class CornerCount : public Component {
public:
    Ref<Image> bar;
    Ref<Text> count;
    int corners = 7;

    void LateUpdate() override {
        if (!bar || !count) return;
        const int done = std::clamp(static_cast<int>(std::lround(bar->fillAmount * corners)), 0, corners);
        if (done == shown_) return;
        shown_ = done;
        count->text.clear();
        count->text += static_cast<char>('0' + done % 10);
        count->text += '/';
        count->text += static_cast<char>('0' + corners % 10);
    }

private:
    int shown_ = -1;
};

// Thin dark lines across a bar at each of `parts` - 1 even divisions.
void Divisions(Transform* bar, Vector2 size, int parts, bool vertical) {
    for (int i = 1; i < parts; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(parts);
        Image* line =
            vertical ? UiKit::Panel("Division", bar, Color::Bytes(12, 14, 28, 230), {0.5f, f}, {0, 0}, {size.x, 5.f})
                     : UiKit::Panel("Division", bar, Color::Bytes(12, 14, 28, 230), {f, 0.5f}, {0, 0}, {5.f, size.y});
        line->rectTransform()->pivot = {0.5f, 0.5f};
        line->raycastTarget = false;
    }
}

Text* Caption(const std::string& name, Transform* parent, const std::string& text, Vector2 anchor, Vector2 position,
              Vector2 size, TextAnchor align = TextAnchor::MiddleLeft) {
    Text* t = UiKit::Label(name, parent, text, 34, anchor, position, size, align, UiKit::kCaption);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 24;
    t->resizeTextMaxSize = 34;
    return t;
}

// Top left: the best score, the multiplier ("stage X speed") and the streak of perfect drifts that
// raises the speed, each with what it means written beside it.
void BuildLeftColumn(GamePlayScreenButtons* d, GameManager_Endless& manager, Transform* g) {
    Text* best = UiKit::Label("BestScore", g, "Best:0", 46, {0.f, 1.f}, {36, -36}, {300, 66}, TextAnchor::MiddleLeft,
                              UiKit::kGold);
    best->resizeTextForBestFit = true;
    best->resizeTextMinSize = 30;
    best->resizeTextMaxSize = 46;
    manager.GamePlay_BestScoreText = best;

    Text* mult = UiKit::Label("Multiplier", g, "1 X 1", 56, {0.f, 1.f}, {36, -108}, {290, 72}, TextAnchor::MiddleLeft,
                              kMultiplierGreen);
    mult->resizeTextForBestFit = true;
    mult->resizeTextMinSize = 34;
    mult->resizeTextMaxSize = 56;
    manager.scoreMultiplier_Text = mult;
    Caption("MultiplierCaption", g, "STAGE X SPEED", {0.f, 1.f}, {36, -180}, {290, 40});

    // The streak bar fills upward in thirds (its vertical scale): three perfect drifts in a row.
    Image* track =
        UiKit::Panel("MultiplierBarTrack", g, Color::Bytes(12, 14, 28, 220), {0.f, 1.f}, {40, -236}, {44, 96});
    track->raycastTarget = false;
    auto* edge = track->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 120);
    edge->effectDistance = {3.f, -3.f};
    Image* fill =
        UiKit::Panel("FillingBar_ScoreMultiplier", track->transform(), kMultiplierGreen, {0.5f, 0.f}, {0, 0}, {44, 96});
    fill->raycastTarget = false;
    fill->transform()->SetLocalScale({1.f, 0.f, 1.f});
    d->FillingBar_ScoreMultiplier = fill->transform();
    Divisions(track->transform(), {44, 96}, 3, true);
    Caption("StreakCaption", g, "PERFECT\nSTREAK", {0.f, 1.f}, {100, -236}, {200, 96});
}

// Top middle: the score with the icon of what it counts just left of the digits, and under it the
// corners toward the next stage with their count.
void BuildScore(GamePlayScreenButtons* d, Transform* g) {
    GameObject* scoreParent = UiKit::Node("ScoreParent", g, {0.5f, 1.f}, {0, -30}, {420, 190});
    d->scoreParent = scoreParent;
    Text* score = UiKit::Label("ScoreText", scoreParent->transform(), "0", 150, {0.5f, 0.5f}, {60, 0}, {300, 190});
    score->resizeTextForBestFit = true;
    score->resizeTextMinSize = 60;
    score->resizeTextMaxSize = 150;
    d->ScoreText = score;
    GameObject* icon = UiKit::Node("ScoreUnitIcon", scoreParent->transform(), {0.5f, 0.5f}, {-100, 0}, {96, 96});
    auto* iconImage = icon->AddComponent<RawImage>();
    iconImage->texture = UiKit::StarIcon();  // the endless run counts perfect drifts
    iconImage->color = UiKit::kGold;
    iconImage->raycastTarget = false;
    d->scoreUnitIcon = iconImage;
    auto* beside = scoreParent->AddComponent<IconBesideText>();
    beside->text = score;
    beside->icon = icon->transform();

    d->fillingBar = UiKit::FilledBar("TurnsBar", g, {0.5f, 1.f}, {0, -240}, {420, 50}, UiKit::kGold, 0.f);
    Transform* track = d->fillingBar->transform()->parent();
    Divisions(track, {420, 50}, 7, false);
    Text* count = UiKit::Label("TurnsCount", track, "0/7", 36, {0.5f, 0.5f}, {0, 0}, {200, 50});
    auto* counter = track->gameObject()->AddComponent<CornerCount>();
    counter->bar = d->fillingBar;
    counter->count = count;
    Caption("TurnsCaption", g, "CORNERS TO NEXT STAGE", {0.5f, 1.f}, {0, -300}, {440, 44}, TextAnchor::MiddleCenter);
}

// The praise pop-up keeps to the band below the car, over the road already driven: it enters at
// twice its size (a little more as its curve swings back), so at rest it is under half the
// screen's width and clear of the score pop-ups' lanes below it. Then the count before the car
// sets off: big, in the middle, over the road ahead.
void BuildPraiseAndCount(GamePlayScreenButtons* d, Transform* parent) {
    Text* praise = UiKit::Label("Complement_PopupText", parent, "", 72, {0.5f, 0.f}, {0, kPraiseHeight}, kPraiseSize,
                                TextAnchor::MiddleCenter, Color::Bytes(251, 255, 0));
    praise->rectTransform()->Set({0.5f, 0.f}, {0.5f, 0.5f}, {0, kPraiseHeight}, kPraiseSize);
    praise->resizeTextForBestFit = true;
    praise->resizeTextMinSize = 28;
    praise->resizeTextMaxSize = 72;
    praise->gameObject()->SetActive(false);
    d->Complement_PopupText = praise;

    Text* ready = UiKit::Label("GetReady", parent, "3", 280, {0.5f, 0.5f}, {0, 300}, {800, 380},
                               TextAnchor::MiddleCenter, UiKit::kGold);
    ready->gameObject()->SetActive(false);
    d->getReadyText = ready;
}

void BuildGameWindow(GamePlayScreenButtons* d, GameManager_Endless& manager, Transform* root) {
    GameObject* game = UiKit::Node("GameWindow", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiKit::Fill(game);
    d->GameWindow = game;
    Transform* g = game->transform();

    BuildScore(d, g);
    BuildLeftColumn(d, manager, g);

    // Top right: pause, and the lives under it.
    Button* pause =
        UiKit::PushButton("PauseButton", g, "", {1.f, 1.f}, {-36, -36}, {150, 150}, Color::Bytes(22, 28, 52, 230),
                          Call(d, &GamePlayScreenButtons::Pause_Endless_Level));
    for (float x : {-24.f, 24.f}) {
        Image* bar = UiKit::Panel("PauseBar", pause->transform(), UiKit::kInk, {0.5f, 0.5f}, {x, 0}, {28, 84});
        bar->raycastTarget = false;
    }
    const auto heart = UiKit::HeartIcon();
    d->Life3 = Lives("Life3", g, 3, heart);
    d->Life2 = Lives("Life2", g, 2, heart);
    d->Life1 = Lives("Life1", g, 1, heart);
    d->Life0 = Lives("Life0", g, 0, heart);

    BuildPraiseAndCount(d, g);

    // The stage end's caption: over the road, which the car now drives by itself; part of the
    // in-run display, so it goes when the upgrade screen opens.
    GameObject* complete = UiKit::Node("LevelComplete", g, {0.5f, 0.5f}, {0, 200}, {1000, 160});
    Text* completeText = UiKit::Label("LevelCompleteText", complete->transform(), "STAGE COMPLETE", 100, {0.5f, 0.5f},
                                      {0, 0}, {1000, 160}, TextAnchor::MiddleCenter, Color::Bytes(255, 230, 90));
    completeText->resizeTextForBestFit = true;
    completeText->resizeTextMinSize = 48;
    completeText->resizeTextMaxSize = 100;
    complete->SetActive(false);
    manager.LevelComplete_Text = complete;
}

// The endless game-over panel lives on its own canvas so it can ride over the main screen.
GameOverUi* BuildGameOverOverlay(GamePlayScreenButtons* d, GameManager_Endless& manager) {
    Canvas* canvas = UiKit::MakeCanvas("GameOverOverlay", 35);
    canvas->receivesEvents = false;  // the main screen's buttons stay usable under the panel
    GameObject* overlay = canvas->gameObject();
    overlay->SetActive(false);
    // On the main screen the panel stays without its backdrop, over the title: its card is opaque
    // and as wide as the title, so nothing of the screen behind shows beside or through its words.
    UiKit::Window w = UiKit::MakeWindow("GameOverPanel", overlay->transform(), "GAME OVER", {1060, 820},
                                        Color::Bytes(255, 92, 80), {0, 330});
    Transform* card = w.card->transform();
    UiKit::Label("ScoreCaption", card, "SCORE", 56, {0.5f, 0.5f}, {0, 150}, {800, 80}, TextAnchor::MiddleCenter,
                 Color::Bytes(200, 208, 230));
    manager.ScoreOnGameOver = UiKit::Label("ScoreOnGameOver", card, "", 170, {0.5f, 0.5f}, {0, 10}, {860, 210});
    manager.GameOver_BestScoreText = UiKit::Label("GameOverBest", card, "", 70, {0.5f, 0.5f}, {0, -170}, {860, 110},
                                                  TextAnchor::MiddleCenter, UiKit::kGold);
    UiKit::Label("GameOverHint", card, "Your run is over.", 44, {0.5f, 0.5f}, {0, -300}, {860, 80},
                 TextAnchor::MiddleCenter, Color::Bytes(200, 208, 230));
    auto* over = overlay->AddComponent<GameOverUi>();
    over->alert = w.root;
    over->bg = w.dim;
    over->title = w.title->gameObject();
    d->GameOverWindow = overlay;
    return over;
}

void BuildPauseWindow(GamePlayScreenButtons* d, Transform* root,
                      Handler restart = &GamePlayScreenButtons::Restart_Endless_Level) {
    UiKit::Window w = UiKit::MakeWindow("PauseWindow", root, "PAUSED", {860, 900});
    Body("PauseHint", w.card->transform(), "The car waits for you.", 215, 860, 48);
    MakeDefault(UiKit::ButtonColumn(w.card->transform(), 70,
                                    {{"RESUME", UiKit::kGo, Call(d, &GamePlayScreenButtons::Continue_Level)},
                                     {"RESTART", UiKit::kCalm, Call(d, restart)},
                                     {"MAIN MENU", UiKit::kMuted, Call(d, &GamePlayScreenButtons::GoToMainMenu)}}));
    d->PauseWindow = w.root;
}

void BuildUpgradeScreen(GamePlayScreenButtons* d, Transform* root) {
    UiKit::Window w = UiKit::MakeWindow("GameUpgradeScreen", root, "STAGE COMPLETE", {900, 1180}, UiKit::kGold);
    Transform* card = w.card->transform();
    UiKit::Label("StageCaption", card, "STAGE", 60, {0.5f, 0.5f}, {0, 340}, {800, 80}, TextAnchor::MiddleCenter,
                 Color::Bytes(200, 208, 230));
    d->FromStage_Text = Big("FromStage_Text", card, "1", 170, {-230, 190}, {300, 200});
    UiKit::Label("StageArrow", card, ">", 150, {0.5f, 0.5f}, {0, 190}, {140, 200}, TextAnchor::MiddleCenter,
                 UiKit::kGold);
    d->ToStage_Text = Big("ToStage_Text", card, "2", 170, {230, 190}, {300, 200}, Color::Bytes(120, 255, 150));
    Text* stamp = Big("StageComplete_Text_Second", card, "STAGE UP!", 90, {0, 20}, {800, 110}, UiKit::kGold);
    stamp->gameObject()->SetActive(false);
    d->StageComplete_Text_Second = stamp;
    // The stage bar fills by its horizontal scale from the left edge.
    Image* track =
        UiKit::Panel("UpgradeBarTrack", card, Color::Bytes(12, 14, 28, 220), {0.5f, 0.5f}, {0, -90}, {720, 54});
    track->raycastTarget = false;
    Image* fill = UiKit::Panel("UpgradeScore_FillBar", track->transform(), Color::Bytes(120, 255, 150), {0.f, 0.5f},
                               {0, 0}, {720, 54});
    fill->raycastTarget = false;
    d->UpgradeScore_FillBar = fill->transform();
    Body("UpgradeHint", card, "Every award now counts more.", -170, 900, 46);
    MakeDefault(
        UiKit::ButtonColumn(card, -310,
                            {{"NEXT STAGE", UiKit::kGo, Call(d, &GamePlayScreenButtons::playNextLevelButtonListner)},
                             {"MAIN MENU", UiKit::kMuted, Call(d, &GamePlayScreenButtons::GoToMainMenu)}}));
    d->GameUpgradeScreen = w.root;
}

void BuildMissionWindows(GamePlayScreenButtons* d, Transform* root) {
    UiKit::Window crash = UiKit::MakeWindow("GameCrashWindow", root, "CRASHED", {860, 800}, Color::Bytes(255, 92, 80));
    Body("CrashHint", crash.card->transform(), "Your car is wrecked.", 200, 860);
    MakeDefault(UiKit::ButtonColumn(crash.card->transform(), 30,
                                    {{"RETRY", UiKit::kGo, Call(d, &GamePlayScreenButtons::Retry_Level)},
                                     {"MAIN MENU", UiKit::kMuted, Call(d, &GamePlayScreenButtons::GoToMainMenu)}}));
    d->GameCrashWindow = crash.root;

    // No wider than the win window's card, which covers it when it comes.
    Text* winText = Big("GameWinText", root, "LEVEL CLEAR!", 150, {0, 360}, {820, 220}, UiKit::kGold);
    winText->gameObject()->SetActive(false);
    d->GameWinText = winText->gameObject();

    UiKit::Window win = UiKit::MakeWindow("GameWinWindow", root, "LEVEL COMPLETE", {860, 960}, UiKit::kGold);
    Body("WinHint", win.card->transform(), "Challenge met. On to the next one!", 280, 860, 46);
    MakeDefault(UiKit::ButtonColumn(win.card->transform(), 120,
                                    {{"NEXT LEVEL", UiKit::kGo, Call(d, &GamePlayScreenButtons::Next_Level)},
                                     {"PLAY AGAIN", UiKit::kCalm, Call(d, &GamePlayScreenButtons::Restart_Level)},
                                     {"MAIN MENU", UiKit::kMuted, Call(d, &GamePlayScreenButtons::GoToMainMenu)}}));
    d->GameWinWindow = win.root;

    UiKit::Window failed =
        UiKit::MakeWindow("GameMissionFailedWindow", root, "CHALLENGE FAILED", {900, 1160}, Color::Bytes(255, 92, 80));
    Transform* card = failed.card->transform();
    auto* counts = failed.root->AddComponent<FinishScreenUpdateScore>();
    // The counts read beside the icon of what the level counts, never under it.
    counts->total_Objects = Body("TotalObjects", card, "", 345, 900, 44);
    counts->hitted_Objects = Body("HittedObjects", card, "", 265, 780, 52, 50.f);
    counts->missed_objects = Body("MissedObjects", card, "", 95, 780, 50, 50.f);
    for (auto [field, y] : {std::pair{&counts->object_Icon_One, 265.f}, std::pair{&counts->object_Icon_two, 95.f}}) {
        GameObject* go = UiKit::Node("ObjectIcon", card, {0.5f, 0.5f}, {-375, y}, {80, 80});
        auto* img = go->AddComponent<RawImage>();
        img->raycastTarget = false;
        *field = img;
    }
    MakeDefault(UiKit::ButtonColumn(card, -70,
                                    {{"RETRY", UiKit::kGo, Call(d, &GamePlayScreenButtons::Retry_Level)},
                                     {"SKIP LEVEL", UiKit::kCalm, Call(d, &GamePlayScreenButtons::Skip_Level)},
                                     {"MAIN MENU", UiKit::kMuted, Call(d, &GamePlayScreenButtons::GoToMainMenu)}},
                                    {680, 140}, 36));
    d->GameMissionFailedWindow = failed.root;
}

void BuildContinueWindows(GamePlayScreenButtons* d, Transform* root) {
    UiKit::Window video = UiKit::MakeWindow("WatchVideoAlertMain", root, "KEEP DRIVING?", {860, 860}, UiKit::kGold);
    Body("VideoHint", video.card->transform(), "Watch a short video\nto continue this run.", 180, 860);
    MakeDefault(UiKit::ButtonColumn(video.card->transform(), -20,
                                    {{"WATCH VIDEO", UiKit::kGo, Call(d, &GamePlayScreenButtons::WatchRewardedVideo)},
                                     {"NO THANKS", UiKit::kMuted, Call(d, &GamePlayScreenButtons::CancelWatchVideo)}}));
    d->WatchVideoAlertMain = video.root;

    UiKit::Window fail = UiKit::MakeWindow("RewardFailAlert", root, "NO VIDEO", {820, 640}, Color::Bytes(255, 92, 80));
    Body("RewardFailHint", fail.card->transform(), "No video is ready.\nTry again in a moment.", 90, 820);
    Ref<GamePlayScreenButtons> ref = d;
    MakeDefault(UiKit::ButtonColumn(fail.card->transform(), -170, {{"OK", UiKit::kCalm, [ref] {
                                                                        if (ref) ref->RewardFailalert(false);
                                                                    }}}));
    d->alert = fail.root;
}

// A mission's in-run display: the challenge's count with the icon of what it counts, the lives,
// and a pause button that also works after a wreck (a mission leaves a wrecked run to the
// player), with the cue that points the player to it then.
void BuildMissionGameWindow(GamePlayScreenButtons* d, Transform* root, MissionWreckCue* cue) {
    GameObject* game = UiKit::Node("GameWindow", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiKit::Fill(game);
    d->GameWindow = game;
    Transform* g = game->transform();

    GameObject* scoreParent = UiKit::Node("ScoreParent", g, {0.5f, 1.f}, {0, -40}, {1000, 200});
    d->scoreParent = scoreParent;
    Text* score = UiKit::Label("ScoreText", scoreParent->transform(), "0/0", 150, {0.5f, 0.5f}, {40, 0}, {560, 200});
    score->resizeTextForBestFit = true;
    score->resizeTextMinSize = 70;
    score->resizeTextMaxSize = 150;
    d->ScoreText = score;
    GameObject* icon = UiKit::Node("ScoreUnitIcon", scoreParent->transform(), {0.5f, 0.5f}, {-100, 0}, {110, 110});
    auto* iconImage = icon->AddComponent<RawImage>();
    iconImage->texture = UiKit::StarIcon();
    iconImage->raycastTarget = false;
    d->scoreUnitIcon = iconImage;
    auto* beside = scoreParent->AddComponent<IconBesideText>();
    beside->text = score;
    beside->icon = icon->transform();

    const auto heart = UiKit::HeartIcon();
    d->Life3 = Lives("Life3", g, 3, heart);
    d->Life2 = Lives("Life2", g, 2, heart);
    d->Life1 = Lives("Life1", g, 1, heart);
    d->Life0 = Lives("Life0", g, 0, heart);

    // A glow behind the pause button that shows with the wreck cue.
    Image* glow = UiKit::Panel("PauseGlow", g, Color::Bytes(255, 92, 80, 200), {1.f, 1.f}, {-21, -21}, {180, 180});
    glow->raycastTarget = false;
    Button* pause = UiKit::PushButton("PauseButton", g, "", {1.f, 1.f}, {-36, -36}, {150, 150},
                                      Color::Bytes(22, 28, 52, 230), Call(d, &GamePlayScreenButtons::PauseLevel));
    for (float x : {-24.f, 24.f}) {
        Image* bar = UiKit::Panel("PauseBar", pause->transform(), UiKit::kInk, {0.5f, 0.5f}, {x, 0}, {28, 84});
        bar->raycastTarget = false;
    }

    // Below the car, so the wreck stays in view; an arrow under the lives points at the button.
    GameObject* wreck = UiKit::Node("WreckCue", g, {0.5f, 0.5f}, {0, -430}, {1000, 420});
    Image* plate =
        UiKit::Panel("WreckPlate", wreck->transform(), Color::Bytes(22, 28, 52, 235), {0.5f, 0.5f}, {0, 0}, {940, 380});
    plate->raycastTarget = false;
    UiKit::Label("WreckTitle", wreck->transform(), "WRECKED!", 130, {0.5f, 0.5f}, {0, 90}, {900, 170},
                 TextAnchor::MiddleCenter, Color::Bytes(255, 92, 80));
    Text* hint = UiKit::Label("WreckHint", wreck->transform(), "Tap PAUSE, top right, to try again", 54, {0.5f, 0.5f},
                              {0, -70}, {900, 120}, TextAnchor::MiddleCenter, UiKit::kInk);
    hint->resizeTextForBestFit = true;
    hint->resizeTextMinSize = 36;
    hint->resizeTextMaxSize = 54;
    GameObject* arrow = UiKit::Node("WreckArrow", g, {1.f, 1.f}, {-66, -300}, {90, 110});
    auto* arrowImage = arrow->AddComponent<RawImage>();
    arrowImage->texture = UiKit::ArrowUpIcon();
    arrowImage->color = Color::Bytes(255, 92, 80);
    arrowImage->raycastTarget = false;
    arrow->SetActive(false);
    // It pulses with the button from the moment it shows.
    auto* pulse = arrow->AddComponent<WobbleEffect>();
    pulse->dur = 0.35f;
    pulse->wobbleAmount = 1.25f;
    cue->arrow = arrow;
    glow->gameObject()->SetActive(false);
    cue->glow = glow->gameObject();
    cue->caption = wreck;
    cue->pauseButton = pause->gameObject();

    BuildPraiseAndCount(d, g);
}

GameObject* Named(Transform* root, const char* name) {
    Transform* t = root->FindDeep(name);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

RunDisplay BuildRunDisplay(GameManager_Endless& manager) {
    // Above the score pop-ups and the hold help, so a window covers them.
    Canvas* canvas = UiKit::MakeCanvas("RunDisplay", 25);
    GameObject* displayObject = canvas->gameObject();
    // Configured while inactive so the display wakes with its windows wired.
    displayObject->SetActive(false);
    Transform* root = displayObject->transform();
    RunDisplay d;
    d.buttons = displayObject->AddComponent<GamePlayScreenButtons>();
    manager.gpScreenButtons = d.buttons;

    BuildGameWindow(d.buttons, manager, root);
    // The new-best badge enters at twice its size: under half the screen's width at rest.
    GameObject* badge = UiKit::Node("NewBest", root, {0.5f, 1.f}, {0, -420}, {500, 100});
    Text* bestText = UiKit::Label("NewBestText", badge->transform(), "NEW BEST!", 72, {0.5f, 0.5f}, {0, 0}, {500, 100},
                                  TextAnchor::MiddleCenter, Color::Bytes(255, 210, 60));
    bestText->resizeTextForBestFit = true;
    bestText->resizeTextMinSize = 40;
    bestText->resizeTextMaxSize = 72;
    manager.newBestText_Prefab = badge;

    BuildPauseWindow(d.buttons, root);
    BuildUpgradeScreen(d.buttons, root);
    BuildMissionWindows(d.buttons, root);
    BuildContinueWindows(d.buttons, root);
    d.gameOver = BuildGameOverOverlay(d.buttons, manager);
    // Windows start hidden; the display's start shows only the in-run display.
    for (GameObject* w : {d.buttons->PauseWindow.get(), d.buttons->GameUpgradeScreen.get(),
                          d.buttons->GameCrashWindow.get(), d.buttons->GameWinWindow.get(),
                          d.buttons->GameMissionFailedWindow.get(), d.buttons->WatchVideoAlertMain.get()})
        w->SetActive(false);
    AddRunDisplayEffects(displayObject);
    displayObject->SetActive(true);
    return d;
}

Prefab ScorePopUpPrefab() {
    return Prefab("ScorePopUp", [](GameObject& root) {
        auto* canvas = root.AddComponent<Canvas>();
        canvas->sortingOrder = 20;
        canvas->receivesEvents = false;
        root.AddComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
        // The lane stands in the band below the car; the text rests a short flight above its foot
        // and is launched from there.
        GameObject* lane = UiKit::Node("PopUpLane", root.transform(), {0.5f, 0.f}, {0, 0}, kPopUpSize);
        lane->GetComponent<RectTransform>()->Set({0.5f, 0.f}, {0.5f, 0.5f}, {kPopUpLaneX, kPopUpLaneHeight},
                                                 kPopUpSize);
        Text* t = UiKit::Label("PopText", lane->transform(), "", 46, {0.5f, 0.5f}, {0, 0}, kPopUpSize,
                               TextAnchor::MiddleCenter, Color::Bytes(120, 255, 140));
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 28;
        t->resizeTextMaxSize = 46;
        t->transform()->SetLocalPosition({0.f, kPopUpFlight, 0.f});
    });
}

Prefab MissionRunDisplayPrefab() {
    return Prefab("GameplayUI", [](GameObject& root) {
        Canvas* canvas = UiKit::MakeCanvas("RunDisplay", 25);
        GameObject* displayObject = canvas->gameObject();
        displayObject->transform()->SetParent(root.transform(), false);
        Transform* t = displayObject->transform();
        auto* d = displayObject->AddComponent<GamePlayScreenButtons>();
        auto* cue = displayObject->AddComponent<MissionWreckCue>();
        BuildMissionGameWindow(d, t, cue);
        BuildPauseWindow(d, t, &GamePlayScreenButtons::Restart_Level);
        BuildMissionWindows(d, t);
        BuildContinueWindows(d, t);
        cue->resumeButton = Named(d->PauseWindow->transform(), "RESUMEButton");
        cue->restartButton = Named(d->PauseWindow->transform(), "RESTARTButton");
        for (GameObject* w : {d->PauseWindow.get(), d->GameCrashWindow.get(), d->GameWinWindow.get(),
                              d->GameMissionFailedWindow.get(), d->WatchVideoAlertMain.get()})
            w->SetActive(false);
        AddRunDisplayEffects(displayObject);
    });
}
