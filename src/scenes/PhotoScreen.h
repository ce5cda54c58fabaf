#pragma once
// The photo screen's objects in the main scene's screen canvas: the photo square with its frame,
// backdrop and input surface over the top view, the trash zone, and the screen's round controls.
// The pickers in the bottom view are the ones the dress screen uses too.

namespace platform
{
class SceneObject;
}

namespace scenes
{
// Builds the screen under the top view and the capture camera rule it uses.
void BuildPhotoScreen(platform::SceneObject& top);
// The row of saved characters that the photo's character category shows, a layout child of the
// pickers' stack that takes the decoration palette's place while it shows.
void BuildCharacterSlotPalette(platform::SceneObject& pickers);
} // namespace scenes
