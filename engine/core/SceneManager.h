#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

struct Scene {
    int handle = -1;
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return handle >= 0; }
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

enum class LoadSceneMode { Single, Additive };

// Scenes are builder functions in an ordered build list. Loads happen at the end of the frame.
class SceneManager {
public:
    using Builder = std::function<void()>;
    static void AddToBuild(std::string name, Builder builder);
    static void ClearBuild();
    static int sceneCountInBuildSettings();
    static bool HasScene(std::string_view name);
    static int BuildIndexOf(std::string_view name);  // -1 when absent

    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(std::string_view name);  // additive scenes, at the end of the frame
    static bool IsLoadPending();

    static Scene GetActiveScene();
    static bool SetActiveScene(const Scene& scene);
    static Scene GetSceneByName(std::string_view name);
    static int sceneCount();

    static Event<Scene, LoadSceneMode> sceneLoaded;
    static Event<Scene> sceneUnloaded;
};
