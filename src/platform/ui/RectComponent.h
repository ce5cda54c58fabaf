#pragma once
// The base of the UI's components: a component that hears when the rectangle of its object changes
// size (layout groups re-flow, palettes re-count their rows, graphics redraw).
// Frame thread only, like every component.

#include "platform/scene/Component.h"

namespace platform
{
class RectTransform;

class RectComponent : public Component
{
public:
    // The RectTransform on this object, or null.
    RectTransform* GetRectTransform() const;

protected:
    friend class RectTransform;
    // Called after the object's rectangle changed width or height (not on a move).
    virtual void OnRectSizeChanged() {}
};
} // namespace platform
