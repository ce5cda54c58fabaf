/*
 * Installs process-wide test state in the constructor and undoes it in the destructor. The user
 * data manager is created after the data folder is set and destroyed before that folder is reset.
 */
#include "support/ScopedServices.h"

#include "platform/device/Paths.h"
#include "platform/render/Screen.h"
#include "platform/text/LocalizationService.h"
#include "platform/ui/Input.h"
#include "support/FramePump.h"

namespace test
{
// The old screen values are read here, before the body overwrites them.
ScopedServices::ScopedServices(const Settings& settings)
    : m_PreviousWidth(platform::Screen::Width()), m_PreviousHeight(platform::Screen::Height()),
      m_PreviousDpi(platform::Screen::Dpi()), m_SetDataDirectory(!settings.DataDirectory.empty()),
      m_LoadedStrings(!settings.Strings.empty())
{
    platform::Screen::SetSize(settings.ScreenWidth, settings.ScreenHeight);
    platform::Screen::SetDpi(settings.Dpi);
    platform::Screen::ResetSafeArea();
    platform::Input::Instance().Reset();
    if (m_SetDataDirectory)
        platform::SetDataDirectory(settings.DataDirectory);
    if (settings.UserData)
        m_UserData.emplace();
    if (m_LoadedStrings)
    {
        auto& localization = platform::LocalizationService::Current();
        localization.Reset();
        localization.SetLocale(settings.Locale);
        const auto loading = localization.Initialize(settings.Strings);
        // False if loading is not done within PumpUntil's default timeout, or if it ends without
        // the service being ready.
        m_StringsReady = PumpUntil([&] { return loading->IsDone(); }) && localization.IsReady();
    }
}

ScopedServices::~ScopedServices()
{
    if (m_LoadedStrings)
        platform::LocalizationService::Current().Reset();
    m_UserData.reset();
    // An empty path goes back in, not the folder that was set before this scope.
    if (m_SetDataDirectory)
        platform::SetDataDirectory({});
    platform::Input::Instance().Reset();
    platform::Screen::SetSize(m_PreviousWidth, m_PreviousHeight);
    platform::Screen::SetDpi(m_PreviousDpi);
    platform::Screen::ResetSafeArea();
}

void ScopedServices::UseDataDirectory(const std::filesystem::path& dir)
{
    platform::SetDataDirectory(dir);
    // Makes the destructor reset the folder even when the settings named none.
    m_SetDataDirectory = true;
}

void ScopedServices::RestartUserData()
{
    // Without a manager there is nothing to drop, so this does nothing.
    if (m_UserData)
        m_UserData->Discard();
}
} // namespace test
