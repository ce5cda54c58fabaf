/*
 * Builds interface objects in layers. Child makes an object with a RectTransform, Place or Fill
 * positions it, and AddImage gives it a picture; Panel, Backdrop and Button are combinations of
 * these, while OverlayCanvas makes the scaled root that such pieces can hang under. The builders
 * return references to the object or component they made, so the caller can go on configuring it.
 */
#include "widgets/Widgets.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/LocalizedText.h"
#include "widgets/OverlayArt.h"

namespace widgets
{
platform::SceneObject& Child(platform::Transform* parent, const std::string& name)
{
    platform::SceneObject& object = platform::SceneObject::Create(name, parent);
    object.AddComponent<platform::RectTransform>();
    return object;
}

platform::SceneObject& Child(platform::Transform* parent, const std::string& name, glm::vec2 anchorMin,
                             glm::vec2 anchorMax, glm::vec2 anchoredPosition, glm::vec2 sizeDelta,
                             glm::vec2 pivot)
{
    platform::SceneObject& object = Child(parent, name);
    Place(object, anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot);
    return object;
}

platform::SceneObject& FillChild(platform::Transform* parent, const std::string& name, float inset)
{
    // The size delta is added to the area the anchors span, and the centred pivot shares it
    // between both sides: an inset of 10 gives -20 per axis, 10 off each edge.
    return Child(parent, name, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-2.0f * inset, -2.0f * inset});
}

platform::RectTransform& Place(platform::SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                               glm::vec2 anchoredPosition, glm::vec2 sizeDelta, glm::vec2 pivot)
{
    // An object from Child already has a RectTransform, which is reused; one is added only where
    // it is missing.
    auto* rect = object.GetComponent<platform::RectTransform>();
    if (!rect)
        rect = &object.AddComponent<platform::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(sizeDelta);
    rect->SetAnchoredPosition(anchoredPosition);
    return *rect;
}

platform::RectTransform& Fill(platform::SceneObject& object)
{
    // The default zero position and size delta make the rectangle equal to the parent's.
    return Place(object, {0.0f, 0.0f}, {1.0f, 1.0f});
}

platform::Image& AddImage(platform::SceneObject& object, std::shared_ptr<platform::Sprite> sprite,
                          const platform::Color& color, bool sliced)
{
    auto& image = object.AddComponent<platform::Image>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    if (sliced)
        image.SetDrawing(platform::Image::Drawing::NineSlice);
    return image;
}

platform::SceneObject& OverlayCanvas(platform::Transform* parent, const std::string& name, int sortingOrder)
{
    platform::SceneObject& root = Child(parent, name);
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.SetPlacement(platform::Canvas::Placement::Overlay);
    canvas.SetSortingOrder(sortingOrder);
    auto& scaler = root.AddComponent<platform::CanvasScale>();
    scaler.Rule = platform::CanvasScale::Sizing::FollowScreen;
    // The tighter axis decides the scale: a 1920 x 1080 window allows 3.56 across but 1.125 down,
    // so 1.125 is used.
    scaler.DesignSize = OverlayReferenceSize;
    // The whole reference area fits on every shape, so a dialog laid out for a tall phone is never
    // cut off in a wide window.
    scaler.Fit = platform::CanvasScale::ScreenFit::ShowAll;
    return root;
}

platform::Image& Panel(platform::Transform* parent, const std::string& name, glm::vec2 size,
                       const platform::Color& color)
{
    platform::SceneObject& object = Child(parent, name);
    // Both anchors are the same point, so the size delta is the panel's whole size and does not
    // follow the parent's.
    Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    return AddImage(object, RoundedRect(), color, true);
}

platform::Image& Backdrop(platform::Transform* parent, const platform::Color& color)
{
    platform::SceneObject& object = Child(parent, "Backdrop");
    Fill(object);
    return AddImage(object, nullptr, color);
}

LocalizedText& Label(platform::Transform* parent, const std::string& name,
                     const platform::LocalizedString& text, float fontSize, const platform::Color& color,
                     platform::BoxAlignment alignment)
{
    platform::SceneObject& object = Child(parent, name);
    Fill(object);
    auto& label = object.AddComponent<LocalizedText>();
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(alignment);
    // The label covers its whole parent, so on a button it would otherwise take the pointer in
    // place of the button's own image.
    label.ReceivesPointer = false;
    label.SetStringReference(text);
    return label;
}

platform::Button& Button(platform::Transform* parent, const std::string& name,
                         const platform::LocalizedString& label, const platform::Color& color, float fontSize)
{
    // No size or position is set here; the caller places the button afterwards, as PanelButton
    // does.
    platform::SceneObject& object = Child(parent, name);
    platform::Image& image = AddImage(object, RoundedRect(), color, true);
    auto& button = object.AddComponent<platform::Button>();
    // The button's state acts on the background image and leaves the label's colour alone.
    button.TargetGraphic = &image;
    // An empty label creates no child at all, leaving the button free for the caller's own
    // content.
    if (!label.IsEmpty())
        Label(&object.GetTransform(), "Label", label, fontSize);
    return button;
}

platform::LocalizedString Entry(const std::string& entry)
{
    // Every entry is looked up in the "UI" string table, so callers pass only the key.
    return platform::LocalizedString("UI", entry);
}
} // namespace widgets
