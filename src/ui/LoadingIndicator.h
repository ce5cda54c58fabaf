#pragma once
// The busy overlay: up while any handle is held or any watched operation is unfinished, and, once
// up, while the sprites of the screen behind it are still being decoded (so it goes when what the
// first frame shows is there). While up it keeps taps and the keyboard from the screen underneath,
// but it is drawn only once the load has lasted `ShowDelay` seconds: a quick load shows nothing.
// Once drawn it stays at least `KeepTime` seconds, and one frame with nothing loading, so it never
// flashes. It can open the tutorial once, the next time it hides.
//
// The first indicator created becomes the current one and survives scene loads; without one, the
// static operations hand out empty handles and ignore operations.

#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"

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
    LoadingIndicator(const LoadingIndicator& other)
        : Component(other), ShowDelay(other.ShowDelay), KeepTime(other.KeepTime), Drawn(other.Drawn),
          Backdrop(other.Backdrop)
    {
    }

    // Seconds a load lasts before the indicator is drawn: a quicker one reads as the app's own pace,
    // and a spinner over it would only flash.
    float ShowDelay = 0.25f;
    // Seconds the indicator stays drawn, at least, once it is (long enough to be seen as a wait).
    float KeepTime = 0.3f;
    // What is drawn only once shown (the spinner and caption), and the backdrop, clear until then
    // (it still takes the taps). Without them the indicator is drawn whenever it is up.
    platform::Ref<platform::SceneObject> Drawn;
    platform::Ref<platform::Graphic> Backdrop;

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
    // Up: taking input, drawn or not yet.
    bool IsVisible() const;
    bool IsDrawn() const { return m_Drawn; }
    int32_t LoaderCount() const { return m_LoaderCount; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void Increment();
    void Decrement();
    void SetDrawn(bool drawn);
    void Hide();

    static inline platform::Ref<LoadingIndicator> m_Current;
    static inline bool m_ShowTutorialAfterLoad = false;
    int32_t m_LoaderCount = 0;
    bool m_Drawn = false;
    float m_UpFor = 0.0f;      // seconds up before being drawn
    float m_ShownFor = 0.0f;   // seconds drawn
    bool m_QuietFrame = false; // the last update found nothing loading
    platform::Color m_BackdropColor;
    bool m_BackdropColorKnown = false;
    std::vector<std::shared_ptr<platform::AsyncOperation>> m_AsyncOps;
};
