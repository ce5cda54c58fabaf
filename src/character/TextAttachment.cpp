/*
 * Stores each value a bubble is given and passes it on to the matching part when that part is
 * present. Both text setters end in ApplyText, which settles the canvas layer and the displayed
 * string together. FindParts only fills references and pushes no stored values into them, so a
 * part found later receives a value when its setter next runs.
 */
#include "character/TextAttachment.h"

#include "platform/scene/SceneObject.h"

void TextAttachment::FindParts()
{
    platform::SceneObject& object = GetSceneObject();
    if (!RectTransform)
        RectTransform = object.GetComponent<platform::RectTransform>();
    if (!Canvas)
        Canvas = object.GetComponentInChildren<platform::Canvas>(true);
    if (!Text)
        Text = object.GetComponentInChildren<platform::Text>(true);
}

void TextAttachment::SetSortingOrder(int order)
{
    m_SortingOrder = order;
    if (platform::Canvas* canvas = Canvas.Get())
        canvas->SetSortingOrder(order);
}

void TextAttachment::OverrideText(std::optional<std::string> text)
{
    m_OverrideText = std::move(text);
    ApplyText();
}

void TextAttachment::SetPlaceholder(std::string text)
{
    m_Placeholder = std::move(text);
    ApplyText();
}

void TextAttachment::ApplyText()
{
    if (platform::Canvas* canvas = Canvas.Get())
    {
        platform::SceneObject& object = canvas->GetSceneObject();
        // The old layer is saved only when the canvas is not yet on PlaceholderLayer. Without that
        // check, a second placeholder update would save 31 as the text layer, and the user's text
        // would stay there.
        if (ShowsPlaceholder() && object.Layer() != PlaceholderLayer)
        {
            m_TextLayer = object.Layer();
            object.SetLayer(PlaceholderLayer);
        }
        else if (!ShowsPlaceholder() && object.Layer() == PlaceholderLayer)
            object.SetLayer(m_TextLayer);
    }
    // Checked after the canvas step, so the layer still switches on a bubble without a text
    // control.
    platform::Text* control = Text.Get();
    if (!control)
        return;
    // Called on the base on purpose: a subclass may read SetText as something else than the text.
    control->platform::Text::SetText(ShownText());
    control->Rebuild();
}

void TextAttachment::SetFontSize(int size)
{
    m_FontSize = size;
    if (platform::Text* control = Text.Get())
        control->SetFontSize(static_cast<float>(size));
}

void TextAttachment::SetTextColor(const platform::Color& color)
{
    m_Color = color;
    if (platform::Text* control = Text.Get())
        control->SetColor(color);
}

void TextAttachment::SetSize(glm::vec2 size)
{
    m_Size = size;
    if (platform::RectTransform* rect = RectTransform.Get())
        rect->SetSizeDelta(size);
}
