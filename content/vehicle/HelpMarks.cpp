#include <string>

#include "content/ui/UiKit.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "game/ui/DefaultButton.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

namespace {
const Color kHoldColour = Color::Bytes(255, 214, 60);
const Color kReleaseColour = Color::Bytes(90, 235, 120);

struct MarkIcons {
    std::shared_ptr<Texture2D> finger = UiKit::FingerIcon();
    std::shared_ptr<Texture2D> ring = UiKit::RingIcon();
    std::shared_ptr<Texture2D> lift = UiKit::ArrowUpIcon();
};

Image* Icon(const std::string& name, Transform* parent, const std::shared_ptr<Texture2D>& texture, Color colour,
            Vector2 pivot, Vector2 position, Vector2 size) {
    Image* img = UiKit::Panel(name, parent, colour, {0.5f, 1.f}, position, size);
    img->rectTransform()->Set({0.5f, 1.f}, pivot, position, size);
    img->sprite = texture;
    // The marks sit where the player presses: they must not take the press from the car.
    img->raycastTarget = false;
    auto* edge = img->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(20, 24, 40, 200);
    edge->effectDistance = {4.f, -4.f};
    return img;
}

// A hand whose fingertip presses in a ring (the hold) or lifts off it by an arrow (the release),
// on one side of the road, and the hint text under it.
Transform* Mark(Transform* parent, const std::string& name, float side, const Color& colour, bool lift,
                const MarkIcons& icons) {
    GameObject* mark = UiKit::Node(name, parent, {0.5f, 0.f}, {side * 250.f, 560.f}, {520.f, 420.f});
    Icon("Ring", mark->transform(), icons.ring, Color(colour.r, colour.g, colour.b, 0.75f), {0.5f, 0.5f}, {0, -110},
         {200, 200});
    // "Finger" stands with its tip on the ring's centre, where the player presses.
    Icon("Finger", mark->transform(), icons.finger, colour, {0.5f, UiKit::kFingertip}, {0, -110 + (lift ? 40 : 0)},
         {230, 230});
    if (lift) Icon("Lift", mark->transform(), icons.lift, colour, {0.5f, 0.5f}, {-side * 150.f, -60}, {90, 90});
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
    const MarkIcons icons;
    help->holdHelp_LeftCorner = Mark(root, "HoldHelp_Left", -1.f, kHoldColour, false, icons);
    help->holdHelp_RightCorner = Mark(root, "HoldHelp_Right", 1.f, kHoldColour, false, icons);
    help->releaseHelp_LeftCorner = Mark(root, "ReleaseHelp_Left", -1.f, kReleaseColour, true, icons);
    help->releaseHelp_RightCorner = Mark(root, "ReleaseHelp_Right", 1.f, kReleaseColour, true, icons);
    canvas->gameObject()->SetActive(true);
    return help;
}

void AttachEarlyReleaseAlert(CarController& car) {
    Canvas* canvas = UiKit::MakeCanvas("EarlyReleaseAlert", 30);
    // A window like the run's others: a dimmed backdrop, an opaque card, its title on a band.
    UiKit::Window w =
        UiKit::MakeWindow("Shade", canvas->transform(), "Too early!", {900, 760}, Color::Bytes(255, 120, 90));
    Transform* c = w.card->transform();
    Text* body = UiKit::Label("Body", c, "Keep your finger down\nuntil the car reaches the turn.", 52, {0.5f, 0.5f},
                              {0, 60}, {820, 220});
    body->resizeTextForBestFit = true;
    body->resizeTextMinSize = 32;
    body->resizeTextMaxSize = 52;
    Button* button = UiKit::PushButton("ContinueButton", c, "CONTINUE", {0.5f, 0.f}, {0, 70}, {560, 150},
                                       Color::Bytes(60, 200, 110), {}, 72);
    button->onClick.Add([] {
        // The run display forwards the button to the car; without one, go straight to it.
        if (GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get())
            d->ContinueDrift();
        else if (CarController* live = CarController::instance.get())
            live->ContinueDrift();
    });
    button->gameObject()->AddComponent<DefaultButton>();
    car.gamePlayAlert = w.root->transform();
    w.root->SetActive(false);
}
