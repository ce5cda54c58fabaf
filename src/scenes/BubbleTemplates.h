#pragma once
// Templates for typing into speech bubbles: the bubble's text (a world-space canvas that a text
// bubble in a photo carries) and the on-screen keyboard wrapper with the image that blocks the
// app's UI while the keyboard is up.

namespace platform
{
class SceneObject;
class Transform;
} // namespace platform

namespace scenes
{
// The source of every bubble text: an inactive object at the scene root with a world-space canvas
// and one centred, wrapping text control below it. The application clones it per bubble.
platform::SceneObject& BuildTextAttachmentTemplate();

// The keyboard wrapper with its full-screen blocking image (hidden until the keyboard opens). The
// main scene builds it before its screens, which look it up when they are created.
platform::SceneObject& BuildScreenKeyboard(platform::Transform* parent);
} // namespace scenes
