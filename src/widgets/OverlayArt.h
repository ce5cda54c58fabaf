#pragma once
// The UI's own pictures, drawn with cairo at start-up: white art that Image colours tint, so one
// sprite serves every panel and button colour.

#include <memory>

namespace platform
{
class Sprite;
class Texture2D;
} // namespace platform

namespace widgets
{
// A white rounded rectangle as a nine-slice sprite; its border keeps the corners round at any size.
std::shared_ptr<platform::Sprite> RoundedRect();
// Twelve dots fading round a circle: the busy sign (it turns).
std::shared_ptr<platform::Sprite> SpinnerDots();
// A loudspeaker with sound waves, or crossed out.
std::shared_ptr<platform::Sprite> SoundIcon(bool on);
// A cog: the options button.
std::shared_ptr<platform::Sprite> Gear();
// The tutorial's pictures, one per page (0, 1, 2).
std::shared_ptr<platform::Texture2D> TutorialPicture(int page);
} // namespace widgets
