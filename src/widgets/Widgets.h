#pragma once
// The building blocks the UI templates are assembled from: rectangles, panels, labels and buttons
// in the app's look (rounded white-tinted art, a warm palette, readable text in both locales).
// Everything is laid out in canvas units of a 540 x 960 portrait reference screen.

#include "platform/render/Color.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/TextAnchor.h"

#include <glm/glm.hpp>
#include <string>

namespace platform
{
class Button;
class Canvas;
class Image;
class RectTransform;
class SceneObject;
class Transform;
} // namespace platform
class LocalizedText;

namespace widgets
{
inline constexpr glm::vec2 ReferenceSize{540.0f, 960.0f};

namespace palette
{
inline constexpr platform::Color Panel{1.0f, 0.98f, 0.95f, 1.0f};
inline constexpr platform::Color Ink{0.24f, 0.19f, 0.18f, 1.0f};
inline constexpr platform::Color Muted{0.45f, 0.40f, 0.38f, 1.0f};
inline constexpr platform::Color Accept{0.95f, 0.52f, 0.45f, 1.0f};
inline constexpr platform::Color Neutral{0.88f, 0.85f, 0.82f, 1.0f};
inline constexpr platform::Color Backdrop{0.10f, 0.08f, 0.10f, 0.55f};
} // namespace palette

// A new object under `parent` (null: scene root) with a RectTransform placed by anchors.
platform::SceneObject& Child(platform::Transform* parent, const std::string& name);
platform::RectTransform& Place(platform::SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                               glm::vec2 anchoredPosition = {0.0f, 0.0f}, glm::vec2 sizeDelta = {0.0f, 0.0f},
                               glm::vec2 pivot = {0.5f, 0.5f});
// Stretches over the whole parent rectangle.
platform::RectTransform& Fill(platform::SceneObject& object);

// A root object with an overlay canvas at `sortingOrder` scaled from the reference screen.
platform::SceneObject& RootCanvas(platform::Transform* parent, const std::string& name, int sortingOrder);

// A rounded panel of `size`, centred in its parent.
platform::Image& Panel(platform::Transform* parent, const std::string& name, glm::vec2 size,
                       const platform::Color& color = palette::Panel);
// A full-window dimmed backdrop (an image that also catches taps, so nothing below reacts).
platform::Image& Backdrop(platform::Transform* parent, const platform::Color& color = palette::Backdrop);

// A localised label filling its parent.
LocalizedText& Label(platform::Transform* parent, const std::string& name,
                     const platform::LocalizedString& text, float fontSize,
                     const platform::Color& color = palette::Ink,
                     platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);

// A rounded button with a localised label; `label` may be empty for an icon button.
platform::Button& Button(platform::Transform* parent, const std::string& name,
                         const platform::LocalizedString& label,
                         const platform::Color& color = palette::Neutral, float fontSize = 24.0f);

platform::LocalizedString Entry(const std::string& entry);
} // namespace widgets
