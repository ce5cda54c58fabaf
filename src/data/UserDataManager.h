#pragma once
// Owns the one UserData of the run. It is created, and the file loaded, the first time anything
// asks for it, and it lives until it is disabled; it is not tied to any scene, so the same user
// data serves the title and the main scene.
//
// Holding a UserData reference beyond the current call is not safe: after Disable() the next
// Current() replaces the manager and its user data.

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
    // The manager in use; creates one (which loads the file) when there is none.
    static UserDataManager& Current();
    static bool HasCurrent();

    // Logs the text and hands it to the registered sink.
    static void ReportCriticalError(const std::string& text);

    // A fresh UserData, loaded from the file. Current() calls this on the manager it creates.
    void OnEnable();
    // Ends this manager's turn: the next Current() creates a new manager that reloads the file,
    // so changes that were not saved are dropped.
    void Disable();

    UserData& GetUserData() { return *m_UserData; }

private:
    std::unique_ptr<UserData> m_UserData = std::make_unique<UserData>();
};
