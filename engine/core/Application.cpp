/*
 * Holds process-wide application state and passes focus and pause changes from the platform on to
 * the components in the world.
 */
#include "engine/core/Application.h"

#include "engine/core/World.h"

RuntimePlatform Application::platform = RuntimePlatform::Desktop;
int Application::targetFrameRate = 60;
std::string Application::version = "0.1.0";
bool Application::isFocused = true;
bool Application::isQuitting = false;

namespace {
std::function<void(const std::string&)> gOpener;
std::vector<std::string> gOpened;
bool gQuitRequested = false;
}  // namespace

void Application::OpenURL(std::string_view url) {
    // The address is recorded even when no opener is installed, and the opener is handed the
    // stored copy.
    gOpened.emplace_back(url);
    if (gOpener) gOpener(gOpened.back());
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { gOpener = std::move(opener); }
const std::vector<std::string>& Application::OpenedUrls() { return gOpened; }

// Only raises a flag, which stays set until Reset.
void Application::Quit() { gQuitRequested = true; }
bool Application::QuitRequested() { return gQuitRequested; }

void Application::NotifyFocus(bool focused) {
    // Set before the callbacks run, so a component reading isFocused sees the new state.
    isFocused = focused;
    World::Get().ForEachComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Application::NotifyPause(bool paused) {
    World::Get().ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

// The platform, frame rate, version and installed opener are kept.
void Application::Reset() {
    gOpened.clear();
    gQuitRequested = false;
    isFocused = true;
    isQuitting = false;
}
