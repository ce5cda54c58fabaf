/*
 * Shows a screen or slot window when the app enters a mode and hides it on leaving. Entering
 * stores a loading indicator handle and an update disposes of it, so the indicator lasts until the
 * mode's first update. Closing a slot window switches to the dress or photo mode.
 */
#include "app/AppMode.h"

#include "app/AppFrame.h"
#include "app/AppSubsystem.h"
#include "ui/UIBlocker.h"

namespace
{
void Deselect()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Stage().SelectCharacter(nullptr);
}
} // namespace

void ScreenMode::OnEnter()
{
    m_LoadHandle = LoadingIndicator::Show();
    Screen().Show();
    UIBlocker::Block();
}

void ScreenMode::OnUpdate()
{
    m_LoadHandle.Dispose();
}

void ScreenMode::OnExit()
{
    Screen().Hide();
}

void PhotoMode::OnEnter()
{
    Deselect();
    ScreenMode::OnEnter();
}

void PhotoMode::OnExit()
{
    Deselect();
    ScreenMode::OnExit();
}

// The callback captures this, so the mode must stay alive and in place while the window can still
// call it.
SaveLoadMode::SaveLoadMode() : m_OnWindowClose([this] { OnClose(); }) {}

void SaveLoadMode::OnEnter()
{
    m_LoadHandle = LoadingIndicator::Show();
    AppFrame::Current().SetAppViewActive(false);
    Window().Open(m_OnWindowClose);
    UIBlocker::Block();
}

void SaveLoadMode::OnUpdate()
{
    m_LoadHandle.Dispose();
}

void SaveLoadMode::OnExit()
{
    // Without this a slot's edit would leave the window over the dress screen and the app view off.
    Window().Hide();
}

void CharacterSaveLoadMode::OnClose()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->SetMode<DressMode>();
}

void PhotoSaveLoadMode::OnClose()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->SetMode<PhotoMode>();
}
