/*
 * Turns the frame's key presses into undo and redo steps, one event at a time, so several presses
 * in one frame can each take a step.
 */
#include "screens/HistoryControls.h"

#include "platform/ui/Input.h"
#include "platform/ui/KeyboardFocus.h"

#include <cctype>

namespace screens
{
void HandleKeys(const platform::SceneObject& screen, const platform::Button* undo,
                const platform::Button* redo, const std::function<void()>& onUndo,
                const std::function<void()>& onRedo)
{
    using platform::Input;
    for (const Input::Event& event : Input::Instance().FrameEvents())
    {
        // Shift is left out of the mask so that Ctrl+Shift+Z passes, while Ctrl with Alt, which
        // Windows reports for AltGr, is turned away.
        if (event.Kind != Input::Event::Type::KeyDown || event.KeyCode != Input::Key::Character ||
            (event.Modifiers & (Input::Ctrl | Input::Alt)) != Input::Ctrl || event.Text.size() != 1)
            continue;
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(event.Text[0])));
        const bool shift = (event.Modifiers & Input::Shift) != 0;
        const bool isUndo = key == 'z' && !shift;
        const bool isRedo = (key == 'z' && shift) || (key == 'y' && !shift);
        if (!isUndo && !isRedo)
            continue;
        const platform::Button* button = isUndo ? undo : redo;
        // Asked anew for each event, because a step refreshes the buttons: with one step left, a
        // second Ctrl+Z in the same frame does nothing.
        if (!platform::FocusNavigator::ReachesKeys(button ? button->GetSceneObject() : screen) ||
            (button && !button->IsInteractable()))
            continue;
        const std::function<void()>& step = isUndo ? onUndo : onRedo;
        if (step)
            step();
    }
}
} // namespace screens
