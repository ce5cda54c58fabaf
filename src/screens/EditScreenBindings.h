#pragma once
// What both editing screens bind the same way: the handlers they give the pickers, and the
// buttons that leave for another mode.

#include "app/AppSubsystem.h"
#include "core/DecorationAsset.h"
#include "platform/ui/Button.h"
#include "ui/UIBlocker.h"

#include <functional>
#include <string>

// The screen's picker handlers, bound once to the screen: the pickers keep copies of them while
// they show its choices.
struct PickerHandlers
{
    std::function<void(const std::string&)> ColorSelect, ColorPreview;
    std::function<void(const DecorationAsset&)> AssetSelect;
    std::function<void(int)> VariantSelect;
    std::function<void()> AssetRemove;
    std::function<void(const void*)> ToolbarSelect;

    template <class Screen> static PickerHandlers For(Screen& screen)
    {
        PickerHandlers handlers;
        handlers.ColorSelect = [&screen](const std::string& id) { screen.OnColorSelect(id); };
        handlers.ColorPreview = [&screen](const std::string& id) { screen.OnColorPreview(id); };
        handlers.AssetSelect = [&screen](const DecorationAsset& asset) { screen.OnAssetSelect(asset); };
        handlers.VariantSelect = [&screen](int index) { screen.OnVariantSelect(index); };
        handlers.AssetRemove = [&screen] { screen.OnAssetRemove(); };
        handlers.ToolbarSelect = [&screen](const void* userData) { screen.OnToolbarSelect(userData); };
        return handlers;
    }
};

namespace screens
{
// A tap on `button` (null: none) blocks the rest of the frame's input and switches the app to
// `Mode`, after `prepare` has set the stage up for it.
template <class Mode>
void SwitchModeOnTap(platform::Button* button, std::function<void(AppSubsystem&)> prepare = nullptr)
{
    if (!button)
        return;
    button->Tapped.Subscribe(
        [prepare = std::move(prepare)]
        {
            UIBlocker::Block();
            if (AppSubsystem* app = AppSubsystem::Current())
            {
                if (prepare)
                    prepare(*app);
                app->SetMode<Mode>();
            }
        });
}
} // namespace screens
