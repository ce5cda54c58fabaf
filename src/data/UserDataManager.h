#pragma once
// Owns the one UserData of the run. Whoever starts the app constructs it (the executable's main, a
// tool, a test's services) and keeps it for the run; it is not tied to any scene, so the same user
// data serves the title and the main scene. The file is read the first time the user data is asked
// for, not at construction, so nothing reads USERDATA before the title screen asks for it.
//
// Holding a UserData reference beyond the current call is not safe: after Discard() the next ask
// reloads the file into a new UserData.

#include "data/UserData.h"
#include "platform/device/ServiceRegistry.h"

#include <memory>
#include <string>

// Where a failed user data load is shown: the UI registers the critical error dialog (a dialog
// without buttons). Without one the failure is only logged.
class CriticalErrorSink : public platform::OptionalService<CriticalErrorSink>
{
public:
    virtual ~CriticalErrorSink() = default;
    // `text` is "<message>\nFormatVersion:<n>".
    virtual void OnCriticalError(const std::string& /*text*/) {}
};

class UserDataManager
{
public:
    static constexpr const char* WhenMissing =
        "no UserDataManager: construct one (the app's start does; tests hold a test::ScopedServices) "
        "before reading the user data";

    UserDataManager();
    ~UserDataManager();
    UserDataManager(const UserDataManager&) = delete;
    UserDataManager& operator=(const UserDataManager&) = delete;

    // The manager in use: the newest one alive. Required: asserts, naming the fix, without one.
    static UserDataManager& Current() { return platform::RequiredService<UserDataManager>::Current(); }
    static bool Exists() { return platform::RequiredService<UserDataManager>::Exists(); }
    // Whether a manager exists and has read the file (for those that must not cause the read).
    static bool IsLoadedNow() { return Exists() && Current().m_UserData != nullptr; }

    // Logs the text and hands it to the registered sink.
    static void ReportCriticalError(const std::string& text);

    // The user data, read from the file on the first ask since construction or Discard().
    UserData& GetUserData();
    // Drops the user data: changes that were not saved are lost and the next ask reloads the file.
    void Discard();

private:
    std::unique_ptr<UserData> m_UserData;
    // The user data dropped by the last Discard(): kept alive until the next one, so a reference
    // taken from it just before does not dangle within that frame.
    std::unique_ptr<UserData> m_Retired;
    platform::ServiceRegistration m_Registration;
};
