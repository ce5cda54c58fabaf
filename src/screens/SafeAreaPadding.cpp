/*
 * Each update compares the screen size and safe area with the values last applied and re-anchors
 * the rectangle only when one differs.
 */
#include "screens/SafeAreaPadding.h"

#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

void SafeAreaPadding::OnUpdate()
{
    const platform::Rect safe = platform::Screen::SafeArea();
    if (platform::Screen::Width() != m_Width || platform::Screen::Height() != m_Height ||
        safe.X != m_Safe.X || safe.Y != m_Safe.Y || safe.Width != m_Safe.Width ||
        safe.Height != m_Safe.Height)
        Apply();
}

void SafeAreaPadding::Apply()
{
    // Stored before the early return, so a pass that stops there is not repeated until a value
    // changes again.
    m_Width = platform::Screen::Width();
    m_Height = platform::Screen::Height();
    m_Safe = platform::Screen::SafeArea();
    auto* rect = GetComponent<platform::RectTransform>();
    const float width = static_cast<float>(m_Width);
    const float height = static_cast<float>(m_Height);
    if (!rect || width <= 0.0f || height <= 0.0f)
        return;
    // With no size delta or offset the rectangle coincides with its anchors: a safe area from 50
    // to 950 on a height of 1000 anchors it at 0.05 and 0.95.
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchors({m_Safe.XMin() / width, m_Safe.YMin() / height},
                     {m_Safe.XMax() / width, m_Safe.YMax() / height});
    rect->SetAnchoredPosition({0.0f, 0.0f});
}
