#pragma once
// The main scene "Main": the application component with its stage and camera, the UI scene beside
// it, and the split screen frame holding the dress screen (and the photo screen's place).

namespace platform
{
class SceneObject;
}

namespace scenes
{
// The canvas the editing screens are laid out on, in UI units: a phone portrait frame whose
// app area is about 1385 units tall, the height the default character's scale was made for.
inline constexpr float ReferenceWidth = 780.0f;
inline constexpr float ReferenceHeight = 1386.0f;

// Builds the screen frame and the dress screen under a new overlay canvas; returns the canvas.
platform::SceneObject& BuildScreenCanvas();
} // namespace scenes

// Registers "Main". Needs an AssetService with the content downloaded and a Renderer.
void RegisterMainScene();
