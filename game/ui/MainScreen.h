#pragma once
#include "engine/core/Component.h"

class GameObject;
class Text;

// The main screen: its texts, the play buttons and the second state it shows after an endless
// game over ("Play Again", the best score hidden, the buttons lowered, the score saved).
class MainScreen : public Component {
public:
    // Where the help scenes were opened from: a level of the level list goes on to that level
    // once the help is over.
    enum class HelpType { fromMainMenu = 0, fromChallenges = 1 };

    // StartGame's types, as the buttons pass them.
    static constexpr int kEndless = 2;
    static constexpr int kChallenges = 3;
    static constexpr const char* kPlayText = "Play";
    static constexpr const char* kPlayAgainText = "Play Again        ";
    static constexpr float kButtonsDrop = 50.f;  // how far the buttons move down after a game over

    // True from the first start of the main screen on; the car reads it.
    static bool isStartFromMainScreen;
    // The in-run help has been completed once.
    static bool isHelpShowOnce;
    static HelpType helpType;
    static bool IsStartFromMainScreen() { return isStartFromMainScreen; }

    Ref<Text> endless_MainScreen_Best_Score;
    Ref<Text> mission_Total_Stars;
    Ref<Text> playText;
    Ref<GameObject> loading;
    Ref<GameObject> buttons;

    void Start() override;

    // Button handlers; each plays the button sound.
    void StartGame(int type);
    void Help();
    void LaunchPlayerSelection();
    void GoToMainMenu();

    // Stores the score of the run just ended if it beats the best, and reports it.
    static void SaveScore();
    // Whether this visit follows an endless game over: the game-over panel rides over the screen.
    static bool ReturnsFromGameOver();

    static void ResetStatics();
};
