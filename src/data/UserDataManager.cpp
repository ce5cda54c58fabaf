#include "data/UserDataManager.h"

#include "platform/device/Log.h"

namespace
{
std::unique_ptr<UserDataManager>& Instance()
{
    static std::unique_ptr<UserDataManager> instance;
    return instance;
}

// The manager replaced by the last Disable(): kept alive until the next one, so a reference taken
// from it just before it was disabled does not dangle within that frame.
std::unique_ptr<UserDataManager>& Retired()
{
    static std::unique_ptr<UserDataManager> retired;
    return retired;
}
} // namespace

UserDataManager& UserDataManager::Current()
{
    if (!Instance())
    {
        auto manager = std::make_unique<UserDataManager>();
        manager->OnEnable();
        Instance() = std::move(manager);
    }
    return *Instance();
}

bool UserDataManager::HasCurrent()
{
    return Instance() != nullptr;
}

void UserDataManager::ReportCriticalError(const std::string& text)
{
    platform::Log().error("The user data cannot be read: {}", text);
    CriticalErrorSink::Current().OnCriticalError(text);
}

void UserDataManager::OnEnable()
{
    m_UserData = std::make_unique<UserData>();
    m_UserData->Load();
}

void UserDataManager::Disable()
{
    if (Instance().get() == this)
        Retired() = std::move(Instance());
}
