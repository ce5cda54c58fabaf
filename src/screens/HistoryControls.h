#pragma once
// The undo and redo controls both editing screens share: the buttons follow the screen's history
// (each interactable only while there is a step to take), and the keys take the same steps.
// Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo, whatever the keyboard's case.

#include "data/UndoBuffer.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "ui/UIBlocker.h"

#include <functional>
#include <utility>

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

// An editing screen's undo and redo, bound once: the buttons' clicks and the keys step the
// screen's history, and the buttons follow it. The history is looked up at each use, as the app
// that keeps it may come and go with its scene.
template <class T> class EditHistoryControls
{
public:
    using HistoryLookup = std::function<UndoBuffer<T>*()>;

    // `beforeStep` runs once a step will be taken, `afterStep` once it has been and the buttons
    // follow it: the screen lets go of what the rebuilt stage no longer holds, and shows the rest.
    void Bind(platform::Button* undo, platform::Button* redo, HistoryLookup history,
              std::function<void()> beforeStep, std::function<void()> afterStep)
    {
        m_Undo = undo;
        m_Redo = redo;
        m_History = std::move(history);
        m_BeforeStep = std::move(beforeStep);
        m_AfterStep = std::move(afterStep);
        // Nothing to step until the screen shows a history.
        if (undo)
        {
            undo->Tapped.Subscribe([this] { Undo(); });
            undo->Interactable = false;
        }
        if (redo)
        {
            redo->Tapped.Subscribe([this] { Redo(); });
            redo->Interactable = false;
        }
    }

    // Each blocks the rest of the frame's input, as every tap handler does, step or no step.
    void Undo() { Step(false); }
    void Redo() { Step(true); }
    void Refresh() const { screens::UpdateButtons(History(), m_Undo.Get(), m_Redo.Get()); }
    void HandleKeys(const platform::SceneObject& screen)
    {
        screens::HandleKeys(
            screen, m_Undo.Get(), m_Redo.Get(), [this] { Undo(); }, [this] { Redo(); });
    }

private:
    UndoBuffer<T>* History() const { return m_History ? m_History() : nullptr; }
    void Step(bool forward)
    {
        UIBlocker::Block();
        UndoBuffer<T>* history = History();
        if (!history || !(forward ? history->CanRedo() : history->CanUndo()))
            return;
        if (m_BeforeStep)
            m_BeforeStep();
        if (forward)
            history->Redo();
        else
            history->Undo();
        Refresh();
        if (m_AfterStep)
            m_AfterStep();
    }

    platform::Ref<platform::Button> m_Undo;
    platform::Ref<platform::Button> m_Redo;
    HistoryLookup m_History;
    std::function<void()> m_BeforeStep;
    std::function<void()> m_AfterStep;
};
