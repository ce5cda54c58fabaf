#include "app/AppMode.h"

#include "app/AppSubsystem.h"

namespace
{
void Deselect()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->SelectCharacter(nullptr);
}
} // namespace

void ScreenMode::OnEnter()
{
    m_LoadHandle = AppSeams::ShowLoading ? AppSeams::ShowLoading() : LoadingHandle();
    if (ModeScreen* screen = Screen())
        screen->Show();
    if (AppSeams::BlockInput)
        AppSeams::BlockInput();
}

void ScreenMode::OnUpdate()
{
    m_LoadHandle.Dispose();
}

void ScreenMode::OnExit()
{
    if (ModeScreen* screen = Screen())
        screen->Hide();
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

SaveLoadMode::SaveLoadMode() : m_OnWindowClose([this] { OnClose(); }) {}

void SaveLoadMode::OnEnter()
{
    m_LoadHandle = AppSeams::ShowLoading ? AppSeams::ShowLoading() : LoadingHandle();
    if (AppSeams::SetAppViewActive)
        AppSeams::SetAppViewActive(false);
    if (SlotWindow* window = Window())
        window->Open(m_OnWindowClose);
    if (AppSeams::BlockInput)
        AppSeams::BlockInput();
}

void SaveLoadMode::OnUpdate()
{
    m_LoadHandle.Dispose();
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
