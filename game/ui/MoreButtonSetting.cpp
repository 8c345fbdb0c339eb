#include "game/ui/MoreButtonSetting.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/ui/MoreLanguage.h"

bool MoreButtonSetting::is_MoreButtons = false;

void MoreButtonSetting::ResetStatics() { is_MoreButtons = false; }

void MoreButtonSetting::Start() {
    // The panel starts closed on every visit, so its flag starts closed too: a flag left open by
    // an earlier visit would make the first press "close" the closed panel.
    is_MoreButtons = false;
    tempButton_On = false;
    if (RectTransform* panel = moreButtons.get()) {
        Transform* t = panel->transform();
        moreButtonsActualPos = t->localPosition();
        moreButtonsTargetPos = {-static_cast<float>(Screen::width) * 2.5f - panel->rect().width, moreButtonsActualPos.y,
                                moreButtonsActualPos.z};
        t->SetLocalPosition(moreButtonsTargetPos);
    }
    SetArrow(upTexture);
    OnSoundButtonClick(false);
    OnMusicButtonClick(false);
}

void MoreButtonSetting::Update() {
    // The language panel opened: this one goes.
    if (!is_MoreButtons && tempButton_On) {
        tempButton_On = false;
        Slide(moreButtonsTargetPos);
        SetArrow(upTexture);
    }
}

void MoreButtonSetting::OnDestroy() { Tween::CancelOwned(this); }

void MoreButtonSetting::moreButtonsSetting(bool isButtonclicked) {
    tempButton_On = true;
    if (isButtonclicked) is_MoreButtons = !is_MoreButtons;
    Debug::Log(is_MoreButtons ? "True" : "False");
    if (is_MoreButtons) {
        Slide(moreButtonsActualPos);
        SetArrow(downTexture);
        MoreLanguage::is_Language = false;
    } else {
        Slide(moreButtonsTargetPos);
        SetArrow(upTexture);
    }
}

void MoreButtonSetting::OnSoundButtonClick(bool isButtonclicked) {
    if (isButtonclicked) SoundManager::isSoundOn = !SoundManager::isSoundOn;
    const bool on = SoundManager::isSoundOn;
    if (RawImage* r = SoundONOFF.get()) r->texture = on ? OnSoundTexture : OffSoundTexture;
    SoundManager::ApplySoundFlag();
    Store(SoundManager::kSoundEnabledKey, on, isButtonclicked);
}

void MoreButtonSetting::OnMusicButtonClick(bool isButtonclicked) {
    if (isButtonclicked) SoundManager::isMusicOn = !SoundManager::isMusicOn;
    const bool on = SoundManager::isMusicOn;
    if (RawImage* r = MusicONOFF.get()) r->texture = on ? OnMusicTexture : OffMusicTexture;
    SoundManager::ApplyMusicFlag();
    Store(SoundManager::kMusicEnabledKey, on, isButtonclicked);
}

// Without a sound manager the flags were never read from the store: applying them at start must
// not overwrite what the player chose with the defaults. A press is the player's choice.
void MoreButtonSetting::Store(std::string_view key, bool on, bool pressed) {
    if (!SoundManager::instance && !pressed) return;
    PlayerPrefs::SetInt(key, on ? 0 : 1);
}

// Real time: the panel answers at once whatever the game's clock is doing.
void MoreButtonSetting::Slide(const Vector3& to) {
    RectTransform* panel = moreButtons.get();
    if (!panel) return;
    Tween::CancelOwned(this);
    Tween::MoveLocal(panel->gameObject(), to, dur).SetEase(Ease::Linear).SetIgnoreTimeScale().SetOwner(this);
}

void MoreButtonSetting::SetArrow(const std::shared_ptr<Texture2D>& texture) {
    if (RawImage* r = upDownArrow.get()) r->texture = texture;
}
