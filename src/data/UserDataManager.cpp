/*
 * Loads the user data on first use and, on discard, parks it instead of freeing it at once.
 */
#include "data/UserDataManager.h"

#include "platform/device/Log.h"

UserDataManager::UserDataManager()
    : m_Registration(platform::RequiredService<UserDataManager>::Register(*this))
{
}

UserDataManager::~UserDataManager()
{
    m_Registration.Release();
}

void UserDataManager::ReportCriticalError(const std::string& text)
{
    platform::Log().error("The user data cannot be read: {}", text);
    CriticalErrorSink::Current().OnCriticalError(text);
}

UserData& UserDataManager::GetUserData()
{
    if (!m_UserData)
    {
        auto data = std::make_unique<UserData>();
        data->Load();
        // Set only after Load() returns, so IsLoadedNow() stays false during the read.
        m_UserData = std::move(data);
    }
    return *m_UserData;
}

void UserDataManager::Discard()
{
    // A repeated Discard() with nothing loaded would otherwise move null in and free the retired
    // data.
    if (m_UserData)
        m_Retired = std::move(m_UserData);
}
