/*
 * Offers static access to the build list and loaded scenes, all of which live in World. Load and
 * unload calls only queue a request, and World carries it out at the end of a frame. A name is
 * looked up when the call is made and queued as an index, so the build list should keep its order
 * until the load has run.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"

// Raised after the scene's builder has run; sceneUnloaded is raised after the scene's objects are
// destroyed.
Event<Scene, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene> SceneManager::sceneUnloaded;

void SceneManager::AddToBuild(std::string name, Builder builder) {
    auto& list = World::Get().buildList;
    for (auto& e : list) {
        if (e.name == name) {
            // Replacing in place keeps the entry's build index and those after it.
            e.builder = std::move(builder);
            return;
        }
    }
    list.push_back({std::move(name), std::move(builder)});
}

void SceneManager::ClearBuild() { World::Get().buildList.clear(); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(World::Get().buildList.size()); }

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& list = World::Get().buildList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::HasScene(std::string_view name) { return BuildIndexOf(name) >= 0; }

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
        return;
    }
    World::Get().RequestLoad(index, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: not in the build list");
        return;
    }
    World::Get().RequestLoad(buildIndex, mode);
}

void SceneManager::UnloadScene(std::string_view name) {
    const Scene s = GetSceneByName(name);
    // A name that matches no loaded scene is ignored without a log, unlike in LoadScene.
    if (s.IsValid()) World::Get().RequestUnload(s.handle);
}

bool SceneManager::IsLoadPending() { return World::Get().LoadPending(); }
Scene SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }
bool SceneManager::SetActiveScene(const Scene& scene) { return World::Get().SetActive(scene); }
Scene SceneManager::GetSceneByName(std::string_view name) { return World::Get().SceneByName(name); }
// Leaves out the DontDestroyOnLoad scene.
int SceneManager::sceneCount() { return World::Get().LoadedSceneCount(); }
