#pragma once
// The editing screens' own pictures, drawn with cairo once and shared: cell frames for the
// pickers' on and off states, the swatch disc and ring, the markers and the selection frame (the
// control icons are IconArt's). Cell frames carry their own colours.

#include <memory>

namespace platform
{
class Sprite;
}

namespace widgets
{
// Nine-slice rounded cells: a quiet frame when off, a thick accent frame and a tinted fill when on.
std::shared_ptr<platform::Sprite> CellOff();
std::shared_ptr<platform::Sprite> CellOn();
// A filled disc (tinted with the colour) and the rings around a swatch.
std::shared_ptr<platform::Sprite> Disc();
std::shared_ptr<platform::Sprite> RingOff();
std::shared_ptr<platform::Sprite> RingOn();
// Three stacked cards in a cell's corner: the asset comes in variants.
std::shared_ptr<platform::Sprite> VariantMarker();
// A star badge: released in this version and not yet tried.
std::shared_ptr<platform::Sprite> NewMarker();
// The outline around the photo piece touched last, drawn in the scene: a rounded accent line with
// a white edge, nine-sliced at one pixel per unit, its pivot at the top-left corner where the
// stage places it.
std::shared_ptr<platform::Sprite> SelectionFrame();
} // namespace widgets
