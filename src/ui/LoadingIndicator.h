#pragma once
// The busy overlay: visible while any handle is held or any watched operation is unfinished, and
// for at least `KeepTime` seconds of visible frames after the latest show request, so quick work
// does not make it flicker. While visible it keeps the keyboard from the screen underneath. It can
// open the tutorial once, the next time it hides.
//
// The first indicator created becomes the current one and survives scene loads; without one, the
// static operations hand out empty handles and ignore operations.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class AsyncOperation;
}

class LoadingIndicator : public platform::Component
{
public:
    // Counts once while held. Move-only, so one request cannot be given back twice through copies;
    // disposing (or destroying) it again, or after the indicator is gone, does nothing.
    class Handle
    {
    public:
        Handle() = default;
        Handle(Handle&& other) noexcept;
        Handle& operator=(Handle&& other) noexcept;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { Dispose(); }

        void Dispose();
        bool IsHeld() const { return static_cast<bool>(m_Indicator); }

    private:
        friend class LoadingIndicator;
        explicit Handle(LoadingIndicator& indicator);
        platform::Ref<LoadingIndicator> m_Indicator;
    };

    LoadingIndicator() = default;
    // A copy counts nothing: handles belong to the indicator that gave them out.
    LoadingIndicator(const LoadingIndicator& other) : Component(other), KeepTime(other.KeepTime) {}

    // Seconds the indicator stays up after the latest show request, at least.
    float KeepTime = 0.25f;

    static LoadingIndicator* Current() { return m_Current.Get(); }

    static Handle Show();
    // Keeps the indicator up until every operation reports done (and the keep time has passed).
    static void Show(const std::vector<std::shared_ptr<platform::AsyncOperation>>& operations);
    // After a save: keeps the indicator up until the storage has kept every file replaced so far,
    // so a save looks done only once it is. Where a file is kept as it is written (the desktop) it
    // does nothing; in a page the copy into the browser's storage completes a moment later.
    static void ShowUntilKept();
    // Opens the tutorial (with its backdrop) the next time the indicator hides.
    static void ConditionalShowTutorialAfterLoad() { m_ShowTutorialAfterLoad = true; }

    bool IsLoading() const;
    bool IsVisible() const;
    int32_t LoaderCount() const { return m_LoaderCount; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void Increment();
    void Decrement();

    static inline platform::Ref<LoadingIndicator> m_Current;
    static inline bool m_ShowTutorialAfterLoad = false;
    int32_t m_LoaderCount = 0;
    float m_KeepTime = 0.0f;
    std::vector<std::shared_ptr<platform::AsyncOperation>> m_AsyncOps;
};
