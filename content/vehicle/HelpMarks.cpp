#include <string>

#include "content/ui/UiKit.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/ui/DefaultButton.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

namespace {
const Color kHoldColour = Color::Bytes(255, 214, 60);
const Color kReleaseColour = Color::Bytes(90, 235, 120);

// A round fingertip with a ring around it and the hint text under it, on one side of the road.
Transform* Mark(Transform* parent, const std::string& name, float side, const Color& colour) {
    GameObject* mark = UiKit::Node(name, parent, {0.5f, 0.f}, {side * 250.f, 560.f}, {520.f, 420.f});
    // The marks sit where the player presses: they must not take the press from the car.
    UiKit::Panel("Ring", mark->transform(), Color(colour.r, colour.g, colour.b, 0.35f), {0.5f, 1.f}, {0, -10},
                 {190, 190})
        ->raycastTarget = false;
    UiKit::Panel("Finger", mark->transform(), colour, {0.5f, 1.f}, {0, -45}, {120, 120})->raycastTarget = false;
    // The finger sits on the corner's side; the text is centred on the screen so it fits on one line.
    UiKit::Label("HintText", mark->transform(), TapHelper::kHoldText, 60, {0.5f, 0.f}, {-side * 250.f, 40}, {1040, 140},
                 TextAnchor::MiddleCenter, colour);
    mark->SetActive(false);
    return mark->transform();
}
}  // namespace

TapHelper* BuildHoldHelp() {
    Canvas* canvas = UiKit::MakeCanvas("HoldHelp", 15);
    canvas->gameObject()->SetActive(false);
    Transform* root = canvas->transform();
    auto* help = canvas->gameObject()->AddComponent<TapHelper>();
    help->holdHelp_LeftCorner = Mark(root, "HoldHelp_Left", -1.f, kHoldColour);
    help->holdHelp_RightCorner = Mark(root, "HoldHelp_Right", 1.f, kHoldColour);
    help->releaseHelp_LeftCorner = Mark(root, "ReleaseHelp_Left", -1.f, kReleaseColour);
    help->releaseHelp_RightCorner = Mark(root, "ReleaseHelp_Right", 1.f, kReleaseColour);
    canvas->gameObject()->SetActive(true);
    return help;
}

void AttachEarlyReleaseAlert(CarController& car) {
    Canvas* canvas = UiKit::MakeCanvas("EarlyReleaseAlert", 30);
    Transform* root = canvas->transform();
    GameObject* shade = UiKit::Node("Shade", root, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    UiKit::Fill(shade);
    UiKit::Panel("Dim", shade->transform(), Color(0.f, 0.f, 0.05f, 0.45f), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    Image* card =
        UiKit::Panel("Card", shade->transform(), Color::Bytes(30, 36, 60, 255), {0.5f, 0.5f}, {0, 0}, {900, 640});
    Transform* c = card->transform();
    UiKit::Label("Title", c, "Too early!", 96, {0.5f, 1.f}, {0, -60}, {860, 130}, TextAnchor::MiddleCenter,
                 Color::Bytes(255, 120, 90));
    UiKit::Label("Body", c, "Keep your finger down\nuntil the car reaches the turn.", 52, {0.5f, 0.5f}, {0, 40},
                 {820, 200});
    Image* face = UiKit::Panel("ContinueButton", c, Color::Bytes(60, 200, 110), {0.5f, 0.f}, {0, 70}, {520, 150});
    UiKit::Label("ContinueLabel", face->transform(), "CONTINUE", 72, {0.5f, 0.5f}, {0, 0}, {520, 150});
    auto* button = face->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    button->onClick.Add([] {
        // The run display forwards the button to the car; without one, go straight to it.
        if (GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get())
            d->ContinueDrift();
        else if (CarController* live = CarController::instance.get())
            live->ContinueDrift();
    });
    face->gameObject()->AddComponent<DefaultButton>();
    car.gamePlayAlert = shade->transform();
    shade->SetActive(false);
}
