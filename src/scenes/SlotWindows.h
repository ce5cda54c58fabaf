#pragma once
// The main scene's slot windows (characters and photos), the confirmations they ask, and the notice
// that tells the user where a shared picture went.

#include <cstdint>

namespace platform
{
class SceneObject;
class Transform;
} // namespace platform

namespace scenes
{
// Dialog IDs of their own: 0 is the options dialog's and the tutorial's.
inline constexpr int32_t EditSlotDialogID = 101;
inline constexpr int32_t ResetCharacterDialogID = 102;
inline constexpr int32_t ResetPhotoDialogID = 103;
inline constexpr int32_t LoadSlotDialogID = 104;
inline constexpr int32_t OverwriteSlotDialogID = 105;
inline constexpr int32_t DeleteSlotDialogID = 106;

enum class SlotKind
{
    Characters,
    Photos
};

// A save/load window with its grid and provider, filling `parent` (the screens' canvas), hidden
// until its mode opens it.
platform::SceneObject& BuildSlotWindow(platform::Transform* parent, SlotKind kind);
// The window of each kind, their confirmation dialogs, and the share windows (ShareWindows.h).
void BuildSlotWindowsAndShare(platform::Transform* screenCanvas);
} // namespace scenes
