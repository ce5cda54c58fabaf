#pragma once
// The size of the view in which the main camera shows the stage, in UI units, as the screen layout
// last reported it. Expanded decorations (backgrounds) are scaled to fill it.

#include <glm/vec2.hpp>
#include <optional>

class TopViewInfo
{
public:
    // The stored size, or (0, 0) before the layout has reported one.
    glm::vec2 TopViewSize() const { return m_TopViewSize.value_or(glm::vec2(0.0f)); }
    void SetSize(glm::vec2 size) { m_TopViewSize = size; }
    // Takes the other's size when it holds one; otherwise keeps this one.
    void OnUpdateInfo(const TopViewInfo& info)
    {
        if (info.m_TopViewSize)
            m_TopViewSize = info.m_TopViewSize;
    }

private:
    std::optional<glm::vec2> m_TopViewSize;
};
