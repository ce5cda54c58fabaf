#pragma once
// Finding objects of the running scenes by name, as scripts and tests refer to them, and where
// they are on screen.
// Frame thread only: it walks the loaded scenes.

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{
class SceneObject;

namespace scenequery
{
// The object an "@Name" reference means right now: the first active object of that name, walking
// loaded scenes and then screen canvases in hierarchy order. "@Parent/Name" also requires the
// parent chain; "@Name#N" takes the N-th match (from 1). Null when none is active.
SceneObject* FindActive(std::string_view reference);
// The centre of an object's UI rectangle as a screen point (pixels from the bottom-left); nothing
// when it has no rectangle under a canvas.
std::optional<glm::vec2> ScreenCentre(const SceneObject& object);
// Is `object` `ancestor` or below it?
bool IsWithin(const SceneObject& object, const SceneObject& ancestor);
// "Root/.../Name", as a reference to the object would name it.
std::string PathOf(const SceneObject& object);
} // namespace scenequery
} // namespace platform
