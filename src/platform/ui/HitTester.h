#pragma once
// The pointer switch of the canvas on its object. Every canvas that draws itself is ray-tested by
// the event system; one whose HitTester is disabled is only drawn (decorative world-space
// text that must not catch a tap meant for what lies behind it). Adding one to a canvas changes
// nothing until it is disabled.
// Frame thread only, like every component.

#include "platform/ui/RectComponent.h"

namespace platform
{
class HitTester final : public RectComponent
{
};
} // namespace platform
