#pragma once
// The save/load window around a slot grid: a live preview of the work in progress, a reset button
// (after a confirmation) and a close button. It is built hidden; the save/load mode of its
// provider's kind opens it over the hidden app view, and its close brings the app view back, tells
// the mode and lets the review prompt come up if a save made it due.
//
// The preview renders into a pooled render texture held only while the window is shown; a refresh
// asked for while characters are still loading waits until they have all arrived.

#include "app/ModeViews.h"
#include "core/InstanceList.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "slots/SaveSlotProvider.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform
{
class Button;
class TextureImage;
} // namespace platform

class SaveManagementUI final : public platform::Component,
                               public SlotWindow,
                               public IManagedInstance<SaveManagementUI>
{
public:
    platform::Ref<platform::Button> CloseButton;
    platform::Ref<platform::Button> ResetButton;
    platform::Ref<platform::TextureImage> PreviewImage; // optional
    int32_t ResetDialogID = 0;
    // Called when the user closes the window (the mode that opened it sets it).
    std::function<void()> OnClose;

    SaveManagementUI() = default;
    SaveManagementUI(const SaveManagementUI&) = delete;

    // The first registered window whose provider is a T, or null.
    template <class T> static SaveManagementUI* Find()
    {
        for (SaveManagementUI* window : InstanceList<SaveManagementUI>::All())
            if (window && dynamic_cast<T*>(window->m_Provider))
                return window;
        return nullptr;
    }

    void RequestUpdatePreview() { m_PreviewNeedsUpdate = true; }
    SaveSlotProviderBase* Provider() const { return m_Provider; }
    const std::shared_ptr<platform::RenderTexture>& PreviewTarget() const { return m_PreviewRT; }
    bool PreviewNeedsUpdate() const { return m_PreviewNeedsUpdate; }

    // SlotWindow: shows the window; `onClose` runs when the user closes it.
    void Open(std::function<void()> onClose) override;
    // Hides an open window without its close callback; the app view comes back and the review
    // prompt may open, as after a close.
    void Hide() override;

    // The buttons' handlers (public so scene tests can drive them like a tap does).
    void Close();
    void Reset();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void UpdatePreview();
    void ReleasePreview();

    std::shared_ptr<platform::RenderTexture> m_PreviewRT;
    bool m_Started = false;
    bool m_PreviewNeedsUpdate = false;
    SaveSlotProviderBase* m_Provider = nullptr;   // a child's component, alive as long as the window
    platform::ServiceRegistration m_Registration; // as the slot window of its provider's mode
};
