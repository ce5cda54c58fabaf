#pragma once
// Connects the layers for a run of the app: the critical error of the user data load goes to the
// error dialog, the error dialog's template is registered, and the sound subsystem and the
// persistent overlays are made once the first scene has loaded. Construct it once at start-up,
// before the first load, and keep it for the run.
//
// The rest is wired where it lives: the application component provides the characters' stage and
// the options dialog's review page, the screens and the screen frame register themselves with the
// modes, and the main scene provides the content.

#include "platform/device/ServiceRegistry.h"
#include "ui/ErrorDialog.h"

class AppWiring
{
public:
    AppWiring();
    AppWiring(const AppWiring&) = delete;
    AppWiring& operator=(const AppWiring&) = delete;

private:
    CriticalErrorDialog m_CriticalErrors;
    platform::ServiceRegistration m_CriticalErrorRegistration;
    // Ended with the wiring, so a second run in the same process (a test) does not build its
    // subsystems twice or from a wiring that is gone.
    platform::ServiceRegistration m_SoundInstall;
    platform::ServiceRegistration m_OverlaysInstall;
};
