#pragma once
// A small scene that exercises the renderer on screen until the app's own scenes exist: paper-doll
// style pieces drawn with cairo, rotated, flipped, tinted through the default sprite material and a
// nine-sliced frame, with one piece turning so the frame loop is visible.
// Frame thread only: it builds scene objects.

namespace platform
{

// Builds the test scene's objects into the scene being built.
void BuildRenderTestScene();
} // namespace platform
