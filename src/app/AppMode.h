#pragma once
// The editing flow's modes. A mode is a plain object that the application component creates on
// first use and keeps; SetMode leaves the current one and enters the next. Entering covers the
// switch with the loading overlay (released on the mode's first update) and swallows the rest of
// the frame's input, so the tap that switched does not reach the new screen.

#include "app/AppSeams.h"

#include <functional>

class AppMode
{
public:
    virtual ~AppMode() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnUpdate() {}
};

class DressMode : public AppMode
{
public:
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

private:
    LoadingHandle m_LoadHandle;
};

class PhotoMode : public AppMode
{
public:
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

private:
    LoadingHandle m_LoadHandle;
};

// The slot window for characters; closing it goes back to dressing.
class CharacterSaveLoadMode : public AppMode
{
public:
    CharacterSaveLoadMode();
    void OnEnter() override;
    void OnUpdate() override;

private:
    void OnClose();
    std::function<void()> m_OnWindowClose;
    LoadingHandle m_LoadHandle;
};

// The slot window for photos; closing it goes back to the photo.
class PhotoSaveLoadMode : public AppMode
{
public:
    PhotoSaveLoadMode();
    void OnEnter() override;
    void OnUpdate() override;

private:
    void OnClose();
    std::function<void()> m_OnWindowClose;
    LoadingHandle m_LoadHandle;
};
