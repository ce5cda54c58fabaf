#pragma once
// The building blocks screens, dialogs and overlays are assembled from: rectangles, images, panels,
// labels and buttons in the app's look (rounded white-tinted art, a warm palette, readable text in
// both locales).

#include "platform/render/Color.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/BoxAlignment.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace platform
{
class Button;
class Canvas;
class Image;
class RectTransform;
class SceneObject;
class Sprite;
class Transform;
} // namespace platform
class LocalizedText;

namespace widgets
{
// The two reference canvases. Dialogs and overlays are laid out in units of a 540 x 960 portrait
// screen; the editing screens on a finer 780 x 1386 one, whose two halves of 693 units hold the
// stage and the pickers, and whose app area on a 9:16 phone is about ReferenceViewHeight (the
// height the default character's scale is authored for). The two scale alike (their aspect ratios
// agree to 0.05 %), so a dialog unit is 780 / 540 screen units.
inline constexpr glm::vec2 OverlayReferenceSize{540.0f, 960.0f};
inline constexpr glm::vec2 ScreenReferenceSize{780.0f, 1386.0f};

namespace palette
{
inline constexpr platform::Color Panel{1.0f, 0.98f, 0.95f, 1.0f};
inline constexpr platform::Color Ink{0.24f, 0.19f, 0.18f, 1.0f};
inline constexpr platform::Color Muted{0.45f, 0.40f, 0.38f, 1.0f};
inline constexpr platform::Color Accept{0.95f, 0.52f, 0.45f, 1.0f};
inline constexpr platform::Color Neutral{0.88f, 0.85f, 0.82f, 1.0f};
inline constexpr platform::Color Backdrop{0.10f, 0.08f, 0.10f, 0.55f};
// The editing screens: the pickers' paper, the toolbar's band, quiet icons, the round controls'
// discs and the dimming under the variant selector.
inline constexpr platform::Color Paper{1.0f, 0.976f, 0.953f, 1.0f};
inline constexpr platform::Color Band{0.973f, 0.925f, 0.894f, 1.0f};
inline constexpr platform::Color Soft{0.55f, 0.49f, 0.47f, 1.0f};
inline constexpr platform::Color ControlDisc{1.0f, 1.0f, 1.0f, 0.92f};
inline constexpr platform::Color Dim{0.10f, 0.08f, 0.10f, 0.30f};
} // namespace palette

// A new object under `parent` (null: scene root) with a RectTransform.
// An object's transform as the parent argument of the builders below: Child(T(row), "Icon").
inline platform::Transform* T(platform::SceneObject& object)
{
    return &object.GetTransform();
}

platform::SceneObject& Child(platform::Transform* parent, const std::string& name);
// The same, placed by anchors.
platform::SceneObject& Child(platform::Transform* parent, const std::string& name, glm::vec2 anchorMin,
                             glm::vec2 anchorMax, glm::vec2 anchoredPosition = {0.0f, 0.0f},
                             glm::vec2 sizeDelta = {0.0f, 0.0f}, glm::vec2 pivot = {0.5f, 0.5f});
// A new object stretched over `parent`, `inset` units inside each of its edges.
platform::SceneObject& FillChild(platform::Transform* parent, const std::string& name, float inset = 0.0f);
// Places `object` by anchors (giving it a RectTransform if it has none).
platform::RectTransform& Place(platform::SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                               glm::vec2 anchoredPosition = {0.0f, 0.0f}, glm::vec2 sizeDelta = {0.0f, 0.0f},
                               glm::vec2 pivot = {0.5f, 0.5f});
// Stretches over the whole parent rectangle.
platform::RectTransform& Fill(platform::SceneObject& object);

// An image of `sprite` tinted `color` (no sprite: a flat rectangle), nine-sliced if `sliced`.
platform::Image& AddImage(platform::SceneObject& object, std::shared_ptr<platform::Sprite> sprite,
                          const platform::Color& color, bool sliced = false);

// A root object with an overlay canvas at `sortingOrder` scaled from the overlays' reference screen.
platform::SceneObject& OverlayCanvas(platform::Transform* parent, const std::string& name, int sortingOrder);

// A rounded panel of `size`, centred in its parent.
platform::Image& Panel(platform::Transform* parent, const std::string& name, glm::vec2 size,
                       const platform::Color& color = palette::Panel);
// A full-window dimmed backdrop (an image that also catches taps, so nothing below reacts).
platform::Image& Backdrop(platform::Transform* parent, const platform::Color& color = palette::Backdrop);

// A localised label filling its parent.
LocalizedText& Label(platform::Transform* parent, const std::string& name,
                     const platform::LocalizedString& text, float fontSize,
                     const platform::Color& color = palette::Ink,
                     platform::BoxAlignment alignment = platform::BoxAlignment::Middle);

// A rounded button with a localised label; `label` may be empty for an icon button.
platform::Button& Button(platform::Transform* parent, const std::string& name,
                         const platform::LocalizedString& label,
                         const platform::Color& color = palette::Neutral, float fontSize = 24.0f);

platform::LocalizedString Entry(const std::string& entry);
} // namespace widgets
