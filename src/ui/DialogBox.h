#pragma once
// Every modal window of the app: a component with up to three buttons (accept, cancel, backdrop)
// that reports a yes/no answer to a callback. Dialogs are found by class and by `ID` through the
// DialogBox instance list, never through wired references.
//
// Registration lasts from creation to destruction, shown or hidden, so a dialog must be active when
// its scene loads (`StartHidden` then hides it before its first frame); one left inactive in the
// scene is never registered and cannot be found. Result callbacks run after the dialog has hidden,
// so a callback may show the same or another dialog at once.

#include "core/InstanceList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <functional>

class DialogBox : public platform::Component, public IManagedInstance<DialogBox>
{
public:
    DialogBox() = default;
    // A copy (a cloned template) takes the configuration, not the callback or the shown state.
    DialogBox(const DialogBox& other)
        : Component(other), ID(other.ID), StartHidden(other.StartHidden), Yes(other.Yes), No(other.No),
          Background(other.Background)
    {
    }

    // Tells apart several dialogs of one class (the review and the slot-reset dialogs).
    int32_t ID = 0;
    // A dialog not shown by its first frame hides itself then.
    bool StartHidden = true;
    platform::Ref<platform::Button> Yes;
    platform::Ref<platform::Button> No;
    // The full-window backdrop; a tap on it cancels.
    platform::Ref<platform::Button> Background;

    // The first registered dialog that is a T (and has `id`), or null.
    template <class T> static T* FindDialog();
    template <class T> static T* FindDialog(int32_t id);
    template <class T> static bool TryFindDialog(int32_t id, T*& dialog)
    {
        dialog = FindDialog<T>(id);
        return dialog != nullptr;
    }

    // Activates the dialog, remembers `callback` (replacing the earlier one), fills the contents
    // and swallows the rest of this frame's pointer input.
    void Show(std::function<void(bool)> callback = {});

    bool IsShown() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // Wires the buttons, then hides a dialog nobody showed yet (or fills a visible one).
    void OnStart() override;

    // Close, then the callback with true / false.
    virtual void OnAccept();
    virtual void OnCancel();
    // Fills what the dialog displays; may run twice for one showing, so it only (re)sets.
    virtual void OnShow() {}

    // Reports a result while staying open.
    void SetResult(bool result);
    void Close();
    void Close(bool result);

private:
    std::function<void(bool)> m_Callback;
    bool m_ShowCalled = false;
};

template <class T> T* DialogBox::FindDialog()
{
    for (DialogBox* dialog : InstanceList<DialogBox>::All())
        if (auto* found = dynamic_cast<T*>(dialog))
            return found;
    return nullptr;
}

template <class T> T* DialogBox::FindDialog(int32_t id)
{
    for (DialogBox* dialog : InstanceList<DialogBox>::All())
        if (auto* found = dynamic_cast<T*>(dialog); found && dialog->ID == id)
            return found;
    return nullptr;
}
