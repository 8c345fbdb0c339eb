#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathTypes.h"
#include "engine/core/SceneManager.h"

class Camera;
class Canvas;
class GameObject;
class PlayerData;
class PlayerList;
class RectTransform;
class Text;
class Transform;

// Owns what announces a won vehicle on screen, on an object that outlives scene loads: a small
// panel that slides down from the top and back (an unlock reached during a run, the consecutive-
// day message) and the unlock cards, one vehicle after another until the player has closed them
// all. It also counts main-screen entries for the daily reward panel.
class LaunchNotification : public Component {
public:
    static Ref<LaunchNotification> instance;
    static Event<> OnCompleteNotification;  // the panel has slid away
    static Event<> OnLaunchUnlockAlert;     // an unlock card step begins
    static Event<> LaunchRewardAlert;       // the daily reward panel may open
    static int displayCount;                // cards of the current sequence shown so far
    static int countMainScreenEntry;        // main-screen entries since the reward panel closed

    // ---- scene configuration ----
    bool deletePrefs = false;
    Ref<PlayerList> playerlist;
    Ref<Canvas> canvas;
    Ref<RectTransform> notificationRectTransform;  // the sliding panel
    float alertLauchDur = 1.f;
    float stayDuration = 1.f;
    Ref<Text> notificationDisText;
    Ref<Text> notificationDayText;
    Ref<Text> notificationTitleText;  // our own: what kind of news the panel brings
    Ref<Transform> notificationspawnPoint;
    Ref<GameObject> unlockAlert;  // its first child is the card that slides
    Ref<Text> name_unlockAler_Text;
    Ref<Text> unlockAlertDisText;
    Ref<Transform> unlockSpawnPoint;

    // ---- state ----
    float actualPlaneDistance = 100.f;
    Ref<Camera> notificationCamera;
    Vector3 acutalPos{0.f};
    Vector3 outOfScreenPos{0.f};
    Vector3 unlockAlertActualPos{0.f};
    Ref<GameObject> plr;             // the model in the panel
    Ref<GameObject> plrUnlockAlert;  // the model on the card
    std::vector<int> unlockPlayerIndex;
    int isUnlockAlertInProgess = 0;
    std::string launchNotificationSceneName;

    void ShowDialogue(const std::string& dis);
    void RetunBack();
    void OnReturnBack();
    void LaunchUnlockAlert();
    void DeactiveUnlockAlert();  // the card's close button
    void DisableUnlockAlert();
    void OnShowGamePlayNotification(PlayerData* plrData, int indx);
    void OnconsecutiveDayEvent(int days);
    void CheckOnConsecutiveDay();
    void checkRewardAlert();
    void ResetCounter();
    void OnBgAnimationCompleted();
    void OnGamePaused();
    void ResetPlaneDistance();

    // "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st", "22nd" ...; nothing for 0 or less.
    static std::string OrdinalSuffix(int n);
    static std::string DayMessage(int days);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void OnSceneLoaded(Scene scene, LoadSceneMode mode);
    void HideCardOnLoad();
    void FindCameras();
    GameObject* Card() const;
    // The height of the canvas in the panel's units: how far "off the screen" is.
    float ScreenHeight() const;
    void PlaceCopy(GameObject* copy, const Ref<Transform>& spawnPoint) const;
    void SwitchCamera(bool on, bool keepMainScreen);
    // The panel's model copies are made once, hidden, and shown in turn: a vehicle won in the
    // middle of a run costs that frame no building.
    void MakePanelModels();
    GameObject* PanelModel(int indx) const;
    void DropPanelModel();

    bool survivor_ = false;
    bool sceneCamera_ = false;                  // the notification camera is the scene's only one: it stays on
    std::vector<Ref<GameObject>> panelModels_;  // by list index
};
