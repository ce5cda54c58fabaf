#include "ui/DialogBox.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardFocus.h"
#include "ui/UIBlocker.h"

#include <utility>

using platform::Ref;

void DialogBox::OnCreate()
{
    IManagedInstanceExt::AddToList<DialogBox>(this);
    // While shown the dialog owns the keyboard; Escape does what a tap on its backdrop does (a
    // dialog without one, such as a critical error, cannot be dismissed by a key either).
    auto* scope = GetComponent<platform::FocusScope>();
    if (!scope)
        scope = &GetSceneObject().AddComponent<platform::FocusScope>();
    Ref<DialogBox> self(this);
    scope->OnCancel.Subscribe(
        [self]
        {
            DialogBox* dialog = self.Get();
            platform::Button* backdrop = dialog ? dialog->Background.Get() : nullptr;
            if (backdrop && backdrop->IsActiveAndEnabled() && backdrop->IsInteractable())
                platform::FocusNavigator::Press(*backdrop);
        });
    if (platform::Button* backdrop = Background.Get())
        backdrop->KeyStop = platform::ControlBase::KeyNavigation::Skip;
}

void DialogBox::OnDestroy()
{
    IManagedInstanceExt::RemoveFromList<DialogBox>(this);
}

void DialogBox::OnStart()
{
    // The listeners hold a weak reference: a button that outlives its dialog calls nothing.
    Ref<DialogBox> self(this);
    if (platform::Button* yes = Yes.Get())
        yes->Tapped.Subscribe(
            [self]
            {
                if (DialogBox* dialog = self.Get())
                    dialog->OnAccept();
            });
    for (platform::Button* cancel : {No.Get(), Background.Get()})
        if (cancel)
            cancel->Tapped.Subscribe(
                [self]
                {
                    if (DialogBox* dialog = self.Get())
                        dialog->OnCancel();
                });
    if (!m_ShowCalled && StartHidden)
        GetSceneObject().SetActive(false);
    else
        OnShow();
}

void DialogBox::Show(std::function<void(bool)> callback)
{
    GetSceneObject().SetActive(true);
    m_Callback = std::move(callback);
    m_ShowCalled = true;
    OnShow();
    UIBlocker::Block();
}

bool DialogBox::IsShown() const
{
    return GetSceneObject().ActiveInHierarchy();
}

void DialogBox::OnAccept()
{
    Close(true);
}

void DialogBox::OnCancel()
{
    Close(false);
}

void DialogBox::SetResult(bool result)
{
    // A copy: the callback may show this dialog again and replace the field while it runs.
    if (auto callback = m_Callback)
        callback(result);
}

void DialogBox::Close()
{
    GetSceneObject().SetActive(false);
}

void DialogBox::Close(bool result)
{
    Close();
    SetResult(result);
}
