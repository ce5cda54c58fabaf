#pragma once
// Overrides the layout sizes of its object (priority 1, above graphics' own sizes), or takes the
// object out of its parent's layout group altogether. Unset sizes are -1.

#include "platform/ui/ILayout.h"
#include "platform/ui/RectComponent.h"

namespace platform
{
class LayoutSize final : public RectComponent, public ILayoutSizeSource, public ILayoutOptOut
{
public:
    float MinWidth() const override { return m_MinWidth; }
    float PreferredWidth() const override { return m_PreferredWidth; }
    float FlexibleWidth() const override { return m_FlexibleWidth; }
    float MinHeight() const override { return m_MinHeight; }
    float PreferredHeight() const override { return m_PreferredHeight; }
    float FlexibleHeight() const override { return m_FlexibleHeight; }
    int LayoutPriority() const override { return m_Priority; }
    bool IgnoreLayout() const override { return m_IgnoreLayout; }

    void SetMinWidth(float value) { m_MinWidth = value; }
    void SetPreferredWidth(float value) { m_PreferredWidth = value; }
    void SetFlexibleWidth(float value) { m_FlexibleWidth = value; }
    void SetMinHeight(float value) { m_MinHeight = value; }
    void SetPreferredHeight(float value) { m_PreferredHeight = value; }
    void SetFlexibleHeight(float value) { m_FlexibleHeight = value; }
    void SetLayoutPriority(int value) { m_Priority = value; }
    void SetIgnoreLayout(bool value) { m_IgnoreLayout = value; }

private:
    float m_MinWidth = -1.0f;
    float m_PreferredWidth = -1.0f;
    float m_FlexibleWidth = -1.0f;
    float m_MinHeight = -1.0f;
    float m_PreferredHeight = -1.0f;
    float m_FlexibleHeight = -1.0f;
    int m_Priority = 1;
    bool m_IgnoreLayout = false;
};
} // namespace platform
