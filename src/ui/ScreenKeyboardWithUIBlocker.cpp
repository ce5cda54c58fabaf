#include "ui/ScreenKeyboardWithUIBlocker.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace
{
// A double click or tap-tap on a selected bubble opens the keyboard on its first release; its
// second press lands on the blocker a moment later and must not close what it just opened.
constexpr double OpeningGraceSeconds = 0.35;

double Now()
{
    return platform::Engine::Exists() ? platform::Engine::Current().TimeSinceStart() : 0.0;
}
} // namespace

void ScreenKeyboardWithUIBlocker::OnCreate()
{
    PersistentBehaviour<ScreenKeyboardWithUIBlocker>::OnCreate();
    ShowBlocker(false);
}

void ScreenKeyboardWithUIBlocker::OnDestroy()
{
    PersistentBehaviour<ScreenKeyboardWithUIBlocker>::OnDestroy();
    m_OnStatusChanged.clear();
    // The keyboard must not stay up for an owner that is gone.
    if (m_ActiveKeyboard)
        m_ActiveKeyboard->SetActive(false);
    m_ActiveKeyboard.reset();
}

void ScreenKeyboardWithUIBlocker::ShowBlocker(bool show)
{
    if (platform::SceneObject* image = UIBlockImageObject.Get())
        image->SetActive(show);
}

void ScreenKeyboardWithUIBlocker::Open(std::string text, int limit)
{
    ShowBlocker(true);
    m_OpenedAt = Now();
    m_ActiveKeyboard = platform::ScreenKeyboard::Open(std::move(text));
    m_ActiveKeyboard->SetCharacterLimit(limit);
    // The replaced keyboard was last seen Visible; the new opening must still announce itself.
    m_prevStatus = Status::LostFocus;
}

void ScreenKeyboardWithUIBlocker::Close()
{
    if (m_ActiveKeyboard)
        m_ActiveKeyboard->SetActive(false);
}

ScreenKeyboardWithUIBlocker::CallbackId
ScreenKeyboardWithUIBlocker::RegisterStatusChangeCallback(StatusChangeCallback callback)
{
    const CallbackId id = m_NextCallbackId++;
    m_OnStatusChanged.emplace_back(id, std::move(callback));
    return id;
}

void ScreenKeyboardWithUIBlocker::UnregisterStatusChangeCallback(CallbackId id)
{
    std::erase_if(m_OnStatusChanged, [id](const auto& entry) { return entry.first == id; });
}

void ScreenKeyboardWithUIBlocker::OnPress(platform::PointerEvent&)
{
    if (Now() - m_OpenedAt >= OpeningGraceSeconds)
        Close();
}

void ScreenKeyboardWithUIBlocker::OnUpdate()
{
    if (!m_ActiveKeyboard)
        return;
    // Held here so that a listener opening another keyboard cannot free this one mid-report.
    const std::shared_ptr<platform::ScreenKeyboard> keyboard = m_ActiveKeyboard;
    const Status status = CurrentStatus();
    if (status != m_prevStatus && !m_OnStatusChanged.empty())
    {
        // A snapshot: listeners may register, unregister, open or close while being called.
        const auto listeners = m_OnStatusChanged;
        const std::string text = keyboard->Text();
        for (const auto& [id, callback] : listeners)
            if (callback)
                callback(status, text);
    }
    // A listener opened another keyboard: that one is watched from the next frame on (Open reset
    // the previous status) and keeps the blocker up.
    if (m_ActiveKeyboard != keyboard)
        return;
    m_prevStatus = status;
    if (status == Status::Visible)
        return;
    ShowBlocker(false);
    m_ActiveKeyboard.reset();
}
