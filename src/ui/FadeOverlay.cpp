/*
 * Moves a graphic's colour linearly from its present value to a target and then runs the collected
 * callbacks. FadeTo records both ends and restarts the clock, and OnUpdate advances it until the
 * duration is reached. Without a graphic the time still runs and the callbacks are still called.
 */
#include "ui/FadeOverlay.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <utility>

void FadeOverlay::OnCreate()
{
    PersistentBehaviour::OnCreate();
    m_Graphic = GetComponent<platform::Graphic>();
}

platform::Color FadeOverlay::CurrentColor() const
{
    const platform::Graphic* graphic = m_Graphic.Get();
    return graphic ? graphic->GetColor() : m_EndColor;
}

void FadeOverlay::FadeTo(const platform::Color& destination, float duration, std::function<void()> onComplete)
{
    // Read before m_EndColor changes, since CurrentColor falls back to that field when there is no
    // graphic.
    m_StartColor = CurrentColor();
    m_EndColor = destination;
    m_Time = 0.0f;
    m_TimeMax = duration;
    if (onComplete)
        m_OnComplete.push_back(std::move(onComplete));
    if (duration <= 0.0f)
    {
        if (platform::Graphic* graphic = m_Graphic.Get())
            graphic->SetColor(destination);
        RunCompletions();
    }
}

void FadeOverlay::FadeIn(float duration)
{
    FadeTo(CurrentColor().WithAlpha(0.0f), duration, {});
}

void FadeOverlay::OnUpdate()
{
    // Also keeps a zero duration away from the division below.
    if (m_Time >= m_TimeMax)
        return;
    m_Time += platform::Time::DeltaTime();
    // With a duration of 0.5, 0.1 seconds give f = 0.2; the clamp makes a late last frame land
    // exactly on the target.
    const float f = std::clamp(m_Time / m_TimeMax, 0.0f, 1.0f);
    auto lerp = [f](float a, float b) { return a + (b - a) * f; };
    if (platform::Graphic* graphic = m_Graphic.Get())
        graphic->SetColor({lerp(m_StartColor.R, m_EndColor.R), lerp(m_StartColor.G, m_EndColor.G),
                           lerp(m_StartColor.B, m_EndColor.B), lerp(m_StartColor.A, m_EndColor.A)});
    if (m_Time >= m_TimeMax)
        RunCompletions();
}

void FadeOverlay::RunCompletions()
{
    // Taken first, so a callback may start a new fade with callbacks of its own.
    std::vector<std::function<void()>> callbacks = std::exchange(m_OnComplete, {});
    for (auto& callback : callbacks)
        callback();
}
