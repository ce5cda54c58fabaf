#pragma once
// Where the application component meets parts that other layers provide: the content (the asset
// service), the screens and slot windows the modes show, the loading overlay, the input blocker,
// the dialogs and localised text. Each provider registers itself here when it exists; an empty
// slot does nothing (the modes work without an overlay, a missing screen is skipped), so the app
// runs headless and in tests with only what they install.

#include "core/PreloadedData.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AppDataSet;
class SpriteRequest;

namespace platform
{
class AsyncOperation;
class Component;
} // namespace platform

// Loads the configuration and sprites by address key.
class AppContent
{
public:
    virtual ~AppContent() = default;
    // The configuration asset, waited for on the frame thread; null when it cannot be loaded.
    // Dropping the pointer releases it.
    virtual std::shared_ptr<const AppDataSet> LoadAppData(const std::string& key) = 0;
    // Never null: a load that cannot start is a finished request without a sprite.
    virtual std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) = 0;
};

// A screen a mode shows on entry and hides on exit.
class ModeScreen
{
public:
    virtual ~ModeScreen() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// A slot window: the mode opens it and is told when the user closes it.
class SlotWindow
{
public:
    virtual ~SlotWindow() = default;
    virtual void Open(std::function<void()> onClose) = 0;
};

// The loading overlay stays up while any handle is held. Disposing twice is harmless.
class LoadingHandle
{
public:
    LoadingHandle() = default;
    explicit LoadingHandle(std::function<void()> release) : m_Release(std::move(release)) {}
    LoadingHandle(LoadingHandle&& other) noexcept : m_Release(std::exchange(other.m_Release, {})) {}
    LoadingHandle& operator=(LoadingHandle&& other) noexcept
    {
        if (this != &other)
        {
            Dispose();
            m_Release = std::exchange(other.m_Release, {});
        }
        return *this;
    }
    ~LoadingHandle() { Dispose(); }
    void Dispose()
    {
        if (auto release = std::exchange(m_Release, {}))
            release();
    }
    bool IsHeld() const { return static_cast<bool>(m_Release); }

private:
    std::function<void()> m_Release;
};

struct AppSeams
{
    static inline AppContent* Content = nullptr;

    static inline ModeScreen* DressScreen = nullptr;
    static inline ModeScreen* PhotoScreen = nullptr;
    static inline SlotWindow* CharacterSlotWindow = nullptr;
    static inline SlotWindow* PhotoSlotWindow = nullptr;
    // Shows or hides the app view (the split screen frame) around the slot windows.
    static inline std::function<void(bool active)> SetAppViewActive;
    // The app view's height in UI units and its reference height; the default character's scale
    // follows their ratio. Empty: the reference height.
    static inline std::function<float()> AppViewHeight;

    // The loading overlay: a handle while a switch is covered, or one that lasts until the
    // operations complete.
    static inline std::function<LoadingHandle()> ShowLoading;
    static inline std::function<void(std::vector<std::shared_ptr<platform::AsyncOperation>>)> ShowLoadingFor;
    // Swallows the rest of this frame's pointer input.
    static inline std::function<void()> BlockInput;
    // Shows the dialog with this ID and reports the user's answer after it hides.
    static inline std::function<void(int dialogId, std::function<void(bool)> onResult)> OpenDialog;
    // The current text of a string-table entry.
    static inline std::function<std::string(const StringTableEntryRef&)> Localize;

    // Empties every slot (tests).
    static void Clear();
};
