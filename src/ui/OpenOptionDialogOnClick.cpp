/*
 * Wires the button's tap to the dialog once, at creation; without a button nothing happens.
 */
#include "ui/OpenOptionDialogOnClick.h"

#include "platform/ui/Button.h"
#include "ui/OptionDialog.h"

void OpenOptionDialogOnClick::OnCreate()
{
    if (auto* button = GetComponent<platform::Button>())
        button->Tapped.Subscribe([] { OptionDialog::Show(); });
}
