#pragma once
// The process-wide state a test runs with, installed for the test's scope and put back at its end:
// the screen (size, density, safe area), the data folder, the user data manager and the input
// state. A fixture holds one instead of resetting each global by hand in its set-up and tear-down,
// so a test that fails half-way leaves nothing behind for the next one.

#include "data/UserDataManager.h"

#include <filesystem>
#include <optional>
#include <string>

namespace test
{
class ScopedServices
{
public:
    struct Settings
    {
        int ScreenWidth = 540;
        int ScreenHeight = 960;
        float Dpi = 160.0f;
        // Where USERDATA, SESSION and the thumbnails go; empty leaves the default.
        std::filesystem::path DataDirectory{};
        // A test of something below the user data can do without a manager.
        bool UserData = true;
        // String tables to load (and forget at the end), in `Locale`; empty loads none.
        std::filesystem::path Strings{};
        std::string Locale = "en";
    };

    ScopedServices() : ScopedServices(Settings{}) {}
    explicit ScopedServices(const Settings& settings);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    // Whether the string tables asked for are loaded (always, when none were asked for).
    bool StringsReady() const { return m_StringsReady; }

    // Points the data folder at `dir` until the end of the scope (for a fixture that makes its
    // folder after the services).
    void UseDataDirectory(const std::filesystem::path& dir);

    // What a new run of the app would see: changes that were not saved are dropped and the next
    // ask reads USERDATA again.
    void RestartUserData();

private:
    int m_PreviousWidth;
    int m_PreviousHeight;
    float m_PreviousDpi;
    bool m_SetDataDirectory;
    bool m_LoadedStrings;
    bool m_StringsReady = true;
    std::optional<UserDataManager> m_UserData;
};
} // namespace test
