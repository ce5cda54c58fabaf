#pragma once
// The common base of the editing screens: registration as the screen's Current and the full-screen
// toggle. In full screen the top view takes the whole app area and the stage is drawn larger; the
// toggle button shows the state by standing upside down.

#include "app/AppSubsystem.h"
#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/SystemFullScreen.h"
#include "screens/AppView.h"

#include <limits>

template <class T> class ModeUI : public PersistentBehaviour<T>
{
public:
    platform::Ref<platform::Button> ToggleFullscreenButton; // optional

    bool IsFullscreen() const { return m_Fullscreen; }

protected:
    void OnCreate() override
    {
        PersistentBehaviour<T>::OnCreate();
        if (platform::Button* button = ToggleFullscreenButton.Get())
            button->Tapped.Subscribe([this] { OnToggleFullscreen(); });
    }

    // Derived screens call this first, then adjust their own controls.
    virtual void OnToggleFullscreen()
    {
        m_Fullscreen = !m_Fullscreen;
        // Where the window system has a full screen of its own (a page's browser), it goes along.
        platform::RequestSystemFullScreen(m_Fullscreen);
        if (platform::Button* button = ToggleFullscreenButton.Get())
            button->GetTransform().SetLocalScale({1.0f, m_Fullscreen ? -1.0f : 1.0f, 1.0f});
        UpdateViewportSize(m_Fullscreen);
    }

    static void UpdateViewportSize(bool fullscreen)
    {
        AppView* view = AppView::Current();
        if (!view)
            return;
        if (fullscreen)
        {
            const AppSubsystem* app = AppSubsystem::Current();
            const float scale = app && app->AppData() ? app->AppData()->FullscreenRenderScale : 2.0f;
            view->SetSplitSize(std::numeric_limits<float>::max(), scale);
        }
        else
            view->AdjustSplitSize();
    }

    bool m_Fullscreen = false;
};
