#pragma once
// The main screen's two slide-out panels, each with the button that opens and closes it:
// the settings (sound and music switches) and the languages (one button per language, and the
// language's picture: the screen's title and captions written in that language).
//
//   Canvas* canvas = UiKit::MakeCanvas("MainMenu");
//   ...
//   BuildMainScreenPanels(canvas);
//
// or, to place them yourself, BuildSettingsPanel(canvas->transform(), ...) and
// BuildLanguagePanel(canvas, ...). Positions are canvas units of the 1080x1920 layout; the
// toggles and panels are anchored to the canvas's bottom corners. The sound manager of the scene
// must be built first (the switches set its volumes when the panel starts).
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

class Button;
class Canvas;
class GameObject;
class MoreButtonSetting;
class MoreLanguage;
class RawImage;
class RectTransform;
class Transform;

struct SettingsPanel {
    MoreButtonSetting* settings = nullptr;
    Button* toggle = nullptr;  // opens and closes the panel
    Button* sound = nullptr;   // the sound switch
    Button* music = nullptr;   // the music switch
    RectTransform* panel = nullptr;
};

// The toggle at `togglePosition` from the canvas's bottom-left corner, the panel above it (its
// open place `panelPosition`, its centre from the same corner).
SettingsPanel BuildSettingsPanel(Transform* canvas, Vector2 togglePosition = {100.f, 90.f},
                                 Vector2 panelPosition = {330.f, 330.f});

// One language the pictures are written in: its name in itself and the screen's captions.
struct LanguagePicture {
    std::string name;     // on its button, in the language itself
    std::string tagline;  // the game in one line
    std::string hint;     // the perfect drift
};
// English, Español, Deutsch, Français, Русский, in the order of their buttons.
const std::vector<LanguagePicture>& LanguagePictures();

struct LanguagePanel {
    MoreLanguage* language = nullptr;
    Button* toggle = nullptr;
    std::vector<Button*> choices;  // one per language, in order
    RectTransform* panel = nullptr;
    Canvas* pictures = nullptr;        // the display-only canvas the pictures show on
    RawImage* pictureFrame = nullptr;  // the frame of the pictures (the language's screen)
};

// The toggle at `togglePosition` from the canvas's bottom-right corner (x counts leftward), the
// panel of language buttons opening above the toggles, and the pictures on a canvas of their
// own drawn over `canvas` (its sorting order + 1): a block of `pictureSize` centred at
// `picturePosition` of the 1080x1920 layout, fitted to the screen by a ZunCanvasScaler. The
// block is opaque in the screen's `backdrop` colour, so it stands in for the screen's own title.
LanguagePanel BuildLanguagePanel(Canvas* canvas, Vector2 togglePosition = {100.f, 90.f},
                                 Vector2 panelPosition = {540.f, 300.f}, Vector2 picturePosition = {0.f, 650.f},
                                 Vector2 pictureSize = {1080.f, 620.f}, Color backdrop = Color::Bytes(34, 44, 86));

struct MainScreenPanels {
    SettingsPanel settings;
    LanguagePanel language;
};
// Both, at their usual places.
MainScreenPanels BuildMainScreenPanels(Canvas* canvas);
