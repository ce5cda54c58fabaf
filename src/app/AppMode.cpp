#include "app/AppMode.h"

#include "app/AppSubsystem.h"

namespace
{
LoadingHandle ShowLoading()
{
    return AppSeams::ShowLoading ? AppSeams::ShowLoading() : LoadingHandle();
}

void BlockInput()
{
    if (AppSeams::BlockInput)
        AppSeams::BlockInput();
}

void Deselect()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->SelectCharacter(nullptr);
}

void OpenSlotWindow(SlotWindow* window, const std::function<void()>& onClose)
{
    if (AppSeams::SetAppViewActive)
        AppSeams::SetAppViewActive(false);
    if (window)
        window->Open(onClose);
}
} // namespace

void DressMode::OnEnter()
{
    m_LoadHandle = ShowLoading();
    if (AppSeams::DressScreen)
        AppSeams::DressScreen->Show();
    BlockInput();
}

void DressMode::OnUpdate()
{
    m_LoadHandle.Dispose();
}

void DressMode::OnExit()
{
    if (AppSeams::DressScreen)
        AppSeams::DressScreen->Hide();
}

void PhotoMode::OnEnter()
{
    Deselect();
    m_LoadHandle = ShowLoading();
    if (AppSeams::PhotoScreen)
        AppSeams::PhotoScreen->Show();
    BlockInput();
}

void PhotoMode::OnUpdate()
{
    m_LoadHandle.Dispose();
}

void PhotoMode::OnExit()
{
    Deselect();
    if (AppSeams::PhotoScreen)
        AppSeams::PhotoScreen->Hide();
}

CharacterSaveLoadMode::CharacterSaveLoadMode() : m_OnWindowClose([this] { OnClose(); }) {}

void CharacterSaveLoadMode::OnEnter()
{
    m_LoadHandle = ShowLoading();
    OpenSlotWindow(AppSeams::CharacterSlotWindow, m_OnWindowClose);
    BlockInput();
}

void CharacterSaveLoadMode::OnUpdate()
{
    m_LoadHandle.Dispose();
}

void CharacterSaveLoadMode::OnClose()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->SetMode<DressMode>();
}

PhotoSaveLoadMode::PhotoSaveLoadMode() : m_OnWindowClose([this] { OnClose(); }) {}

void PhotoSaveLoadMode::OnEnter()
{
    m_LoadHandle = ShowLoading();
    OpenSlotWindow(AppSeams::PhotoSlotWindow, m_OnWindowClose);
    BlockInput();
}

void PhotoSaveLoadMode::OnUpdate()
{
    m_LoadHandle.Dispose();
}

void PhotoSaveLoadMode::OnClose()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->SetMode<PhotoMode>();
}
