#include "ui/LoadingIndicator.h"

#include "platform/device/StorageSync.h"
#include "platform/render/TextureResidency.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/KeyboardFocus.h"
#include "ui/TutorialUI.h"

#include <algorithm>
#include <utility>

LoadingIndicator::Handle::Handle(LoadingIndicator& indicator) : m_Indicator(&indicator)
{
    indicator.Increment();
}

// The source is left empty, so its destructor does not give back the count that moved here.
LoadingIndicator::Handle::Handle(Handle&& other) noexcept
    : m_Indicator(std::exchange(other.m_Indicator, nullptr))
{
}

LoadingIndicator::Handle& LoadingIndicator::Handle::operator=(Handle&& other) noexcept
{
    if (this != &other)
    {
        // Gives back the count held so far. Assigning a fresh Show() to a held handle goes from 1
        // to 2 and back to 1, so the overlay does not drop out in between.
        Dispose();
        m_Indicator = std::exchange(other.m_Indicator, nullptr);
    }
    return *this;
}

void LoadingIndicator::Handle::Dispose()
{
    LoadingIndicator* indicator = m_Indicator.Get();
    // Cleared before Decrement, so a second Dispose finds nothing to give back.
    m_Indicator = nullptr;
    if (indicator)
        indicator->Decrement();
}

LoadingIndicator::Handle LoadingIndicator::Show()
{
    LoadingIndicator* current = Current();
    if (!current)
        return Handle();
    return Handle(*current);
}

void LoadingIndicator::Show(const std::vector<std::shared_ptr<platform::AsyncOperation>>& operations)
{
    LoadingIndicator* current = Current();
    if (!current)
        return;
    // Holds the overlay up while the list is filled. Null entries are skipped because OnUpdate
    // dereferences each one.
    Handle handle = Show();
    for (const auto& operation : operations)
        if (operation)
            current->m_AsyncOps.push_back(operation);
    handle.Dispose();
}

void LoadingIndicator::ShowUntilKept()
{
    if (!Current() || platform::storage::PendingCopies() == 0)
        return;
    // Up until the copies are done: IsLoading counts them, and the update looks each frame.
    Show().Dispose();
}

bool LoadingIndicator::IsLoading() const
{
    return m_LoaderCount != 0 || !m_AsyncOps.empty() || platform::storage::PendingCopies() > 0;
}

bool LoadingIndicator::IsVisible() const
{
    return GetSceneObject().ActiveSelf();
}

void LoadingIndicator::OnCreate()
{
    if (!m_Current)
        m_Current = this;
    GetSceneObject().KeepAcrossSceneLoads();
    // While it shows, the overlay owns the keyboard as a dialog does: it has no controls, so Tab
    // and Enter go nowhere instead of into the screen it hides, and the focus comes back to where
    // it was when it goes.
    if (!GetComponent<platform::FocusScope>())
        GetSceneObject().AddComponent<platform::FocusScope>();
    GetSceneObject().SetActive(false);
}

void LoadingIndicator::OnDestroy()
{
    if (m_Current.Get() == this)
        m_Current = nullptr;
}

void LoadingIndicator::SetDrawn(bool drawn)
{
    m_Drawn = drawn;
    if (platform::SceneObject* parts = Drawn.Get())
        parts->SetActive(drawn);
    if (platform::Graphic* backdrop = Backdrop.Get())
    {
        if (!m_BackdropColorKnown)
        {
            m_BackdropColor = backdrop->GetColor();
            m_BackdropColorKnown = true;
        }
        platform::Color color = m_BackdropColor;
        if (!drawn)
            color.A = 0.0f;
        backdrop->SetColor(color);
    }
}

void LoadingIndicator::Increment()
{
    if (!IsVisible())
    {
        m_UpFor = 0.0f;
        m_ShownFor = 0.0f;
        m_QuietFrame = false;
        // With nothing to hold back, it is drawn whenever it is up.
        SetDrawn(!Drawn && !Backdrop);
        GetSceneObject().SetActive(true);
    }
    ++m_LoaderCount;
}

void LoadingIndicator::Decrement()
{
    --m_LoaderCount;
    // Never drawn: nobody saw it, so it can go at once.
    if (!IsLoading() && !m_Drawn && IsVisible())
        Hide();
}

void LoadingIndicator::Hide()
{
    GetSceneObject().SetActive(false);
    SetDrawn(false);
    if (!m_ShowTutorialAfterLoad)
        return;
    // The tutorial lives in a scene that may still be loading: it waits for a later hide then.
    if (TutorialUI* tutorial = DialogBox::FindDialog<TutorialUI>())
    {
        m_ShowTutorialAfterLoad = false;
        tutorial->Show({}, true);
    }
}

void LoadingIndicator::OnUpdate()
{
    std::erase_if(m_AsyncOps, [](const auto& operation) { return operation->IsDone(); });
    // What the screen behind shows first is still being decoded: it stays until that is there.
    const bool loading = IsLoading() || platform::TextureResidency::Instance().PendingCount() > 0;
    const float delta = platform::Time::DeltaTime();
    if (!m_Drawn)
    {
        if (!loading)
            return Hide();
        m_UpFor += delta;
        if (m_UpFor >= ShowDelay)
            SetDrawn(true);
        platform::Engine::Current().RequestFrame(); // counted by the frames that pass
        return;
    }
    m_ShownFor += delta;
    if (loading || m_ShownFor < KeepTime)
    {
        m_QuietFrame = false;
        platform::Engine::Current().RequestFrame();
        return;
    }
    // One frame with nothing loading first: a finished scene load is followed by the requests of
    // what it built, in the frame after.
    if (!m_QuietFrame)
    {
        m_QuietFrame = true;
        platform::Engine::Current().RequestFrame();
        return;
    }
    Hide();
}
