#pragma once
// The main scene "Main": the application component with its stage and camera, the UI scene beside
// it, and the split screen frame holding the dress screen (and the photo screen's place).

namespace platform
{
class SceneObject;
}

namespace scenes
{
// Builds the screen frame and the dress screen under a new overlay canvas laid out on the
// screens' reference canvas; returns the canvas.
platform::SceneObject& BuildScreenCanvas();

// Registers "Main". Needs an AssetService with the content downloaded and a Renderer.
void RegisterMainScene();
} // namespace scenes
