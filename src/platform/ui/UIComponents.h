#pragma once
// The UI components of one scene object, sorted by role and remembered. Layout passes, canvas walks
// and ray tests visit every UI object every frame; finding each role by casting every component
// each time costs more than all the rest of a layout pass. The lists are rebuilt whenever the object's
// components change (one was added, removed or destroyed); whether each one is enabled is still for
// the reader to check.
//
// Frame thread only. A returned reference stays valid while the object lives and its components do
// not change; code that calls out to components while walking a list walks a copy.

#include <memory>
#include <utility>
#include <vector>

namespace platform
{
class Canvas;
class ControlGroup;
class Component;
class Graphic;
class ILayoutSetter;
class ILayoutSizeSource;
class ILayoutOptOut;
class RectClip;
class RectTransform;
class SceneObject;
class RectComponent;
struct ObjectLife;

struct UIComponents
{
    RectTransform* Rect = nullptr;
    Canvas* OwnCanvas = nullptr;
    RectClip* Mask = nullptr;
    std::vector<Graphic*> Graphics;
    std::vector<ControlGroup*> Groups;
    std::vector<RectComponent*> Behaviours;
    std::vector<std::pair<Component*, ILayoutSizeSource*>> LayoutSizeSources;
    // Self-controllers (size fitters) first, then the others, each in component order.
    std::vector<std::pair<Component*, ILayoutSetter*>> LayoutControllers;
    std::vector<std::pair<Component*, ILayoutOptOut*>> Ignorers;

    static const UIComponents& Of(const SceneObject& object);
};
} // namespace platform
