#pragma once
// A full-screen colour overlay that fades the colour of the graphic on its object and calls back
// when the fade ends. A new fade starts from the current colour; callbacks of an unfinished
// earlier fade stay registered and run when the new one ends.

#include "core/PersistentBehaviour.h"
#include "platform/render/Color.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

#include <functional>
#include <vector>

class FadeOverlay : public PersistentBehaviour<FadeOverlay>
{
public:
    FadeOverlay() = default;
    // A copy is idle: a running fade and its callbacks stay with the original.
    FadeOverlay(const FadeOverlay& other)
        : PersistentBehaviour(other), DefaultFadeDuration(other.DefaultFadeDuration),
          DefaultFadeColor(other.DefaultFadeColor)
    {
    }

    float DefaultFadeDuration = 0.5f;
    platform::Color DefaultFadeColor = platform::Color::Black();

    // Duration 0 or less: the colour is set and the callbacks run before returning.
    void FadeTo(const platform::Color& destination, float duration, std::function<void()> onComplete);
    void FadeOut(std::function<void()> onComplete) { FadeOut(DefaultFadeDuration, std::move(onComplete)); }
    void FadeOut(float duration, std::function<void()> onComplete)
    {
        FadeTo(DefaultFadeColor, duration, std::move(onComplete));
    }
    void FadeIn() { FadeIn(DefaultFadeDuration); }
    // Keeps red, green and blue; fades alpha to 0.
    void FadeIn(float duration);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void RunCompletions();
    platform::Color CurrentColor() const;

    platform::Ref<platform::Graphic> m_Graphic;
    platform::Color m_StartColor;
    platform::Color m_EndColor;
    float m_Time = 0.0f;
    float m_TimeMax = 0.0f;
    std::vector<std::function<void()>> m_OnComplete;
};
