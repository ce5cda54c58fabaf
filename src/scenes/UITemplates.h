#pragma once
// Builders of the UI framework's templates: each builds its object tree under `parent` (null: the
// scene root) and returns the root. Dialog trees are built inactive and activated last, so their
// components see every field set when they are created.

#include <cstdint>
#include <string>

namespace platform
{
class AssetService;
class SceneObject;
class Transform;
} // namespace platform

namespace scenes
{
// Sorting orders of the overlay canvases, bottom to top (the blocker's is the highest possible).
inline constexpr int DialogOrder = 1000;
inline constexpr int TutorialOrder = 1100;
inline constexpr int ErrorOrder = 2000;
inline constexpr int FadeOrder = 3000;
inline constexpr int LoadingOrder = 4000;

// The address key of the error dialog template (the preloaded data names it).
inline constexpr const char* ErrorDialogKey = "ErrorDialog";
// The web version of this app, which the title promotes and the options dialog links to.
inline constexpr const char* AppAdWebURL = "https://example.com/paperdoll/web";

platform::SceneObject& BuildErrorDialog(platform::Transform* parent);
platform::SceneObject& BuildOptionDialog(platform::Transform* parent);
platform::SceneObject& BuildTutorial(platform::Transform* parent);
// A plain yes/no dialog with `id` showing the entry `messageEntry` of the UI table.
platform::SceneObject& BuildConfirmDialog(platform::Transform* parent, int32_t id,
                                          const std::string& messageEntry);
// A round cog button for a screen's top-right corner that opens the options dialog.
platform::SceneObject& BuildOptionsButton(platform::Transform* parent);
platform::SceneObject& BuildLoadingIndicator(platform::Transform* parent);
platform::SceneObject& BuildUIBlocker(platform::Transform* parent);
platform::SceneObject& BuildFadeOverlay(platform::Transform* parent);

// The overlays every scene relies on, made once and kept across scene loads: the event system
// (if there is none), the input blocker, the loading indicator and the fade overlay.
void BuildPersistentOverlays();

// Makes the error dialog template clonable by its key.
void RegisterTemplates(platform::AssetService& assets);
} // namespace scenes
