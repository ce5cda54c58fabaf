#pragma once
// The undo and redo controls both editing screens share: the buttons follow the screen's history
// (each interactable only while there is a step to take), and the keys take the same steps.
// Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo, whatever the keyboard's case.

#include "data/UndoBuffer.h"
#include "platform/ui/Button.h"

#include <functional>

namespace platform
{
class SceneObject;
}

namespace screens
{
// Undo only while there is an older record, redo only while something was undone.
template <class T>
void UpdateButtons(const UndoBuffer<T>* history, platform::Button* undo, platform::Button* redo)
{
    if (undo)
        undo->Interactable = history && history->CanUndo();
    if (redo)
        redo->Interactable = history && history->CanRedo();
}

// Runs `onUndo` or `onRedo` for each of this frame's history keys, under the buttons' own rule:
// what a dialog covers takes no keys, and a button that is not interactable does nothing. Without
// a button the screen object stands in for the dialog rule.
void HandleKeys(const platform::SceneObject& screen, const platform::Button* undo,
                const platform::Button* redo, const std::function<void()>& onUndo,
                const std::function<void()>& onRedo);
} // namespace screens
