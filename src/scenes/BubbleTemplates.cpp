#include "scenes/BubbleTemplates.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenKeyboardWithUIBlocker.h"
#include "widgets/Widgets.h"

using platform::SceneObject;

namespace
{
// Over the screens and the scene's buttons, under every dialog, so a dialog that opens while the
// user types can still be answered.
constexpr int KeyboardOrder = 900;
constexpr platform::Color KeyboardVeil{0.10f, 0.08f, 0.10f, 0.18f};
} // namespace

namespace scenes
{
SceneObject& BuildTextAttachmentTemplate()
{
    SceneObject& root = SceneObject::Create("TextAttachment");
    root.SetActive(false);
    auto& rect = root.AddComponent<platform::RectTransform>();
    rect.SetPivot({0.0f, 0.0f});
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.SetPlacement(platform::Canvas::Placement::InScene);

    SceneObject& label = widgets::Child(&root.GetTransform(), "Text");
    widgets::Fill(label);
    auto& text = label.AddComponent<platform::Text>();
    text.SetFontStyle(platform::Text::FontStyle::Bold);
    text.SetAlignment(platform::BoxAlignment::Middle);
    text.SetHorizontalOverflow(platform::Text::HorizontalWrapMode::Wrap);
    // A long text in a small bubble may reach into the border rather than lose a line.
    text.SetVerticalOverflow(platform::Text::VerticalWrapMode::Overflow);
    text.SetLineSpacing(0.95f);
    // Touches go to the photo's gestures, which pick the bubble itself.
    text.ReceivesPointer = false;
    return root;
}
} // namespace scenes

namespace scenes
{
SceneObject& BuildScreenKeyboard(platform::Transform* parent)
{
    SceneObject& root = widgets::OverlayCanvas(parent, "ScreenKeyboard", KeyboardOrder);
    root.SetActive(false);
    SceneObject& block = widgets::Child(&root.GetTransform(), "UIBlockImage");
    widgets::Fill(block);
    // A light veil: the screen stays readable while it says that only the keyboard listens now.
    block.AddComponent<platform::Image>().SetColor(KeyboardVeil);
    auto& keyboard = root.AddComponent<ScreenKeyboardWithUIBlocker>();
    keyboard.UIBlockImageObject = &block;
    root.SetActive(true);
    return root;
}
} // namespace scenes
