#include "character/TextAttachment.h"

void TextAttachment::SetSortingOrder(int order)
{
    if (order != m_SortingOrder)
        ++m_Version;
    m_SortingOrder = order;
}

void TextAttachment::OverrideText(std::optional<std::string> text)
{
    m_OverrideText = std::move(text);
    ++m_Version;
}

void TextAttachment::SetFontSize(int size)
{
    if (size != m_FontSize)
        ++m_Version;
    m_FontSize = size;
}

void TextAttachment::SetTextColor(const platform::Color& color)
{
    if (!(color == m_Color))
        ++m_Version;
    m_Color = color;
}

void TextAttachment::SetSize(glm::vec2 size)
{
    if (size != m_Size)
        ++m_Version;
    m_Size = size;
}
