#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class GameObject;
class RawImage;
class RectTransform;

// The main screen's language panel: one button per language. A language chooses which of a set
// of pictures the main screen shows (each picture carries the screen's words in one language);
// the choice is stored. Opening it closes the settings panel.
//
// A picture is an object (a panel of texts drawn in its language); showing one hides the others.
// They are children of mainLanguage_Screen_RawImage, the frame the screen shows them in.
class MoreLanguage : public Component {
public:
    static constexpr std::string_view kLanguageKey = "languageFlag_No";

    Ref<RectTransform> moreLanguageButtons;
    Vector3 moreButtonsActualPosL{0.f};
    Vector3 moreButtonsTargetPosL{0.f};
    static bool is_Language;
    bool temp_Language_On = false;
    float dur = 0.1f;
    std::vector<Ref<GameObject>> mainLanguage_Screen;
    Ref<RawImage> mainLanguage_Screen_RawImage;
    int languageFlag_No = 0;

    // Button handlers.
    void moreLanguage_Buttons_Sett(bool isButtonclicked);
    // `number` is 1-based; one outside 1 .. the number of pictures picks the nearest.
    void selectLanguage_No(int number);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // A stored or given index within the pictures there are.
    int ClampIndex(int index) const;

    static void ResetStatics();

private:
    void Slide(const Vector3& to);
    void ShowPicture();
};
