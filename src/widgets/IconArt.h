#pragma once
// The control icons of the editing screens, drawn with cairo once each and shared. They are drawn
// in white on a 96 px square so the image colour tints them.

#include <memory>

namespace platform
{
class Sprite;
}

namespace widgets
{
enum class Icon
{
    Undo,
    Redo,
    Flip,
    Fullscreen,
    Remove,
    Save,
    Photo,
    Share,
    Dice,
    Lock,   // closed: the category is kept by a roll
    Unlock, // open: tapping it locks the category
    MoveFront,
    MoveBack,
    Dress,
    Trash,
    Count // not an icon: the number of them
};

std::shared_ptr<platform::Sprite> IconSprite(Icon icon);
} // namespace widgets
