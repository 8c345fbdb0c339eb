#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class RawImage;
class RectTransform;
class Texture2D;

// The main screen's settings panel: slides in from the left with the sound and music switches.
// The switches set the sound manager's flags and volumes and store the flags at once. Opening it
// closes the language panel.
class MoreButtonSetting : public Component {
public:
    Ref<RectTransform> moreButtons;
    Vector3 moreButtonsActualPos{0.f};  // open: its place in the layout
    Vector3 moreButtonsTargetPos{0.f};  // closed: off screen to the left
    Ref<RawImage> upDownArrow;
    std::shared_ptr<Texture2D> upTexture, downTexture;
    Ref<RawImage> SoundONOFF;
    std::shared_ptr<Texture2D> OnSoundTexture, OffSoundTexture;
    Ref<RawImage> MusicONOFF;
    std::shared_ptr<Texture2D> OnMusicTexture, OffMusicTexture;
    static bool is_MoreButtons;
    bool tempButton_On = false;
    float dur = 0.1f;

    // Button handlers.
    void moreButtonsSetting(bool isButtonclicked);
    void OnSoundButtonClick(bool isButtonclicked);
    void OnMusicButtonClick(bool isButtonclicked);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void Slide(const Vector3& to);
    void SetArrow(const std::shared_ptr<Texture2D>& texture);
    static void Store(std::string_view key, bool on, bool pressed);
};
