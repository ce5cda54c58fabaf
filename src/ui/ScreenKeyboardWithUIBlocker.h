#pragma once
// Typing through the on-screen keyboard while the rest of the app's UI is covered. Open shows the
// blocking image and opens the keyboard; every frame the keyboard's status is polled and each
// change is reported, with the keyboard's current text, to the registered listeners. When the
// keyboard finishes (confirmed, cancelled, focus lost, Close, or a tap on the blocking image) the
// image hides in the same frame as the finishing status is reported.
//
// Each opening reports Visible first (on the first frame the wrapper sees it), then exactly one
// finishing status. Listeners decide what a status means; only Done confirms the text.
//
// The blocking image is a child of this object (a full-screen image set in the scene): a press on
// it reaches this component's pointer-down handler. Frame thread only; the keyboard is polled,
// never waited on.

#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerTargets.h"
#include "platform/ui/ScreenKeyboard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
class SceneObject;
}

class ScreenKeyboardWithUIBlocker final : public PersistentBehaviour<ScreenKeyboardWithUIBlocker>,
                                          public platform::IPressTarget
{
public:
    using Status = platform::ScreenKeyboard::Status;
    using StatusChangeCallback = std::function<void(Status status, const std::string& text)>;
    // Names a registration, so the same listener can be taken off again.
    using CallbackId = std::uint64_t;

    // Full-screen image that catches taps while the keyboard is open; hidden otherwise.
    platform::Ref<platform::SceneObject> UIBlockImageObject;

    ScreenKeyboardWithUIBlocker() = default;
    ScreenKeyboardWithUIBlocker(const ScreenKeyboardWithUIBlocker&) = delete;

    // Opens the keyboard on `text`, at most `limit` UTF-16 units (0: none). A keyboard already
    // open is replaced and no longer watched; the new one reports Visible first like any other.
    void Open(std::string text, int limit);
    // Ends the editing (the keyboard reports a finished status on the next poll); nothing when idle.
    void Close();
    bool IsOpen() const { return m_ActiveKeyboard != nullptr; }

    CallbackId RegisterStatusChangeCallback(StatusChangeCallback callback);
    // Unknown ids are ignored; a listener may unregister itself while being called.
    void UnregisterStatusChangeCallback(CallbackId id);

    // A press on the blocking image ends the editing (unless it follows the opening at once).
    void OnPress(platform::PointerEvent& pointerEvent) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void ShowBlocker(bool show);
    Status CurrentStatus() const
    {
        return m_ActiveKeyboard ? m_ActiveKeyboard->GetStatus() : Status::LostFocus;
    }

    std::shared_ptr<platform::ScreenKeyboard> m_ActiveKeyboard;
    Status m_prevStatus = Status::LostFocus;
    std::vector<std::pair<CallbackId, StatusChangeCallback>> m_OnStatusChanged;
    CallbackId m_NextCallbackId = 1;
    double m_OpenedAt = -1e9;
};
