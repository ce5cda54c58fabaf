#pragma once
// Overrides the layout sizes of its object (priority 1, above graphics' own sizes), or takes the
// object out of its parent's layout group altogether. Unset sizes are -1.
// Frame thread only, like every component.

#include "platform/ui/ILayout.h"
#include "platform/ui/RectComponent.h"

namespace platform
{
class LayoutSize final : public RectComponent, public ILayoutSizeSource, public ILayoutOptOut
{
public:
    float LeastWidth() const override { return m_LeastWidth; }
    float NaturalWidth() const override { return m_NaturalWidth; }
    float StretchWidth() const override { return m_StretchWidth; }
    float LeastHeight() const override { return m_LeastHeight; }
    float NaturalHeight() const override { return m_NaturalHeight; }
    float StretchHeight() const override { return m_StretchHeight; }
    int SizePriority() const override { return m_Priority; }
    bool LeftOutOfLayout() const override { return m_LeftOut; }

    void SetLeastWidth(float value) { m_LeastWidth = value; }
    void SetNaturalWidth(float value) { m_NaturalWidth = value; }
    void SetStretchWidth(float value) { m_StretchWidth = value; }
    void SetLeastHeight(float value) { m_LeastHeight = value; }
    void SetNaturalHeight(float value) { m_NaturalHeight = value; }
    void SetStretchHeight(float value) { m_StretchHeight = value; }
    void SetSizePriority(int value) { m_Priority = value; }
    void SetLeftOutOfLayout(bool value) { m_LeftOut = value; }

private:
    float m_LeastWidth = -1.0f;
    float m_NaturalWidth = -1.0f;
    float m_StretchWidth = -1.0f;
    float m_LeastHeight = -1.0f;
    float m_NaturalHeight = -1.0f;
    float m_StretchHeight = -1.0f;
    int m_Priority = 1;
    bool m_LeftOut = false;
};
} // namespace platform
