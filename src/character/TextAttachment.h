#pragma once
// The text of a speech bubble: a small world-space canvas with one text control, parented to its
// character and laid out by it over the bubble's text area (pivot at the bottom-left corner, in
// the character's local units). The application pools these objects and clones them from an
// authored template; `FindParts` fills the three references from the template's hierarchy.
//
// The attachment remembers what it was told (text, placeholder, size, font size, colour, sorting
// order) and applies each value to whichever of its parts is present, so a bare attachment (a test,
// a template without a text) still answers what its character laid out.
//
// The text control is the platform's plain one: what it shows is decided here (the user's text,
// else the placeholder the character hands over), because this layer does not know the app's
// localised text control.
//
// The placeholder is a hint for the person editing, not part of the picture: while it shows, the
// canvas sits on PlaceholderLayer, which the editing camera draws (it draws every layer) and no
// capture does (shares and thumbnails draw only the configured thumbnail layers). A text of the
// user's own puts the canvas back on the layer it had.

#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>

class TextAttachment : public platform::Component
{
public:
    // The layer of a canvas showing the placeholder: kept out of every capture mask.
    static constexpr uint32_t PlaceholderLayer = 31;
    static constexpr uint32_t PlaceholderLayerBit = 1u << PlaceholderLayer;

    platform::Ref<platform::RectTransform> RectTransform; // the root rectangle, on this object
    platform::Ref<platform::Canvas> Canvas;               // sorts the text among the sprites
    platform::Ref<platform::Text> Text;                   // the one text control

    // Fills the references left unset: this object's rectangle, then the first canvas and the first
    // text control in this object or below it (inactive ones included).
    void FindParts();

    // The order among sprites at which the text draws (set by the character's sort).
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    // The user's text; none or empty: the placeholder is shown.
    const std::optional<std::string>& OverrideText() const { return m_OverrideText; }
    void OverrideText(std::optional<std::string> text);
    const std::string& Placeholder() const { return m_Placeholder; }
    void SetPlaceholder(std::string text);
    // What the text control shows.
    const std::string& ShownText() const { return ShowsPlaceholder() ? m_Placeholder : *m_OverrideText; }
    bool ShowsPlaceholder() const { return !m_OverrideText || m_OverrideText->empty(); }
    int FontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    const platform::Color& TextColor() const { return m_Color; }
    void SetTextColor(const platform::Color& color);
    // Size of the rectangle in the character's local units; its position is the object's local one.
    glm::vec2 Size() const { return m_Size; }
    void SetSize(glm::vec2 size);

private:
    void ApplyText();

    // The canvas's layer while it shows the user's text.
    uint32_t m_TextLayer = 0;
    int m_SortingOrder = 0;
    std::optional<std::string> m_OverrideText;
    std::string m_Placeholder;
    int m_FontSize = 50;
    platform::Color m_Color = platform::Color::Black();
    glm::vec2 m_Size{0.0f};
};
