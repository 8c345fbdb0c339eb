/*
 * Slides the language panel in and out and shows the one picture that languageFlag_No selects.
 * Start has to run first: it records the open position, derives the closed one and reads the
 * stored choice. The two panels exclude each other through static flags: opening this one clears
 * MoreButtonSetting's flag, and when is_Language is cleared from outside, Update notices and
 * slides this panel away.
 */
#include "game/ui/MoreLanguage.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/MoreButtonSetting.h"

bool MoreLanguage::is_Language = false;

void MoreLanguage::ResetStatics() { is_Language = false; }

int MoreLanguage::ClampIndex(int index) const {
    const int last = static_cast<int>(mainLanguage_Screen.size()) - 1;
    // With four pictures, 7 becomes 3 and -1 becomes 0. An empty list is answered first, because
    // std::clamp is undefined when its upper bound is below the lower one.
    return last < 0 ? 0 : std::clamp(index, 0, last);
}

void MoreLanguage::Start() {
    // Closed on every visit, flag included (see MoreButtonSetting::Start).
    is_Language = false;
    temp_Language_On = false;
    if (RectTransform* panel = moreLanguageButtons.get()) {
        Transform* t = panel->transform();
        moreButtonsActualPosL = t->localPosition();
        // A screen 1000 wide and a panel 400 wide give x = -2900; y and z stay, so the slide is
        // purely sideways.
        moreButtonsTargetPosL = {-static_cast<float>(Screen::width) * 2.5f - panel->rect().width,
                                 moreButtonsActualPosL.y, moreButtonsActualPosL.z};
        t->SetLocalPosition(moreButtonsTargetPosL);
    }
    const int stored = PlayerPrefs::GetInt(kLanguageKey, 0);
    // The corrected index is only shown: the stored value stays as it was until a language is
    // picked.
    languageFlag_No = ClampIndex(stored);
    if (languageFlag_No != stored)
        Debug::LogWarning("Stored language " + std::to_string(stored) + " is not known; showing " +
                          std::to_string(languageFlag_No));
    ShowPicture();
}

void MoreLanguage::Update() {
    // The settings panel opened: this one goes.
    if (!is_Language && temp_Language_On) {
        // Cleared so that the closing slide starts once; otherwise each frame would cancel and
        // restart it.
        temp_Language_On = false;
        Slide(moreButtonsTargetPosL);
        Debug::Log("Language AAAAAAA");
        ShowPicture();
    }
}

void MoreLanguage::OnDestroy() { Tween::CancelOwned(this); }

void MoreLanguage::moreLanguage_Buttons_Sett(bool isButtonclicked) {
    // Tells Update that a closed flag still needs its slide. After a closing press Update
    // therefore repeats the slide once, to the same target.
    temp_Language_On = true;
    if (isButtonclicked) is_Language = !is_Language;
    Debug::Log(is_Language ? "True" : "False");
    if (is_Language) {
        Slide(moreButtonsActualPosL);
        MoreButtonSetting::is_MoreButtons = false;
    } else {
        Slide(moreButtonsTargetPosL);
    }
    ShowPicture();
}

void MoreLanguage::selectLanguage_No(int number) {
    // Buttons count from 1 and pictures from 0, so 3 selects index 2, and 0 gives -1, which is
    // clamped to 0.
    languageFlag_No = ClampIndex(number - 1);
    if (languageFlag_No != number - 1)
        Debug::LogWarning("No language " + std::to_string(number) + "; showing " + std::to_string(languageFlag_No + 1));
    ShowPicture();
    PlayerPrefs::SetInt(kLanguageKey, languageFlag_No);
}

void MoreLanguage::Slide(const Vector3& to) {
    RectTransform* panel = moreLanguageButtons.get();
    if (!panel) return;
    Tween::CancelOwned(this);
    Tween::MoveLocal(panel->gameObject(), to, dur).SetEase(Ease::Linear).SetIgnoreTimeScale().SetOwner(this);
}

void MoreLanguage::ShowPicture() {
    for (std::size_t i = 0; i < mainLanguage_Screen.size(); ++i)
        if (GameObject* picture = mainLanguage_Screen[i].get())
            picture->SetActive(static_cast<int>(i) == languageFlag_No);
}
