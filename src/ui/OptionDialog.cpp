/*
 * Lists each dialog from OnCreate to OnDestroy, which is how the static Show finds one to open.
 */
#include "ui/OptionDialog.h"

#include "data/UserData.h"
#include "platform/ui/Button.h"
#include "ui/TutorialUI.h"

void OptionDialog::OnCreate()
{
    DialogBox::OnCreate();
    IManagedInstanceExt::AddToList<OptionDialog>(this);
    if (ReviewButton)
        ReviewButton->Tapped.Subscribe([] { ReviewPage::Current().Open(); });
    if (TutorialButton)
        TutorialButton->Tapped.Subscribe(
            []
            {
                // Looked up on each tap, so a tutorial created after this dialog is still found.
                if (TutorialUI* tutorial = FindDialog<TutorialUI>())
                    tutorial->Show({}, false);
            });
}

void OptionDialog::OnDestroy()
{
    IManagedInstanceExt::RemoveFromList<OptionDialog>(this);
    DialogBox::OnDestroy();
}

void OptionDialog::OnCancel()
{
    DialogBox::OnCancel();
    UserData::Current().Save();
}

void OptionDialog::Show()
{
    // The qualified name is needed because the static Show hides the inherited one.
    if (OptionDialog* dialog = InstanceList<OptionDialog>::FirstOrNull())
        dialog->DialogBox::Show();
}
