#include "ui/LoadingIndicator.h"

#include "platform/device/StorageSync.h"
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

LoadingIndicator::Handle::Handle(Handle&& other) noexcept
    : m_Indicator(std::exchange(other.m_Indicator, nullptr))
{
}

LoadingIndicator::Handle& LoadingIndicator::Handle::operator=(Handle&& other) noexcept
{
    if (this != &other)
    {
        Dispose();
        m_Indicator = std::exchange(other.m_Indicator, nullptr);
    }
    return *this;
}

void LoadingIndicator::Handle::Dispose()
{
    LoadingIndicator* indicator = m_Indicator.Get();
    m_Indicator = nullptr;
    if (indicator)
        indicator->Decrement();
}

LoadingIndicator::Handle LoadingIndicator::Show()
{
    LoadingIndicator* current = Current();
    if (!current)
        return Handle();
    current->m_KeepTime = current->KeepTime;
    return Handle(*current);
}

void LoadingIndicator::Show(const std::vector<std::shared_ptr<platform::AsyncOperation>>& operations)
{
    LoadingIndicator* current = Current();
    if (!current)
        return;
    Handle handle = Show();
    for (const auto& operation : operations)
        if (operation)
            current->m_AsyncOps.push_back(operation);
    handle.Dispose();
}

void LoadingIndicator::ShowUntilKept()
{
    LoadingIndicator* current = Current();
    if (!current || platform::storage::PendingCopies() == 0)
        return;
    current->m_KeepTime = current->KeepTime;
    current->GetSceneObject().SetActive(true);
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

void LoadingIndicator::Increment()
{
    if (!IsLoading())
        GetSceneObject().SetActive(true);
    ++m_LoaderCount;
}

void LoadingIndicator::Decrement()
{
    --m_LoaderCount;
    if (!IsLoading() && m_KeepTime <= 0.0f)
        GetSceneObject().SetActive(false);
}

void LoadingIndicator::OnUpdate()
{
    std::erase_if(m_AsyncOps, [](const auto& operation) { return operation->IsDone(); });
    if (m_KeepTime > 0.0f)
    {
        m_KeepTime -= platform::Time::DeltaTime();
        platform::Engine::Current().RequestFrame(); // counted down by the frames that pass
        return;
    }
    if (IsLoading())
    {
        // The storage says when a copy is done by no event of the engine's: look again next frame.
        if (platform::storage::PendingCopies() > 0)
            platform::Engine::Current().RequestFrame();
        return;
    }
    GetSceneObject().SetActive(false);
    if (m_ShowTutorialAfterLoad)
    {
        m_ShowTutorialAfterLoad = false;
        if (TutorialUI* tutorial = DialogBox::FindDialog<TutorialUI>())
            tutorial->Show({}, true);
    }
}
