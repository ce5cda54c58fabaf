#pragma once
// Makes the canvas on its object take pointers: the event system ray-tests the graphics of canvases
// that carry one (a nested canvas that sorts itself needs its own). Canvases without one are only
// drawn, so decorative world-space text never catches a tap meant for what lies behind it.

#include "platform/ui/UIBehaviour.h"

namespace platform
{
class GraphicRaycaster final : public UIBehaviour
{
};
} // namespace platform
