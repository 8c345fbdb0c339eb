#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class GameObject;
class RawImage;

// The main screen's opening: after an endless game over a full-screen cover fades out while two
// doors fold away sideways, onto the main screen with the game-over panel over it. An ordinary
// visit shows the title and nothing else moves.
class MainMenu : public Component {
public:
    static constexpr float kOpeningSeconds = 1.3f;
    static Event<> OnBgAnimationCompleted;

    Ref<RawImage> bg;  // the full-screen cover
    Ref<GameObject> title;
    Ref<GameObject> door, door1;
    // Shown when the run just ended set a new best and no run manager is left to show its caption.
    Ref<GameObject> newBestBadge;

    void Awake() override;
    void Start() override;

    // Called by the opening animation, never by buttons.
    void FadeOut(float val);
    void DeactiveImage();

    static void ResetStatics();
};
