#pragma once
// The title scene "Title": the title art, the Start and clear-cache buttons, the download
// progress (bar, percentage, status line) and the dialogs the title flow asks with. The first
// scene of the app; it loads "Main" at its end.

namespace platform
{
class AssetService;
class SceneObject;
class Transform;
} // namespace platform

namespace scenes
{
// The address key of the promotion dialog's template.
inline constexpr const char* AppAdDialogKey = "AppAdDialog";
// The picture of what the promotion shows: the web version of this app (AppAdWebURL).
inline constexpr const char* AppAdWebPicture = "title/AppAdWeb";

platform::SceneObject& BuildDownloadConfirmDialog(platform::Transform* parent);
// The cache dialog with ID 0, the one the title's button opens.
platform::SceneObject& BuildCacheClearDialog(platform::Transform* parent);
platform::SceneObject& BuildAppAdDialog(platform::Transform* parent);

// Makes the promotion dialog clonable by its key.
void RegisterTitleTemplates(platform::AssetService& assets);

// Registers "Title" (its next scene is "Main", after the promotion of the web version). Needs an
// AssetService, a Renderer and the localisation service.
void RegisterTitleScene();
} // namespace scenes
