#pragma once
// The editing flow's modes. A mode is a plain object that the application component creates on
// first use and keeps; SetMode leaves the current one and enters the next. Entering covers the
// switch with the loading overlay (released on the mode's first update) and swallows the rest of
// the frame's input, so the tap that switched does not reach the new screen.

#include "app/ModeViews.h"
#include "ui/LoadingIndicator.h"

#include <functional>

class AppMode
{
public:
    virtual ~AppMode() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnUpdate() {}
};

// A mode that shows one editing screen while it is current.
class ScreenMode : public AppMode
{
public:
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

protected:
    virtual ModeScreen& Screen() const = 0;

private:
    LoadingIndicator::Handle m_LoadHandle;
};

class DressMode final : public ScreenMode
{
protected:
    ModeScreen& Screen() const override { return ModeScreen::Of<DressMode>(); }
};

// Entering and leaving the photo deselect, so no selection frame outlives the screen.
class PhotoMode final : public ScreenMode
{
public:
    void OnEnter() override;
    void OnExit() override;

protected:
    ModeScreen& Screen() const override { return ModeScreen::Of<PhotoMode>(); }
};

// A mode that opens a slot window over the hidden app view; the window's close leads on.
class SaveLoadMode : public AppMode
{
public:
    SaveLoadMode();
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

protected:
    virtual SlotWindow& Window() const = 0;
    virtual void OnClose() = 0;

private:
    std::function<void()> m_OnWindowClose; // bound once, handed to the window on every visit
    LoadingIndicator::Handle m_LoadHandle;
};

// The slot window for characters; closing it goes back to dressing.
class CharacterSaveLoadMode final : public SaveLoadMode
{
protected:
    SlotWindow& Window() const override { return SlotWindow::Of<CharacterSaveLoadMode>(); }
    void OnClose() override;
};

// The slot window for photos; closing it goes back to the photo.
class PhotoSaveLoadMode final : public SaveLoadMode
{
protected:
    SlotWindow& Window() const override { return SlotWindow::Of<PhotoSaveLoadMode>(); }
    void OnClose() override;
};
