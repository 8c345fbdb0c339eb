/*
 * Gives tests two inputs, Perfect and Hit, and a set of helpers that read the scene back. The
 * constructor sets the starting theme, builds sound, display and environment, then assembles the
 * manager object while it is inactive, wires it to them and activates it. One frame then runs
 * before the test body begins. The raw pointers refer to objects owned by the world, so they must
 * not be used once the destructor has reset it.
 */
#pragma once
// A run scene reduced to what the speed themes touch: the run manager with its theme objects, the
// display's pop-up and multiplier bar, a sound manager with one loop per theme, an environment
// handler whose effect objects and colours can be read back, and the car's tail groups.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/missions/MissionValueHolder.h"
#include "game/themes/Complement_PopupText.h"
#include "game/themes/EnvironmentHandler.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "tests/support/GameTestWorld.h"

// Red rises and blue falls by 0.1 per theme, so each theme's colour is different: theme 3 gives
// (0.3, 0.5, 0.7). Indices 0 to 10 keep every channel within 0 to 1.
inline Color ThemeColour(int i) {
    return Color(0.1f * static_cast<float>(i), 0.5f, 1.f - 0.1f * static_cast<float>(i));
}

// Designated initialisers must name these fields in this order, so reordering them breaks the
// tests that use them; fields left out keep the defaults.
struct ThemeRunOptions {
    int themes = 10;
    int stage = 1;
    // Belongs below themes, because loops, colours, effects and tails exist only for 0 to themes -
    // 1.
    int startTheme = 0;
    SceneType scene = SceneType::Endless;
};

// Deriving from GameTestWorld means the base is constructed before this constructor creates any
// object, and destroyed only after this destructor has run.
struct ThemeRun : GameTestWorld {
    ThemeManager* themes = nullptr;
    GameManager_Endless* manager = nullptr;
    MissionValueHolder* values = nullptr;
    GamePlayScreenButtons* display = nullptr;
    EnvironmentHandler* env = nullptr;
    SoundManager* sound = nullptr;
    Text* popup = nullptr;
    Text* multiplier = nullptr;
    Transform* bar = nullptr;
    // Effects and tails are indexed by theme number. They repeat what the handler and ThemeManager
    // hold as transforms, so tests can read the active state without going through the code under
    // test.
    std::vector<GameObject*> effects;
    std::vector<std::vector<GameObject*>> tails;

    explicit ThemeRun(ThemeRunOptions o = {}) {
        RenderSettings::Reset();
        // Set before the scripts wake, so that start-up already sees the chosen theme.
        ThemeManager::currentTheme = o.startTheme;
        GameObject::Create("Statistics")->AddComponent<GameStatistics>();
        BuildSound(o.themes);
        BuildDisplay();
        BuildEnvironment(o.themes);

        GameObject* go = GameObject::Create("GameManager");
        // Kept inactive while components are added and fields filled in. On an active object each
        // script would wake as it is added, before its references are set.
        go->SetActive(false);
        go->AddComponent<UpgradeScore_Manager>();
        UpgradeScore_Manager::stage_Index = o.stage;
        values = go->AddComponent<MissionValueHolder>();
        themes = go->AddComponent<ThemeManager>();
        go->AddComponent<Complement_PopupText>();
        // BuildEnvironment and BuildDisplay must have run by now, or null pointers would be wired
        // into the managers here.
        themes->environmentHandler_ref = env;
        manager = go->AddComponent<GameManager_Endless>();
        manager->sceneType = o.scene;
        manager->gpScreenButtons = display;
        multiplier = Label("Multiplier");
        manager->scoreMultiplier_Text = multiplier;
        manager->GamePlay_BestScoreText = Label("Best");
        manager->GameOver_BestScoreText = Label("BestOver");
        manager->ScoreOnGameOver = Label("ScoreOver");
        manager->Score_Pop_Up = Prefab("ScorePopUp", [](GameObject& root) { Label("PopText", root.transform()); });
        // Writes into themes, so it has to follow the adding of ThemeManager, and it comes before
        // activation so that the tail groups are there when the scripts wake.
        BuildTails(o.themes);
        go->SetActive(true);
        Step(1);
    }
    ~ThemeRun() {
        World::Get().Reset();
        // Ambient colours are global state; without this, a colour set by one test would carry
        // over into the next.
        RenderSettings::Reset();
    }

    static Text* Label(const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        return go->AddComponent<Text>();
    }

    // Names each clip after its theme number, which is how MusicLoop tells the loops apart. The
    // samples are all zero, so the clips are silent.
    void BuildSound(int count) {
        GameObject* go = GameObject::Create("SoundManager");
        go->SetActive(false);
        sound = go->AddComponent<SoundManager>();
        for (int i = 0; i < count; ++i)
            sound->gameLoopArray.push_back(
                std::make_shared<AudioClip>("loop_" + std::to_string(i), 8000, 1, std::vector<int16_t>(800, 0)));
        go->SetActive(true);
    }

    void BuildDisplay() {
        GameObject* go = GameObject::Create("Display");
        display = go->AddComponent<GamePlayScreenButtons>();
        display->ScoreText = Label("ScoreText", go->transform());
        popup = Label("Complement_PopupText", go->transform());
        // Starts hidden, so an active pop-up in a test means that something raised it.
        popup->gameObject()->SetActive(false);
        display->Complement_PopupText = popup;
        GameObject* barObject = GameObject::Create("FillingBar_ScoreMultiplier");
        barObject->transform()->SetParent(go->transform(), false);
        // Width and height differ so that a test can see which axis is the fill, and a height of
        // 0.5 matches no count of thirds, which marks an untouched bar.
        barObject->transform()->SetLocalScale({0.8f, 0.5f, 1.f});
        bar = barObject->transform();
        display->FillingBar_ScoreMultiplier = bar;
    }

    void BuildEnvironment(int count) {
        GameObject* go = GameObject::Create("Environment");
        go->SetActive(false);
        env = go->AddComponent<EnvironmentHandler>();
        for (int i = 0; i < count; ++i) {
            // With ten themes this is false for 0 to 4 and true for 5 to 9.
            env->flashLightEnabled.push_back(i >= count / 2);
            env->equatorColour.push_back(ThemeColour(i));
            // Runs the other way from the equator colours, so swapping the two would show: with
            // ten themes, entry 0 gets ThemeColour(9).
            env->groundColour.push_back(ThemeColour(count - 1 - i));
            GameObject* effect = GameObject::Create("Effect_" + std::to_string(i));
            // Theme 0's effect alone starts on, whatever startTheme is.
            effect->SetActive(i == 0);
            effects.push_back(effect);
            env->EnvironmentParticalEffects.push_back(effect->transform());
        }
        go->SetActive(true);
    }

    // Fills tails and playerParticalEffects in step, so index i means the same theme in both.
    void BuildTails(int count) {
        for (int i = 0; i < count; ++i) {
            ParticleArray group;
            std::vector<GameObject*> objects;
            for (int k = 0; k < 2; ++k) {
                GameObject* p = GameObject::Create("Tail_" + std::to_string(i) + "_" + std::to_string(k));
                p->SetActive(i == 0);
                objects.push_back(p);
                group.particles.push_back(p->transform());
            }
            tails.push_back(objects);
            themes->playerParticalEffects.push_back(group);
        }
    }

    // Reports all drifts without a frame between them, so no timed effect advances until the test
    // steps the world. It goes through the static ThemeManager::themeManager, which has to be set
    // by then.
    void Perfect(int drifts = 1) {
        for (int i = 0; i < drifts; ++i)
            ThemeManager::themeManager->setContinuesPerfectDriftCount(true, PopupMessageType::PerfectDrift);
    }
    void Hit(PopupMessageType type = PopupMessageType::BarrelHit) {
        ThemeManager::themeManager->setContinuesPerfectDriftCount(false, type);
    }

    // The fill is the vertical scale: 0 is empty and one drift adds a third.
    float BarFill() const { return bar->localScale().y; }
    // An empty string means no source or no clip, which is how tests recognise music left alone
    // after SilenceMusic.
    std::string MusicLoop() const {
        const AudioSource* music = sound->musicAudio.get();
        return music && music->clip ? music->clip->name : std::string();
    }
    void SilenceMusic() { sound->musicAudio->clip = nullptr; }
    // True only when both objects of the group are on, so false means that at least one is off.
    bool TailOn(int theme) const {
        return tails[static_cast<std::size_t>(theme)][0]->activeSelf() &&
               tails[static_cast<std::size_t>(theme)][1]->activeSelf();
    }
    bool EffectOn(int theme) const { return effects[static_cast<std::size_t>(theme)]->activeSelf(); }
    static int Coins() { return PlayerPrefs::GetInt("totalCoins", 0); }
};
