#pragma once
// The main scene's share windows: the preview in which the user picks the size and background of
// a shared picture, the notice that tells where it went, the notice of a picture that could not
// be reopened, and the components behind them (the share provider and the opener).

namespace scenes
{
void BuildShareWindows();
} // namespace scenes
