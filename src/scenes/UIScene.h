#pragma once
// The UI scene "UIScene", loaded beside every scene that carries a Bootstrap: the options button,
// the options and tutorial dialogs, and the overlays (input blocker, loading indicator, fade).

namespace scenes
{
void RegisterUIScene();
} // namespace scenes
