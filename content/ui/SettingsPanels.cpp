/*
 * Builds the main screen's settings and language panels: objects, layout, icons and click
 * handlers. The icons are inside/outside tests over a -1..1 square that UiKit::DrawnIcon turns
 * into textures, and the small builders below place plates, cards and pictures around zero-sized
 * corner docks. The sliding, switching and language choice are left to MoreButtonSetting and
 * MoreLanguage, whose fields are filled here and whose methods the buttons call. Both components
 * sit on a dock that is switched off before they are added and on again once their fields are set,
 * an order that has to be kept.
 */
#include "content/ui/SettingsPanels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "game/audio/SoundManager.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/MoreButtonSetting.h"
#include "game/ui/MoreLanguage.h"
#include "game/ui/TweenEffect.h"
#include "game/ui/ZunCanvasScaler.h"

namespace {

constexpr float kPi = 3.14159265f;
const Color kPlate = Color::Bytes(48, 118, 222);
// An alpha of 235 out of 255 lets a little of the scene through the toggles, while kPlate gives no
// alpha of its own.
const Color kToggle = Color::Bytes(22, 28, 52, 235);

// ---------------------------------------------------------------------------------------------
// Icons: white shapes with soft edges over -1..1 (y up), tinted by their image's colour.

std::shared_ptr<Texture2D> Icon(const char* name, const std::function<bool(float, float)>& inside, int size = 128) {
    // DrawnIcon caches by name and size, so a name must stand for one shape. That is why the two
    // states of a picture go by different names, such as "SoundOn" and "SoundOff": under a shared
    // name the second state would get the first one's picture.
    return UiKit::DrawnIcon(name, size, inside);
}

// The band lies half of `width` to either side of radius `r`: r = 0.38 with width 0.13 covers
// distances 0.315 to 0.445 from (cx, cy).
bool Ring(float u, float v, float cx, float cy, float r, float width) {
    const float d = std::hypot(u - cx, v - cy);
    return std::abs(d - r) <= width * 0.5f;
}

// A line from (ax, ay) to (bx, by) of the given width.
bool Stroke(float u, float v, float ax, float ay, float bx, float by, float width) {
    const float dx = bx - ax, dy = by - ay;
    // The point is projected on the line and held between its ends, which gives the stroke round
    // caps. The two ends must differ, or this divides by zero.
    const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(u - (ax + t * dx), v - (ay + t * dy)) <= width * 0.5f;
}

// A chevron pointing up (`up`) or down.
std::shared_ptr<Texture2D> ArrowIcon(bool up) {
    return Icon(up ? "ArrowUp" : "ArrowDown", [up](float u, float v) {
        // Mirroring v lets both chevrons share the same two strokes, which meet at (0, 0.35)
        // before the flip.
        const float y = up ? v : -v;
        return Stroke(u, y, -0.6f, -0.25f, 0.f, 0.35f, 0.26f) || Stroke(u, y, 0.f, 0.35f, 0.6f, -0.25f, 0.26f);
    });
}

// The loudspeaker shared by both sound pictures: a small box overlapping a cone that opens to the
// right. The cone's half height grows from 0.25 at u = -0.5 to about 0.77 at u = 0.05, so whatever
// is drawn to the right of 0.05 stands clear of it.
bool Speaker(float u, float v) {
    const bool box = u >= -0.8f && u <= -0.45f && std::abs(v) <= 0.25f;
    const bool cone = u >= -0.5f && u <= 0.05f && std::abs(v) <= 0.25f + (u + 0.5f) * 0.95f;
    return box || cone;
}

std::shared_ptr<Texture2D> SoundIcon(bool on) {
    return Icon(on ? "SoundOn" : "SoundOff", [on](float u, float v) {
        if (Speaker(u, v)) return true;
        if (on) {
            // Two waves in front of the cone.
            const bool front = u > 0.1f && std::abs(std::atan2(v, u - 0.05f)) < 0.85f;
            // The waves are cut from two rings around (0.05, 0), kept within 0.85 radians (about
            // 49 degrees) of straight right. The outer one reaches 0.05 + 0.7 + 0.065 = 0.815,
            // inside the picture's edge.
            return front && (Ring(u, v, 0.05f, 0.f, 0.38f, 0.13f) || Ring(u, v, 0.05f, 0.f, 0.7f, 0.13f));
        }
        // Off shows a cross in place of the waves, centred at u = 0.575.
        return Stroke(u, v, 0.3f, -0.35f, 0.85f, 0.35f, 0.16f) || Stroke(u, v, 0.3f, 0.35f, 0.85f, -0.35f, 0.16f);
    });
}

// Two notes joined by a beam. The right note is the left one raised by 0.14 (head -0.5 to -0.36,
// stem top 0.62 to 0.76), and the beam climbs by the same 0.14, so the three parts have to be
// moved together.
bool Notes(float u, float v) {
    const auto head = [](float u0, float v0, float cx, float cy) {
        // Dividing by the half axes turns the ellipse test into a unit circle test: a head is 0.48
        // wide and 0.34 high.
        const float x = (u0 - cx) / 0.24f, y = (v0 - cy) / 0.17f;
        return x * x + y * y <= 1.f;
    };
    const bool heads = head(u, v, -0.42f, -0.5f) || head(u, v, 0.42f, -0.36f);
    // A stem starts at its head's centre height and overlaps the head's right edge (-0.25 to -0.15
    // against an edge at -0.18), so no gap shows between them.
    const bool stems = (u >= -0.25f && u <= -0.15f && v >= -0.5f && v <= 0.62f) ||
                       (u >= 0.59f && u <= 0.69f && v >= -0.36f && v <= 0.76f);
    const bool beam = Stroke(u, v, -0.2f, 0.6f, 0.64f, 0.74f, 0.2f);
    return heads || stems || beam;
}

std::shared_ptr<Texture2D> MusicIcon(bool on) {
    return Icon(on ? "MusicOn" : "MusicOff", [on](float u, float v) {
        if (Notes(u, v)) return true;
        // The slash has the same white as the notes, so it merges with them where they cross and
        // shows where it runs past them.
        return !on && Stroke(u, v, -0.85f, -0.85f, 0.85f, 0.85f, 0.16f);
    });
}

// The tests run from the outside in: beyond 0.9 is empty, 0.76 to 0.9 is the rim, and the lines
// are drawn inside that.
std::shared_ptr<Texture2D> GlobeIcon() {
    return Icon("Globe", [](float u, float v) {
        const float r = std::hypot(u, v);
        if (r > 0.9f) return false;
        if (r > 0.76f) return true;
        const float e = u / 0.36f;  // the meridian ellipse
        // The 0.2 tolerance is relative to the ellipse, so the meridian is thin at the equator (u
        // from 0.288 to 0.432) and thickens toward the poles, where it runs into the rim.
        const bool meridian = std::abs(std::sqrt(e * e + (v / 0.83f) * (v / 0.83f)) - 1.f) < 0.2f;
        // The straight lines are the axis, the equator and two parallels at v = 0.45 and -0.45,
        // each 0.12 thick.
        return meridian || std::abs(u) < 0.06f || std::abs(v) < 0.06f || std::abs(std::abs(v) - 0.45f) < 0.06f;
    });
}

// ---------------------------------------------------------------------------------------------
// Pieces

// A node placed from its parent's corner `anchor`, centred on `position`.
GameObject* Centred(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = UiKit::Node(name, parent, anchor, position, size);
    // Node uses the anchor as the pivot too, which would put the node's own corner at `position`,
    // so the rect is set again with a central pivot. A 140 wide toggle at x = 100 then spans 30 to
    // 170 rather than 100 to 240.
    RectTransform::Of(go)->Set(anchor, {0.5f, 0.5f}, position, size);
    return go;
}

// A corner of the canvas that the panels hang from: its children's local positions are their
// places from that corner whatever the screen's size, so a slide's end points stay valid.
Transform* Dock(const std::string& name, Transform* canvas, Vector2 corner) {
    // With no size, the dock's corners and centre are one point, so a child lands in the same
    // place whatever anchor it uses.
    GameObject* dock = UiKit::Node(name, canvas, corner, {0.f, 0.f}, {0.f, 0.f});
    return dock->transform();
}

// `texture` may be null, as it is for the arrow and the switch pictures, whose textures go to
// MoreButtonSetting instead. The image ignores the pointer so that a press reaches the plate
// beneath it.
RawImage* IconImage(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                    std::shared_ptr<Texture2D> texture) {
    GameObject* go = Centred(name, parent, {0.5f, 0.5f}, position, size);
    auto* img = go->AddComponent<RawImage>();
    img->texture = std::move(texture);
    img->raycastTarget = false;
    return img;
}

// The common button of both panels: plate, light edge, click handler and press effect on one
// object. The handler is added without a test for an empty function, unlike in UiKit::PushButton,
// so callers must pass a real one.
Button* PlateButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                    Color plate, ButtonEffect::EffectType effect, std::function<void()> onClick) {
    GameObject* go = Centred(name, parent, anchor, position, size);
    auto* img = go->AddComponent<Image>();
    img->color = plate;
    auto* edge = go->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 150);
    edge->effectDistance = {4.f, -4.f};
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = img;
    button->onClick.Add(std::move(onClick));
    go->AddComponent<ButtonEffect>()->effectType = effect;
    return button;
}

void Click() { SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS); }

// A gentle bob, so the toggles read as something to press.
void Float(GameObject* icon, float by) {
    // The tween goes on the picture, not on the button that holds it, so the area to press stays
    // still while the picture moves.
    auto* bob = icon->AddComponent<TweenEffect>();
    bob->targetPos = {0.f, by, 0.f};
    bob->_time = 0.9f;
    bob->effect = Ease::InOutSine;
}

// The card is placed by its centre from its dock, so `position` is also its distance from the
// dock's corner of the canvas.
Image* Card(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    GameObject* go = Centred(name, parent, {0.f, 0.f}, position, size);
    auto* img = go->AddComponent<Image>();
    img->color = UiKit::kCard;
    auto* edge = go->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 70);
    edge->effectDistance = {5.f, -5.f};
    return img;
}

// A switch: a square plate with the state's picture, and its caption under it.
Button* Switch(const std::string& name, Transform* card, float x, const std::string& caption,
               std::function<void()> onClick, RawImage** picture) {
    // Plate and caption share a card 260 high, -130 to 130 around its centre. The plate covers -53
    // to 97 and the caption -118 to -62, which leaves 9 units between them. The picture has no
    // texture yet and is handed back through `picture`, which must not be null.
    Button* b = PlateButton(name, card, {0.5f, 0.5f}, {x, 22.f}, {170.f, 150.f}, kPlate,
                            ButtonEffect::EffectType::moveDown, std::move(onClick));
    *picture = IconImage(name + "Picture", b->transform(), {0.f, 0.f}, {118.f, 118.f}, nullptr);
    UiKit::Label(name + "Caption", card, caption, 40, {0.5f, 0.5f}, {x, -90.f}, {250.f, 56.f});
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings

SettingsPanel BuildSettingsPanel(Transform* canvas, Vector2 togglePosition, Vector2 panelPosition) {
    SettingsPanel out;
    Transform* dock = Dock("SettingsDock", canvas, {0.f, 0.f});
    // Off while it is being built, so that MoreButtonSetting does not start before its panel,
    // arrow, pictures and textures are set.
    dock->gameObject()->SetActive(false);
    auto* settings = dock->gameObject()->AddComponent<MoreButtonSetting>();
    out.settings = settings;
    // The click handlers hold this reference and test it before use, because a button's handler
    // may outlast the component.
    Ref<MoreButtonSetting> ref = settings;

    out.toggle = PlateButton("SettingsButton", dock, {0.f, 0.f}, togglePosition, {140.f, 140.f}, kToggle,
                             ButtonEffect::EffectType::zoomOut, [ref] {
                                 Click();
                                 if (ref) ref->moreButtonsSetting(true);
                             });
    // The arrow starts without a texture; the component gets the image together with both chevrons
    // to choose from.
    RawImage* arrow = IconImage("Arrow", out.toggle->transform(), {0.f, 0.f}, {96.f, 96.f}, nullptr);
    Float(arrow->gameObject(), 8.f);
    settings->upDownArrow = arrow;
    settings->upTexture = ArrowIcon(true);
    settings->downTexture = ArrowIcon(false);

    // At the default place the card covers y from 200 to 460, while the toggle ends at 90 + 70 =
    // 160, so the open panel leaves the toggle free to be pressed again.
    Image* card = Card("SettingsPanel", dock, panelPosition, {600.f, 260.f});
    out.panel = card->rectTransform();
    settings->moreButtons = out.panel;
    RawImage* soundPicture = nullptr;
    RawImage* musicPicture = nullptr;
    // The switch sounds after it has switched: turning sound off is silent, turning it on clicks.
    out.sound = Switch(
        "SoundButton", card->transform(), -140.f, "SOUND",
        [ref] {
            if (ref) ref->OnSoundButtonClick(true);
            Click();
        },
        &soundPicture);
    out.music = Switch(
        "MusicButton", card->transform(), 140.f, "MUSIC",
        [ref] {
            if (ref) ref->OnMusicButtonClick(true);
            Click();
        },
        &musicPicture);
    // The pictures exist once Switch has filled the two pointers, so this has to follow both
    // calls.
    settings->SoundONOFF = soundPicture;
    settings->OnSoundTexture = SoundIcon(true);
    settings->OffSoundTexture = SoundIcon(false);
    settings->MusicONOFF = musicPicture;
    settings->OnMusicTexture = MusicIcon(true);
    settings->OffMusicTexture = MusicIcon(false);
    // Last step: the component now wakes with its fields complete.
    dock->gameObject()->SetActive(true);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Languages

const std::vector<LanguagePicture>& LanguagePictures() {
    // The order is a contract: entry i becomes picture i in MoreLanguage and the button that
    // selects number i + 1. The list is built on first use and lives as long as the program, so
    // references to it stay valid.
    static const std::vector<LanguagePicture> pictures = {
        {"English", "Hold to drift. Release to turn.", "Land in the green lane for a perfect drift!"},
        {"Español", "Mantén para derrapar. Suelta para girar.", "¡Entra en el carril verde: derrape perfecto!"},
        {"Deutsch", "Halten zum Driften. Loslassen zum Abbiegen.", "Triff die grüne Spur für den perfekten Drift!"},
        {"Français", "Maintiens pour déraper. Relâche pour tourner.", "Vise la voie verte : dérapage parfait !"},
        {"Русский", "Держи — дрифт. Отпусти — поворот.", "Попади в зелёную полосу — идеальный дрифт!"},
    };
    return pictures;
}

namespace {

// The screen's words in one language: the title, the game in one line and the perfect drift.
GameObject* Picture(const LanguagePicture& lang, Transform* frame, Vector2 size) {
    // The lines are placed down from the top edge, not spread over the height. In a block 620
    // high, top is 310 and the last line is centred at -240, ending at -265. A block lower than
    // 575 would push that line past its bottom edge.
    GameObject* picture = UiKit::Node("Picture_" + lang.name, frame, {0.5f, 0.5f}, {0.f, 0.f}, size);
    Transform* p = picture->transform();
    const float top = size.y * 0.5f;
    UiKit::Label("Title", p, "CORNERLINE", 130, {0.5f, 0.5f}, {0.f, top - 200.f}, {size.x - 40.f, 200.f},
                 TextAnchor::MiddleCenter, Color::Bytes(255, 214, 70));
    Text* tagline =
        UiKit::Label("Tagline", p, lang.tagline, 58, {0.5f, 0.5f}, {0.f, top - 360.f}, {size.x - 60.f, 96.f});
    Text* hint = UiKit::Label("Hint", p, lang.hint, 44, {0.5f, 0.5f}, {0.f, top - 460.f}, {size.x - 60.f, 80.f},
                              TextAnchor::MiddleCenter, Color::Bytes(140, 255, 160));
    for (Text* t : {tagline, hint}) {
        // Translations differ in length, so a long line shrinks, down to 26, rather than
        // overflowing. The upper limit is the label's own size: 58 for the tagline, 44 for the
        // hint.
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 26;
        t->resizeTextMaxSize = t->fontSize;
    }
    UiKit::Label("LanguageName", p, lang.name, 34, {0.5f, 0.5f}, {0.f, top - 550.f}, {400.f, 50.f},
                 TextAnchor::MiddleCenter, Color::Bytes(170, 180, 210));
    return picture;
}

}  // namespace

// Two canvases are involved: the pictures go on a new one above `canvas`, the toggle and the card
// on `canvas` itself. MoreLanguage ties them together, holding the frame, the pictures and the
// card, and the buttons call it by number.
LanguagePanel BuildLanguagePanel(Canvas* canvas, Vector2 togglePosition, Vector2 panelPosition, Vector2 picturePosition,
                                 Vector2 pictureSize, Color backdrop) {
    LanguagePanel out;
    const std::vector<LanguagePicture>& languages = LanguagePictures();

    // The pictures: a display-only canvas without a CanvasScaler (one unit a pixel), its block
    // fitted to the screen by the scaler when the canvas wakes.
    GameObject* picturesObject = GameObject::Create("LanguagePictures");
    // The new canvas is an object of its own, not a child of `canvas`, so the layer has to be
    // copied.
    picturesObject->layer = canvas->gameObject()->layer;
    picturesObject->SetActive(false);
    out.pictures = picturesObject->AddComponent<Canvas>();
    out.pictures->sortingOrder = canvas->sortingOrder + 1;
    // This canvas lies above the one with the buttons, so it must let presses through.
    out.pictures->receivesEvents = false;
    GameObject* frame =
        Centred("LanguagePicture", picturesObject->transform(), {0.5f, 0.5f}, picturePosition, pictureSize);
    out.pictureFrame = frame->AddComponent<RawImage>();
    out.pictureFrame->color = backdrop;
    out.pictureFrame->raycastTarget = false;
    picturesObject->AddComponent<ZunCanvasScaler>()->UI_SCALE_MODE = ZunCanvasScaler::UiScaleMode::MatchWidth;

    Transform* left = Dock("LanguagePanelDock", canvas->transform(), {0.f, 0.f});
    Transform* right = Dock("LanguageDock", canvas->transform(), {1.f, 0.f});
    // Off until the card and the buttons exist, for the same reason as the settings dock.
    right->gameObject()->SetActive(false);
    auto* language = right->gameObject()->AddComponent<MoreLanguage>();
    out.language = language;
    Ref<MoreLanguage> ref = language;
    language->mainLanguage_Screen_RawImage = out.pictureFrame;
    for (const LanguagePicture& lang : languages) {
        GameObject* picture = Picture(lang, frame->transform(), pictureSize);
        // The pictures start hidden; showing the chosen one is left to MoreLanguage.
        picture->SetActive(false);
        language->mainLanguage_Screen.emplace_back(picture);
    }
    // The pictures' canvas wakes before the dock with MoreLanguage does, so the component starts
    // with its frame already active.
    picturesObject->SetActive(true);

    // The caller counts x leftward from the right corner, canvas units run rightward, hence the
    // minus: 100 becomes -100.
    out.toggle = PlateButton("LanguageButton", right, {0.f, 0.f}, {-togglePosition.x, togglePosition.y}, {140.f, 140.f},
                             kToggle, ButtonEffect::EffectType::zoomOut, [ref] {
                                 Click();
                                 if (ref) ref->moreLanguage_Buttons_Sett(true);
                             });
    RawImage* globe = IconImage("Globe", out.toggle->transform(), {0.f, 0.f}, {100.f, 100.f}, GlobeIcon());
    Float(globe->gameObject(), 6.f);

    // A column of 190 per language plus a margin of 40. Five languages give 990, which centred at
    // 540 covers 45 to 1035 of the 1080 wide layout; a sixth would give 1180 and no longer fit.
    const float width = 190.f * static_cast<float>(languages.size()) + 40.f;
    Image* card = Card("LanguagePanel", left, panelPosition, {width, 190.f});
    out.panel = card->rectTransform();
    language->moreLanguageButtons = out.panel;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // Centres the row on the card: five buttons land at -380, -190, 0, 190 and 380. They are
        // 176 wide, so 14 units stay between neighbours.
        const float x = (static_cast<float>(i) - (static_cast<float>(languages.size()) - 1.f) * 0.5f) * 190.f;
        // selectLanguage_No is given numbers from 1, not 0. The number is captured by value, so a
        // button keeps its own after the loop moves on.
        const int number = static_cast<int>(i) + 1;
        Button* b = PlateButton("Language_" + languages[i].name, card->transform(), {0.5f, 0.5f}, {x, 0.f},
                                {176.f, 130.f}, kPlate, ButtonEffect::EffectType::moveDown, [ref, number] {
                                    Click();
                                    if (ref) ref->selectLanguage_No(number);
                                });
        Text* t = UiKit::Label("Language_" + languages[i].name + "Label", b->transform(), languages[i].name, 38,
                               {0.5f, 0.5f}, {0.f, 0.f}, {170.f, 120.f});
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 24;
        t->resizeTextMaxSize = 38;
        out.choices.push_back(b);
    }
    right->gameObject()->SetActive(true);
    return out;
}

// Relies on the default places, where the two toggles mirror each other 100 units in from the
// bottom corners.
MainScreenPanels BuildMainScreenPanels(Canvas* canvas) {
    MainScreenPanels out;
    out.settings = BuildSettingsPanel(canvas->transform());
    out.language = BuildLanguagePanel(canvas);
    return out;
}
