#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

enum class RuntimePlatform { Desktop, Android, IPhone, Headless };

class Application {
public:
    static RuntimePlatform platform;
    static bool isMobilePlatform() {
        return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhone;
    }
    static int targetFrameRate;
    static std::string version;
    static bool isFocused;
    static bool isQuitting;

    // Opens a web address with the system opener: the address is one argument, never a shell line.
    static void OpenURL(std::string_view url);
    // The platform installs the real opener; headless runs keep the addresses for tests.
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
    static const std::vector<std::string>& OpenedUrls();

    static void Quit();
    static bool QuitRequested();

    // From the platform: forwarded to every component, and stored data is written.
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);

    static void Reset();
};
