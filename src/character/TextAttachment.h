#pragma once
// The text of a speech bubble: a rectangle in its character's local space (pivot at its bottom-left
// corner), the text it shows and how. A character lays it out over its bubble sprite; the
// application pools the objects. The drawing control that renders it is attached by the UI layer
// to the same object and reads these fields; DrawVersion changes whenever any of them does.

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>

class TextAttachment : public platform::Component
{
public:
    // The order among sprites at which the text draws (set by the character's sort).
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    // The user's text; none: the placeholder is shown.
    const std::optional<std::string>& OverrideText() const { return m_OverrideText; }
    void OverrideText(std::optional<std::string> text);
    int FontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    const platform::Color& TextColor() const { return m_Color; }
    void SetTextColor(const platform::Color& color);
    // Size of the rectangle in the character's local units; its position is the object's local one.
    glm::vec2 Size() const { return m_Size; }
    void SetSize(glm::vec2 size);
    uint64_t DrawVersion() const { return m_Version; }

private:
    int m_SortingOrder = 0;
    std::optional<std::string> m_OverrideText;
    int m_FontSize = 50;
    platform::Color m_Color = platform::Color::Black();
    glm::vec2 m_Size{0.0f};
    uint64_t m_Version = 0;
};
